#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#   scripts/test.sh              the ordinary build, in build/ (BUILD_DIR changes the folder)
#   scripts/test.sh --sanitize   every test built by clang with AddressSanitizer (leaks
#                                included) and UndefinedBehaviorSanitizer, in build-asan/;
#                                any report fails the test it comes from
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
"")
    "$root/scripts/install-deps.sh"
    "$root/scripts/build.sh"
    cd "$root/${BUILD_DIR:-build}"
    ;;
--sanitize)
    "$root/scripts/install-deps.sh" --sanitize
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
        -DQUARVELO_BUILD_BENCH=OFF >/dev/null
    cmake --build "$root/build-asan" -j"$(nproc)"
    cd "$root/build-asan"
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
*)
    echo "Uso: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j"$(nproc)"
