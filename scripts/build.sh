#!/usr/bin/env bash
# Configures and builds Quarvelo in build/ (the folder can be changed with BUILD_DIR);
# extra arguments go to the build, e.g. --target quarvelo.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "$@"
