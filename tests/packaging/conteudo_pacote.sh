#!/bin/sh
# Checks a built Debian package: the service's program and unit, the desktop program with its menu entry and icon are in it, owned by root with the usual modes;
# nothing else is (no test program, benchmark or sandbox, and never the settings or data folders, which a removal
# would then delete); the unit starts a program of the package as the user its postinst creates; the maintainer
# scripts are there; the database driver loaded at run time is a dependency; the Maintainer field is the one the
# build was configured with ($2). Exit 77: the package was not built.
set -u
DEB=$1
MANTENEDOR=$2
if [ ! -f "$DEB" ]; then
    echo "package not built: $DEB (scripts/package.sh builds it)"
    exit 77
fi
falhas=0
falha() {
    echo "FAIL: $*"
    falhas=$((falhas + 1))
}

LISTA=$(dpkg-deb -c "$DEB") || { echo "FAIL: dpkg-deb -c $DEB"; exit 1; }
echo "$LISTA"

# presente <mode> <path>
presente() {
    echo "$LISTA" | awk -v m="$1" -v c="$2" '$1 == m && $6 == c { achou = 1 } END { exit !achou }' ||
        falha "$2 missing, or not $1"
}
presente -rwxr-xr-x ./usr/bin/voduda_talvorad
presente -rw-r--r-- ./usr/lib/systemd/system/voduda-talvora.service
presente -rwxr-xr-x ./usr/bin/voduda_talvora
presente -rw-r--r-- ./usr/share/applications/voduda-talvora.desktop
presente -rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/voduda-talvora.svg

NAO_ROOT=$(echo "$LISTA" | awk '$2 != "root/root" { print $6 }')
[ -z "$NAO_ROOT" ] || falha "not owned by root: $NAO_ROOT"
# Files (not folders) outside the programs, the unit, the menu entry, the icon and the documentation, or programs
# that are not ours to install.
ESPERADOS='^\./usr/bin/voduda_talvorad?$|^\./usr/lib/systemd/system/voduda-talvora\.service$|^\./usr/share/doc/voduda-talvora/'
ESPERADOS="$ESPERADOS"'|^\./usr/share/applications/voduda-talvora\.desktop$|^\./usr/share/icons/hicolor/scalable/apps/voduda-talvora\.svg$'
ESTRANHOS=$(echo "$LISTA" | awk '$1 !~ /^d/ { print $6 }' | grep -vE "$ESPERADOS")
[ -z "$ESTRANHOS" ] || falha "unexpected files: $ESTRANHOS"
echo "$LISTA" | awk '{ print $6 }' | grep -qE '^\./(etc|var)/' && falha "ships files under /etc or /var"

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
dpkg-deb -e "$DEB" "$TMP/controle" || falha "dpkg-deb -e"
for s in postinst prerm postrm; do
    [ -x "$TMP/controle/$s" ] || falha "maintainer script $s missing or not executable"
done
grep -E '^Depends:.*libqt6sql6-sqlite' "$TMP/controle/control" >/dev/null || falha "Depends lacks libqt6sql6-sqlite"
grep -E '^Depends:.*libqrencode4' "$TMP/controle/control" >/dev/null || falha "Depends lacks libqrencode4 (QR codes in reports)"
grep -qxF "Maintainer: $MANTENEDOR" "$TMP/controle/control" || falha "Maintainer is not '$MANTENEDOR'"

UNIDADE=$(dpkg-deb --fsys-tarfile "$DEB" | tar -xOf - ./usr/lib/systemd/system/voduda-talvora.service)
PROGRAMA=$(echo "$UNIDADE" | sed -n 's/^ExecStart=\([^ ]*\).*/\1/p')
echo "$LISTA" | awk -v c=".$PROGRAMA" '$1 ~ /^-..x/ && $6 == c { achou = 1 } END { exit !achou }' ||
    falha "ExecStart runs $PROGRAMA, which the package does not ship as a program"
USUARIO_UNIDADE=$(echo "$UNIDADE" | sed -n 's/^User=//p')
USUARIO_POSTINST=$(sed -n 's/^USUARIO=//p' "$TMP/controle/postinst")
[ -n "$USUARIO_UNIDADE" ] && [ "$USUARIO_UNIDADE" = "$USUARIO_POSTINST" ] ||
    falha "the unit runs as '$USUARIO_UNIDADE', the postinst creates '$USUARIO_POSTINST'"

[ "$falhas" -eq 0 ] || { echo "$falhas failure(s)"; exit 1; }
echo "package contents as expected"
