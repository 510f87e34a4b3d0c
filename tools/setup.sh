#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install the Debian packages that are missing, configure and
# build into build/, and lay out the game's data in build/data/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

missing=()
while read -r package; do
    case "$package" in ''|'#'*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done < "$root/tools/debian-packages.txt"

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$root/build" \
    -DVEXA_SANITIZE="${VEXA_SANITIZE:-OFF}" \
    -DVEXA_WERROR="${VEXA_WERROR:-OFF}" > "$root/build-configure.log" || { cat "$root/build-configure.log"; exit 1; }
rm -f "$root/build-configure.log"
cmake --build "$root/build" --parallel "$(nproc)"
cmake --build "$root/build" --target game_data
