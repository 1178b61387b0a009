#!/usr/bin/env bash
# Makes each system call of `quarvelo --normalise` fail in turn, one call per run (through
# strace's fault injection), while it keeps a copy of the vocabulary it replaces and writes
# the new one; then checks that nothing was damaged: the vocabulary is the old version or the
# new one (the new one when the command said it succeeded), with its permissions 0640 kept, its
# memory is as it was, and every copy of it has the copy of its memory beside it.
#
# Usage: tests/inject-faults.sh BUILD_DIR [MOST_CALLS]
#   MOST_CALLS: how many calls of each kind are failed at most (default 400)
# Needs strace (scripts/install-deps.sh installs it).
set -euo pipefail
most=${2:-400}
command -v strace >/dev/null || { echo "strace is needed"; exit 2; }
source "$(dirname "$0")/save-scripts-setup.sh" "$1" 300
printf 'Quarvelo ripasso 1\nword1a\tparola1\t\t\t\t2026-12-22T10:00:00Z I 4/10s 0e -\n' >memory.before

failures=0
runs=0
fail() {
    echo "FAIL ($call #$n, exit $status): $*"
    failures=$((failures + 1))
}
copies() { find "$XDG_DATA_HOME" -path '*/copie/*' -type f "$@"; }

for call in newfstatat openat read write fchmod fchown fdatasync fsync close rename unlink; do
    # How many such calls a whole run makes.
    rm -rf "$XDG_DATA_HOME"/* out.*
    cp ref-a.eng out.eng && chmod 0640 out.eng && cp memory.before out.ripasso
    total=$(strace -f -c -e trace=$call "$program" --normalise b.eng out.eng 2>&1 >/dev/null |
        awk -v c=$call '$NF == c { print $4 }')
    total=${total:-0}
    [ "$total" -gt "$most" ] && total=$most
    for n in $(seq 1 "$total"); do
        rm -rf "$XDG_DATA_HOME"/* out.*
        cp ref-a.eng out.eng && chmod 0640 out.eng && cp memory.before out.ripasso
        status=0
        strace -f -o /dev/null -e trace=$call -e inject=$call:error=EIO:when=$n \
            "$program" --normalise b.eng out.eng >/dev/null 2>said || status=$?
        runs=$((runs + 1))
        if [ $status -eq 0 ]; then
            cmp -s out.eng ref-b.eng || fail "said saved, but out.eng is not the new version"
        else
            cmp -s out.eng ref-a.eng || cmp -s out.eng ref-b.eng || fail "out.eng damaged"
        fi
        # Permissions the system would not set are at least said.
        [ "$(stat -c %a out.eng 2>/dev/null)" = 640 ] || grep -q "ha i permessi" said ||
            fail "mode now $(stat -c %a out.eng), and nothing said"
        cmp -s out.ripasso memory.before || fail "the memory file changed"
        while IFS= read -r copy; do
            cmp -s "${copy%.eng}.ripasso" memory.before ||
                fail "$(basename "$copy") has no memory, or a damaged one"
        done < <(copies -name '*.eng' ! -name '.*')
    done
done
echo "$runs runs with a failed system call, $failures failures"
[ $failures -eq 0 ]
