#!/bin/sh
# Prints the path of the student's own copy of the sample vocabulary, making it first when it
# is missing. The program saves at exit: opening the sample of the checkout itself would let
# a test session change a tracked file. The copy lives in the program's data folder, readable
# by its owner only, and once made it is never replaced: it holds the student's changes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}/Quarvelo
copy=$data/esempio.eng
if [ ! -e "$copy" ]; then
    umask 077
    mkdir -p "$data"
    # Copied under a temporary name and moved into place without replacing anything, so that
    # an interrupted copy never passes for the sample, nor overwrites one made meanwhile.
    tmp=$(mktemp "$data/.esempio.eng.XXXXXX")
    cp "$root/examples/esempio.eng" "$tmp"
    chmod 600 "$tmp"
    mv -n "$tmp" "$copy"
    rm -f "$tmp"
fi
printf '%s\n' "$copy"
