#!/usr/bin/env bash
# QK_Marca.Pesquisar (one brand) under wrk at 8 connections: serve with and
# without database session reuse, and the libmicrohttpd hello-world floor,
# measured in the same run and reported as ratios.
#
#   bench/marca_wrk.sh [BUILD_DIR] [SECONDS]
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

# The start-up file is read beside the executable: run a copy in its own folder.
cp "$build/ecommerce_qk" "$work/"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null
printf '[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=bench-pass\r\n' \
  >"$work/Arquivo_Dados_Banco.ini"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done
  echo "nothing listens on $1" >&2; return 1
}

# Runs wrk against a fresh server; sets $rps. Runs in this shell (not in a
# command substitution) so that the servers it starts are ours to stop.
measure() {
  local label=$1 script=$2; shift 2
  local port; port=$(free_port)
  "$@" "$port" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  wait_port "$port"
  local out
  out=$(wrk -t"$threads" -c"$conns" -d"${secs}s" --latency ${script:+-s "$script"} \
        "http://127.0.0.1:$port/soap/QK_Marca")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local p99 bad
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  printf '%-28s %10.0f req/s  p99 %-9s %s\n' "$label" "$rps" "$p99" \
    "${bad:+bad responses: $bad}"
}

serve() { exec "$work/ecommerce_qk" serve --port "$2" --threads "$threads" $1; }
reuse()   { serve "" "$1"; }
noreuse() { serve "--no-session-reuse" "$1"; }
hello()   { exec "$build/bench/mhd_hello" "$1" "$threads"; }

echo "wrk ${secs}s, $conns connections, $threads server threads, $(nproc) cores"
measure "libmicrohttpd hello" "" hello; floor=$rps
measure "serve, session reuse" "$here/marca_pesquisar.lua" reuse; with=$rps
measure "serve, login per call" "$here/marca_pesquisar.lua" noreuse; without=$rps
python3 - "$floor" "$with" "$without" <<'PY'
import sys
floor, with_, without = map(float, sys.argv[1:])
print(f"session reuse / floor        {with_ / floor:6.3f}")
print(f"login per call / floor       {without / floor:6.3f}")
print(f"session reuse / login per call {with_ / without:6.2f}x")
PY
