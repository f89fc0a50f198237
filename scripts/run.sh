#!/usr/bin/env bash
# Installs what is missing, builds, and serves on the embedded demo ERP at
# http://127.0.0.1:8080/ (the demo database and the start-up file are created
# beside the executable when they are missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target ecommerce_qk
EXE="$BUILD/ecommerce_qk"
DIR="$(cd "$(dirname "$EXE")" && pwd)"
# The demo ERP and the start-up file that names it are made together, with a
# fresh random password, the first time.
if [[ ! -f "$DIR/Arquivo_Dados_Banco.ini" ]]; then
  PASSWORD=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  rm -f "$DIR/demo_erp.db" "$DIR/demo_erp.db-wal" "$DIR/demo_erp.db-shm"
  # The password goes through the environment: a command line is readable by
  # every local user.
  QK_DEMO_PASSWORD="$PASSWORD" "$EXE" demo-erp "$DIR/demo_erp.db" --user ECOMMERCE
  printf '[BANCO]\r\nSERVIDOR=sqlite:demo_erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=%s\r\n' "$PASSWORD" \
    > "$DIR/Arquivo_Dados_Banco.ini"
  chmod 600 "$DIR/Arquivo_Dados_Banco.ini"
fi
exec "$EXE" serve --host "${HOST:-127.0.0.1}" --port "${PORT:-8080}"
