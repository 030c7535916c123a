#!/bin/sh
# Installs what building, running, testing and packaging need on Debian 12 (run as root or through sudo).
# Only missing packages are installed (scripts/instalar-pacotes.sh).
set -e
cd "$(dirname "$0")/.."
. scripts/instalar-pacotes.sh
# xvfb, openbox, trayer, xdotool and x11-utils: the desktop program tested under a real X server with a window
# manager and a system tray.
instalar_pacotes build-essential cmake ninja-build pkg-config ccache file dpkg-dev \
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc \
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libssl-dev ca-certificates nlohmann-json3-dev \
    libqrencode-dev libgtest-dev libgmock-dev libcpp-httplib-dev poppler-utils xvfb \
    openbox trayer xdotool x11-utils
