#!/usr/bin/env bash
# A newcomer's first look: a fresh demo ERP (default sizes) served by `serve`,
# its whole product catalogue paged through and every invoice XML read, by PHP
# SoapClient and by zeep. Fails when either client fails on any answer.
#
#   tests/clients/demo_readable.sh PATH_TO_ecommerce_qk
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

cp "$exe" "$work/ecommerce_qk"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password demo-pass >/dev/null
printf '[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=demo-pass\r\n' \
  >"$work/Arquivo_Dados_Banco.ini"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$work/ecommerce_qk" serve --port "$port" 2>/dev/null &
pid=$!
for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done

mapfile -t orders < <(sqlite3 "$work/erp.db" \
  "SELECT DISTINCT P.NUMPED FROM QKPEDC P JOIN QKNFSAID N ON N.NUMTRANSVENDA = P.NUMTRANSVENDA
   JOIN QKDOCELETRONICO D ON D.NUMTRANSACAO = N.NUMTRANSVENDA ORDER BY 1")
echo "demo ERP: $(sqlite3 "$work/erp.db" 'SELECT COUNT(*) FROM QKPRODUT') products, ${#orders[@]} invoiced orders"
url="http://127.0.0.1:$port"
echo "PHP SoapClient: $(php "$here/read_demo.php" "$url" 250 "${orders[@]}")"
echo "zeep: $(/usr/bin/python3 "$here/read_demo_zeep.py" "$url" 250 "${orders[@]}")"
