#!/usr/bin/env bash
# Installs what Tabrix needs to build, run and test on Debian 12 (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libcli11-dev
  libicu-dev libsodium-dev libzip-dev zlib1g-dev libisal-dev libexpat1-dev libfreexl-dev zipcmp zip unzip
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql odbc-mariadb tdsodbc sqlite3
  postgresql mariadb-server
  python3 python3-openpyxl python3-xlsxwriter python3-xlwt python3-pil python3-fake-factory
  xdg-utils locales
  qt6-base-dev fonts-noto-cjk xvfb xauth
  dpkg-dev file man-db
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
