#!/bin/sh
# scripts/run.sh opens the student's copy of the sample, never the tracked file: the copy is
# made once, private to its owner, and then kept as the student changed it.
# Usage: user-sample-check.sh SOURCE_DIR
set -eu
src=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
status=0
fail() { echo "$1"; status=1; }

copy=$(XDG_DATA_HOME="$home/data" sh "$src/scripts/user-sample.sh")
[ "$copy" = "$home/data/Quarvelo/esempio.eng" ] || fail "copy made at $copy"
cmp -s "$copy" "$src/examples/esempio.eng" || fail "the copy differs from the sample"
[ "$(stat -c %a "$copy")" = 600 ] || fail "copy mode $(stat -c %a "$copy")"
[ "$(stat -c %a "$home/data/Quarvelo")" = 700 ] || fail "folder mode $(stat -c %a "$home/data/Quarvelo")"

echo "changed by the student" >>"$copy"
again=$(XDG_DATA_HOME="$home/data" sh "$src/scripts/user-sample.sh")
[ "$again" = "$copy" ] || fail "second run gave $again"
tail -n 1 "$copy" | grep -qx "changed by the student" || fail "the student's copy was replaced"
[ "$(ls -A "$home/data/Quarvelo")" = esempio.eng ] || fail "left behind: $(ls -A "$home/data/Quarvelo")"

# Without XDG_DATA_HOME the copy goes under the home folder.
copy=$(env -u XDG_DATA_HOME HOME="$home/h" sh "$src/scripts/user-sample.sh")
[ "$copy" = "$home/h/.local/share/Quarvelo/esempio.eng" ] || fail "copy made at $copy"
grep -q 'user-sample.sh' "$src/scripts/run.sh" || fail "run.sh does not open the copy"
exit $status
