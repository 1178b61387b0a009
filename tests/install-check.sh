#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop needs of it: every file in
# its place, the menu entry and the AppStream record valid (when the validators are installed),
# and the installed program running from another folder.
# Usage: install-check.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for f in bin/quarvelo \
         share/quarvelo/istruzioni.html \
         share/quarvelo/esempio.eng \
         share/applications/org.quarvelo.Quarvelo.desktop \
         share/metainfo/org.quarvelo.Quarvelo.metainfo.xml \
         share/mime/packages/org.quarvelo.Quarvelo.xml \
         share/icons/hicolor/scalable/apps/org.quarvelo.Quarvelo.svg; do
    if [ ! -f "$prefix/$f" ]; then
        echo "not installed: $f"
        status=1
    fi
done

# The menu entry's icon and file type are the ones installed beside it.
desktop=$prefix/share/applications/org.quarvelo.Quarvelo.desktop
grep -qx 'Icon=org.quarvelo.Quarvelo' "$desktop" || { echo "wrong Icon="; status=1; }
grep -qx 'MimeType=application/x-quarvelo-eng;' "$desktop" || { echo "wrong MimeType="; status=1; }
grep -q '<mime-type type="application/x-quarvelo-eng">' \
    "$prefix/share/mime/packages/org.quarvelo.Quarvelo.xml" || { echo "mime type missing"; status=1; }
grep -q '<glob pattern="\*.eng"/>' \
    "$prefix/share/mime/packages/org.quarvelo.Quarvelo.xml" || { echo "*.eng glob missing"; status=1; }

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || status=1
else
    echo "desktop-file-validate not installed: menu entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.quarvelo.Quarvelo.metainfo.xml" \
        || status=1
else
    echo "appstreamcli not installed: metainfo not validated"
fi
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || status=1
    grep -q 'application/x-quarvelo-eng' "$prefix/share/mime/globs2" || { echo "mime not built"; status=1; }
fi
# The README's second step after a prefix install: the menu entry claims the file type.
if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$prefix/share/applications" >/dev/null 2>&1 || status=1
    grep -qx 'application/x-quarvelo-eng=org.quarvelo.Quarvelo.desktop;' \
        "$prefix/share/applications/mimeinfo.cache" || { echo "menu entry not tied to .eng"; status=1; }
fi

version=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quarvelo" --version)
[ "$version" = "Quarvelo 9.1" ] || { echo "installed program says: $version"; status=1; }
exit $status
