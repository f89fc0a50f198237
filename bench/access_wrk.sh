#!/usr/bin/env bash
# What caller authentication and TLS cost `serve`: QK_Marca.Pesquisar (one
# brand) under wrk at 8 connections, open (no callers), with a caller's HTTP
# Basic credential (checked once, then remembered), and the same over TLS,
# measured in the same run and reported as ratios to the open server.
#
#   bench/access_wrk.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/wrk_common.sh"
bench_args "$@"
bench_work

mkdir "$work/open" "$work/callers"
"$build/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null
for dir in open callers; do
  cp "$build/ecommerce_qk" "$work/$dir/"
  startup_file "$work/$dir" sqlite:../erp.db
done
printf '[SERVICO]\r\nUSUARIOS=callers.txt\r\n' >>"$work/callers/Arquivo_Dados_Banco.ini"
echo 'bench-caller-pass' | "$work/callers/ecommerce_qk" caller add bench 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export QK_AUTHORIZATION="Basic $(printf 'bench:bench-caller-pass' | base64)"


# serve_in DIR ARGS… PORT: serve from the copy in folder DIR.
serve_in() {
  local dir=$1 port=${*: -1}
  shift
  set -- "${@:1:$#-1}"
  exec "$work/$dir/ecommerce_qk" serve --port "$port" --threads "$threads" "$@"
}
lua="$here/marca_pesquisar.lua"

echo "wrk ${secs}s, $conns connections, $threads server threads, $(nproc) cores"
measure "open" "$lua" serve_in open; open=$rps
measure "caller (Basic)" "$lua" serve_in callers; basic=$rps
scheme=https measure "caller over TLS" "$lua" serve_in callers --tls-cert "$work/cert.pem" \
  --tls-key "$work/key.pem"
tls=$rps
python3 - "$open" "$basic" "$tls" <<'PY'
import sys
open_, basic, tls = map(float, sys.argv[1:])
print(f"caller / open                {basic / open_:6.3f}")
print(f"caller over TLS / open       {tls / open_:6.3f}")
PY
