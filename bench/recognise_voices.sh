#!/usr/bin/env bash
# Checks from outside how well each voice can be understood: every English entry of the sample
# vocabulary is written with `quarvelo --speak --wav`, then recognised by an independent offline
# recogniser (pocketsphinx, Debian packages pocketsphinx and pocketsphinx-en-us) whose grammar
# allows only the sample's own entries, as a student effectively chooses among the vocabulary.
# Prints, per voice, the share of entries recognised exactly.
#
# Usage: bench/recognise_voices.sh [BUILD_DIR] [VOICE...]   (default: build, kal16 en-gb en-us)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
voices=("$@")
[ ${#voices[@]} -eq 0 ] && voices=(kal16 en-gb en-us)
program=$build/quarvelo
sample=$here/examples/esempio.eng
model=/usr/share/pocketsphinx/model/en-us
if ! command -v pocketsphinx_batch >/dev/null || [ ! -d "$model/en-us" ]; then
    echo "pocketsphinx and pocketsphinx-en-us are needed (apt-get install pocketsphinx pocketsphinx-en-us)" >&2
    exit 2
fi
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The entries as the listening test says them (cut before a bracket), each with the words the
# recogniser's dictionary spells; entries with a word it does not know are left out and counted.
python3 - "$sample" "$model/cmudict-en-us.dict" "$work" <<'PY'
import re, sys
sample, dictionary, work = sys.argv[1:]
known = set()
for line in open(dictionary, encoding="utf-8", errors="replace"):
    word = line.split(" ", 1)[0]
    known.add(re.sub(r"\(\d+\)$", "", word))
texts, phrases, left_out = [], [], []
for raw in open(sample, "rb").read().decode("utf-8", "replace").splitlines():
    if raw.startswith("##") or raw.startswith("@@") or len(raw) < 6:
        continue
    english = raw[5:55].strip()
    for bracket in "([":
        if bracket in english:
            english = english[: english.index(bracket)].strip()
            break
    if not english:
        continue
    words = re.sub(r"[^a-z' ]", " ", english.lower()).split()
    if not words or any(w not in known for w in words):
        left_out.append(english)
        continue
    texts.append(english)
    phrases.append(" ".join(words))
with open(f"{work}/texts", "w") as f:
    f.write("\n".join(texts) + "\n")
with open(f"{work}/expected", "w") as f:
    f.write("\n".join(phrases) + "\n")
with open(f"{work}/words.gram", "w") as f:
    f.write("#JSGF V1.0;\ngrammar words;\npublic <entry> = " +
            " | ".join(sorted(set(phrases))) + ";\n")
print(f"entries: {len(texts)} (left out, not in the recogniser's dictionary: {len(left_out)})")
PY

for voice in "${voices[@]}"; do
    mkdir -p "$work/$voice"
    : > "$work/$voice.ctl"
    n=0
    while IFS= read -r text; do
        n=$((n + 1))
        id=$(printf '%04d' "$n")
        "$program" --speak "$text" --voice "$voice" --wav "$work/$voice/$id.wav"
        echo "$id" >> "$work/$voice.ctl"
    done < "$work/texts"
    pocketsphinx_batch -hmm "$model/en-us" -dict "$model/cmudict-en-us.dict" \
        -jsgf "$work/words.gram" -adcin yes -adchdr 44 -cepdir "$work/$voice" -cepext .wav \
        -ctl "$work/$voice.ctl" -hyp "$work/$voice.hyp" -logfn /dev/null
    python3 - "$work/expected" "$work/$voice.hyp" "$voice" <<'PY'
import re, sys
expected = open(sys.argv[1]).read().splitlines()
heard = {}
for line in open(sys.argv[2]):
    m = re.match(r"^(.*?)\s*\((\d+)(?:\s+-?\d+)?\)\s*$", line)
    if m:
        heard[int(m.group(2))] = m.group(1).strip()
right = sum(1 for i, e in enumerate(expected, 1) if heard.get(i, "") == e)
print(f"{sys.argv[3]}: {right} of {len(expected)} recognised ({100.0 * right / len(expected):.0f} %)")
PY
done
