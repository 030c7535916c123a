#!/bin/sh
# Installs what building, running and testing need on Debian 12 (run as root or through sudo).
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc unixodbc-dev tdsodbc \
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libssl-dev ca-certificates nlohmann-json3-dev \
    libgtest-dev libgmock-dev libcpp-httplib-dev poppler-utils
