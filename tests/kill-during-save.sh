#!/usr/bin/env bash
# Kills `quarvelo --normalise` at random moments while it keeps a copy of the vocabulary it
# replaces (a large one, with a large memory file beside it) and writes the new one; then
# checks that nothing was damaged: the vocabulary is the old version or the new one, its memory
# is as it was, every copy of the vocabulary has the copy of its memory beside it, and the next
# save that runs to its end leaves no temporary file and no half copy in the copies folder.
#
# Usage: tests/kill-during-save.sh BUILD_DIR [KILLS]   (default 100 kills; 0 exit: all held)
set -euo pipefail
kills=${2:-100}
# Two versions of a vocabulary of 32,000 entries, and a memory of some 13 MB.
source "$(dirname "$0")/save-scripts-setup.sh" "$1" 32000
cp ref-a.eng out.eng
awk 'BEGIN { print "Quarvelo ripasso 1"
    for (i = 0; i < 32000; i++) {
        line = "word" i "a\tparola" i "\t2027-01-02\t8.29\t4.93"
        for (r = 10; r < 19; r++) line = line "\t2026-12-" r "T10:00:00Z I 4/10s 0e - bene"
        print line } }' >out.ripasso
cp out.ripasso memory.before

failures=0
fail() {
    echo "FAIL after kill $kill: $*"
    failures=$((failures + 1))
}
copies() { find "$XDG_DATA_HOME" -path '*/copie/*' -type f "$@"; }
check() {
    cmp -s out.eng ref-a.eng || cmp -s out.eng ref-b.eng || fail "out.eng is neither version"
    cmp -s out.ripasso memory.before || fail "the memory file changed"
    local copy
    while IFS= read -r copy; do
        [ -f "${copy%.eng}.ripasso" ] || fail "$(basename "$copy") has no memory beside it"
        cmp -s "${copy%.eng}.ripasso" memory.before || fail "$(basename "$copy")'s memory differs"
    done < <(copies -name '*.eng' ! -name '.*')
}

version=a
for kill in $(seq 1 "$kills"); do
    version=$([ $version = a ] && echo b || echo a)
    "$program" --normalise $version.eng out.eng >/dev/null 2>&1 &
    pid=$!
    # Somewhere in the copy or the save, which take a few tenths of a second here.
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -KILL $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    check
done

# A save that ends clears up what the stopped ones left.
version=$([ $version = a ] && echo b || echo a)
"$program" --normalise $version.eng out.eng >/dev/null 2>&1 || fail "the last save failed"
kill=last
check
[ -z "$(copies -name '.*.quarvelo-*')" ] || fail "temporary files left: $(copies -name '.*.quarvelo-*')"
while IFS= read -r memory; do
    base=${memory%.ripasso}
    [ -f "$base.eng" ] || [ -f "$base" ] || fail "$(basename "$memory") has no vocabulary"
done < <(copies -name '*.ripasso')

echo "$kills kills, $(copies -name '*.eng' | wc -l) copies kept, $failures failures"
[ $failures -eq 0 ]
