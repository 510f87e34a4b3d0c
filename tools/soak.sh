#!/usr/bin/env bash
# Soaks the whole game under random keys and pad input, with AddressSanitizer and
# UndefinedBehaviorSanitizer, for as long as one wants: the soak tests that CI runs short, run long.
#
#   tools/soak.sh [frames] [headless|drawing|both] [seed]
#
# Builds the soak tests with both sanitizers in a build folder of their own (build-soak/) and runs
# them for the given frames (100000 unless given): headless (SDL's dummy video driver, no OpenGL;
# about a minute), drawing (a real window under its own Xvfb display with Mesa; about half an hour),
# or both (the default), side by side. A crash, sanitizer report, leak or failed check fails the run.
# Each run prints its seed; give it as the third argument to replay that run's input.
#
# SOAK_BUILD: the build folder (build-soak unless given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:-100000}"
which="${2:-both}"
seed="${3:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
build="$(realpath -m "${SOAK_BUILD:-$root/build-soak}")"

echo "Building the soak tests with both sanitizers in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_SANITIZE=ON -DVEXA_WERROR=ON \
    > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" --target game_soak_headless_test game_soak_drawing_test game_data --parallel "$(nproc)"

# The environment the test registration gives every test, less the time limit.
common=(env ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy VEXA_NO_MODAL=1 VEXA_SOAK_FRAMES="$frames"
    "LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0")
common+=(VEXA_SOAK_SEED="$seed")

pids=()
if [ "$which" = headless ] || [ "$which" = both ]; then
    "${common[@]}" SDL_VIDEODRIVER=dummy "$build/tests/game/game_soak_headless_test" \
        > "$build/soak-headless.log" 2>&1 &
    pids+=("$!:headless")
fi
if [ "$which" = drawing ] || [ "$which" = both ]; then
    "${common[@]}" VEXA_REQUIRE_OPENGL=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build/tests/game/game_soak_drawing_test" > "$build/soak-drawing.log" 2>&1 &
    pids+=("$!:drawing")
fi
if [ ${#pids[@]} -eq 0 ]; then
    echo "unknown soak '$which': headless, drawing or both" >&2
    exit 1
fi

failed=0
for entry in "${pids[@]}"; do
    pid="${entry%%:*}"
    name="${entry#*:}"
    if wait "$pid"; then
        echo "soak $name: passed ($(grep -m1 -E 'frames in [0-9]+ runs' "$build/soak-$name.log" || true))"
    else
        echo "soak $name: FAILED, see $build/soak-$name.log"
        tail -n 40 "$build/soak-$name.log"
        failed=1
    fi
done
exit "$failed"
