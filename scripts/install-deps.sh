#!/bin/sh
# Installs what building, running, testing and packaging need on Debian 12 (run as root or through sudo).
# Only missing packages are installed; nothing already installed is upgraded, and the package lists are
# refreshed only when something must be installed.
set -e
# xvfb, openbox, trayer, xdotool and x11-utils: the desktop program tested under a real X server with a window
# manager and a system tray.
PACOTES="build-essential cmake ninja-build pkg-config ccache file dpkg-dev
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libssl-dev ca-certificates nlohmann-json3-dev
    libqrencode-dev libgtest-dev libgmock-dev libcpp-httplib-dev poppler-utils xvfb
    openbox trayer xdotool x11-utils"

faltam=""
for pacote in $PACOTES; do
    dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q ' installed$' || faltam="$faltam $pacote"
done
if [ -z "$faltam" ]; then
    echo "Dependências: todas já instaladas."
    exit 0
fi

echo "Dependências a instalar:$faltam"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
# shellcheck disable=SC2086 # one word per package
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends --no-upgrade $faltam
