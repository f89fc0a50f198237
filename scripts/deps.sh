#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libpugixml-dev libmicrohttpd-dev libsqlite3-dev libcli11-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 curl openssl php-cli php-soap python3-zeep python3-suds wrk
  apache2 nginx systemd
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
