#!/usr/bin/env bash
# Installs the Debian 12 packages Quarvelo needs to build, run and test, if any are missing.
# With --sanitize, also clang and its sanitizer runtimes, for scripts/test.sh --sanitize.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins qt6-translations-l10n
    libgl-dev libespeak-ng-dev espeak-ng-data flite1-dev
    libbenchmark-dev fonts-dejavu-core poppler-utils
    libzip-dev libzstd-dev libsqlite3-dev libsndfile1-dev
    # two real sync daemons on 127.0.0.1, for the test of two computers sharing a vocabulary
    syncthing
    desktop-file-utils appstream shared-mime-info dpkg-dev
    strace
)
if [ "${1:-}" = --sanitize ]; then
    # The runtimes are only recommended by clang, and recommendations are not installed.
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
