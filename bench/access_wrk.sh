#!/usr/bin/env bash
# What caller authentication and TLS cost `serve`: QK_Marca.Pesquisar (one
# brand) under wrk at 8 connections, open (no callers), with a caller's HTTP
# Basic credential (checked once, then remembered), and the same over TLS,
# measured in the same run and reported as ratios to the open server.
#
#   bench/access_wrk.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
secs=${2:-10}
conns=8
threads=2

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/open" "$work/callers"
"$build/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null
for dir in open callers; do
  cp "$build/ecommerce_qk" "$work/$dir/"
  printf '[BANCO]\r\nSERVIDOR=sqlite:../erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=bench-pass\r\n' \
    >"$work/$dir/Arquivo_Dados_Banco.ini"
done
printf '[SERVICO]\r\nUSUARIOS=callers.txt\r\n' >>"$work/callers/Arquivo_Dados_Banco.ini"
echo 'bench-caller-pass' | "$work/callers/ecommerce_qk" caller add bench 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export QK_AUTHORIZATION="Basic $(printf 'bench:bench-caller-pass' | base64)"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done
  echo "nothing listens on $1" >&2; return 1
}

# Runs wrk against a fresh server in folder $2 with serve's extra arguments;
# sets $rps.
measure() {
  local label=$1 dir=$2 scheme=$3; shift 3
  local port; port=$(free_port)
  "$work/$dir/ecommerce_qk" serve --port "$port" --threads "$threads" "$@" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  wait_port "$port"
  local out
  out=$(wrk -t"$threads" -c"$conns" -d"${secs}s" --latency -s "$here/marca_pesquisar.lua" \
        "$scheme://127.0.0.1:$port/soap/QK_Marca")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local p99 bad
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  printf '%-28s %10.0f req/s  p99 %-9s %s\n' "$label" "$rps" "$p99" \
    "${bad:+bad responses: $bad}"
}

echo "wrk ${secs}s, $conns connections, $threads server threads, $(nproc) cores"
measure "open" open http; open=$rps
measure "caller (Basic)" callers http; basic=$rps
measure "caller over TLS" callers https --tls-cert "$work/cert.pem" --tls-key "$work/key.pem"
tls=$rps
python3 - "$open" "$basic" "$tls" <<'PY'
import sys
open_, basic, tls = map(float, sys.argv[1:])
print(f"caller / open                {basic / open_:6.3f}")
print(f"caller over TLS / open       {tls / open_:6.3f}")
PY
