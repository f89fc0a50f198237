#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libpugixml-dev libmicrohttpd-dev libsqlite3-dev libcli11-dev libssl-dev libfcgi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 curl openssl php-cli php-soap python3-zeep python3-suds wrk
  default-jdk-headless jaxws libaxis-java libsoap-lite-perl
  mono-devel
  apache2 nginx systemd libapache2-mod-fcgid spawn-fcgi
  prometheus
  clang-14 libclang-rt-14-dev
)
# Node for the soap client of the tests: Debian's, unless a node is there.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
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

# The Node packages the test clients pin (tests/clients/package-lock.json).
CLIENTS="$(dirname "$0")/../tests/clients"
if [[ ! -f "$CLIENTS/node_modules/.package-lock.json" ||
      "$CLIENTS/package-lock.json" -nt "$CLIENTS/node_modules/.package-lock.json" ]]; then
  npm ci --prefix "$CLIENTS" --no-audit --no-fund --loglevel=error
fi
