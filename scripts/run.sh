#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarvelo on the given file, or on the student's
# own copy of the sample (made by user-sample.sh in the program's data folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target quarvelo
if [ $# -eq 0 ]; then
    set -- "$("$root/scripts/user-sample.sh")"
fi
exec "$root/${BUILD_DIR:-build}/quarvelo" "$@"
