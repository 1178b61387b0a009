#!/bin/sh
# Runs a test program as an ordinary user when started as root, where every permission check
# passes and the tests of unreadable files and read-only folders could only skip. Falls back to
# running it as it is when no ordinary user can reach the program.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    if $as_user test -x "$1" 2>/dev/null; then
        exec $as_user env HOME=/tmp TMPDIR=/tmp XDG_RUNTIME_DIR= "$@"
    fi
fi
exec "$@"
