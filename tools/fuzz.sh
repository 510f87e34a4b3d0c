#!/usr/bin/env bash
# Fuzzes every reader of outside input (each target add_fuzz_target makes, cmake/FuzzTarget.cmake)
# under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, for as long as one wants.
#
#   tools/fuzz.sh [seconds] [name pattern]
#
# Builds the targets with clang in a build folder of their own (build-fuzz/), writes each target's
# seeds (its synthetic ones and files of the built content) into its corpus, and runs the targets
# side by side, each for the given seconds (30 unless given) from its corpus; a name pattern (an
# extended regular expression) keeps only the targets it matches. The corpora live on in
# build-fuzz/fuzz/<target>/corpus and grow from run to run. Any crash, hang (an input working
# longer than FUZZ_INPUT_SECONDS, 10 unless given), leak, memory blow-up or sanitizer report fails the
# run: the target's report is printed with the finding's input in base64, and the input is kept in
# build-fuzz/fuzz/<target>/findings/. Replay one with: build-fuzz/<...>/<target> <finding file>.
#
# FUZZ_JOBS: how many targets run at once (the number of processors unless given).
# FUZZ_BUILD: the build folder (build-fuzz unless given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
only="${2:-}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build="$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}")"
input_seconds="${FUZZ_INPUT_SECONDS:-10}"

if ! command -v clang++ > /dev/null; then
    echo "clang++ is missing: install the packages of tools/debian-packages.txt" >&2
    exit 1
fi

echo "Building the fuzz targets with clang in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEXA_SANITIZE=ON -DVEXA_WERROR=ON > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target fuzz_targets --parallel "$jobs"

list="$build/fuzz-targets.txt"
if [ ! -s "$list" ]; then
    echo "no fuzz targets listed in $list" >&2
    exit 1
fi

export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

# One target: seeds, then libFuzzer; its log and exit status stay in its folder.
run_target() {
    local name="$1" fuzzer="$2" writer="$3" patterns="$4"
    local folder="$build/fuzz/$name"
    rm -rf "$folder/findings" "$folder/status"
    mkdir -p "$folder/corpus" "$folder/findings"
    local -a seeds=()
    if [ -n "$patterns" ]; then
        IFS=';' read -r -a seeds <<< "$patterns"
    fi
    local status=0
    {
        "$writer" "$folder/corpus" "${seeds[@]}" &&
            "$fuzzer" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb=2048 -keep_seed=1 \
                -print_final_stats=1 -artifact_prefix="$folder/findings/" "$folder/corpus"
    } > "$folder/log" 2>&1 || status=$?
    echo "$status" > "$folder/status"
}

names=()
running=0
while IFS=$'\t' read -r name fuzzer writer patterns; do
    if [ -n "$only" ] && ! [[ "$name" =~ $only ]]; then
        continue
    fi
    names+=("$name")
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    echo "fuzzing $name for ${seconds} s"
    run_target "$name" "$fuzzer" "$writer" "$patterns" < /dev/null &
    running=$((running + 1))
done < "$list"
wait

failed=0
for name in "${names[@]}"; do
    folder="$build/fuzz/$name"
    status="$(cat "$folder/status" 2> /dev/null || echo 1)"
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$folder/log" | grep -o '[0-9]*$' || true)"
    if [ "$status" = "0" ]; then
        echo "ok      $name: ${runs:-?} inputs, $(find "$folder/corpus" -type f | wc -l) in its corpus"
        continue
    fi
    failed=$((failed + 1))
    echo "FAILED  $name (exit $status); the end of its log:"
    tail -n 80 "$folder/log" | sed 's/^/    /'
    for finding in "$folder"/findings/*; do
        [ -f "$finding" ] || continue
        echo "    finding $finding ($(stat -c %s "$finding") bytes), base64:"
        base64 -w 100 "$finding" | sed 's/^/      /'
    done
done
echo "${#names[@]} fuzz targets, $failed failed"
[ "$failed" -eq 0 ]
