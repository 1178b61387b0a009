# Sourced by the scripts that break saves on purpose (kill-during-save.sh, inject-faults.sh):
# the program of BUILD_DIR over a home of its own in a scratch folder, which becomes the current
# one, and two versions of a vocabulary of ENTRIES entries, a.eng and b.eng, with ref-a.eng and
# ref-b.eng as the program writes them.
#   source tests/save-scripts-setup.sh BUILD_DIR ENTRIES
build=$(cd "$1" && pwd)
program=$build/quarvelo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
cd "$work"

vocabulary() { # $1: a word that tells the versions apart
    printf '@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n'
    awk -v tag="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++)
        printf "%02d   %-50s%-50s\r\n", i % 20 + 1, "word" i tag, "parola" i }'
}
vocabulary a "$2" >a.eng
vocabulary b "$2" >b.eng
"$program" --normalise a.eng ref-a.eng >/dev/null 2>&1
"$program" --normalise b.eng ref-b.eng >/dev/null 2>&1
