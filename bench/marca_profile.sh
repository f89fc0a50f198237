#!/usr/bin/env bash
# Where the small call spends its CPU: QK_Marca.Pesquisar (one brand) through
# `serve` with session reuse under wrk at 8 connections, sampled by perf
# (cpu-clock) with call graphs; prints the top functions by their own share,
# then the share of the process's CPU spent in each step of the call (the
# function and everything it calls).
#
#   bench/marca_profile.sh [BUILD_DIR] [SECONDS] [TOP]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
secs=${2:-10}
top=${3:-25}

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/ecommerce_qk" "$work/"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null 2>&1
printf '[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=bench-pass\r\n' \
  >"$work/Arquivo_Dados_Banco.ini"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$work/ecommerce_qk" serve --port "$port" --threads 2 2>/dev/null &
pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
url="http://127.0.0.1:$port/soap/QK_Marca"
wrk -t2 -c8 -d1s -s "$here/marca_pesquisar.lua" "$url" >/dev/null
wrk -t2 -c8 -d"$((secs + 2))s" -s "$here/marca_pesquisar.lua" "$url" >/dev/null &
wrk_pid=$!
perf record -q -e cpu-clock -F 1000 --call-graph dwarf,16384 -p "$pid" -o "$work/perf.data" \
  -- sleep "$secs" 2>/dev/null
wait "$wrk_pid"
perf report -i "$work/perf.data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null |
  grep -E '^ +[0-9]' | head -n "$top" | cut -c1-120 || true
echo "-- by library"
perf report -i "$work/perf.data" --no-children --sort dso --stdio -g none 2>/dev/null |
  grep -E '^ +[0-9]' | head -8 || true
echo "-- steps of the call (with what they call)"
perf report -i "$work/perf.data" --children --sort symbol --stdio -g none 2>/dev/null >"$work/children.txt"
steps=(
  "request handling (libmicrohttpd callback)|HttpServer::Callbacks::OnRequest"
  "  envelope parsing|Envelope::Parse"
  "  operation frame|qk::host::RunOperation"
  "    start-up file|TParametrosIniciais::Carregar"
  "    login / session pool|TConexaoBancoDados::EfetuarLogin"
  "    pool key digest|KeyOf"
  "    the query|PesquisarMarca"
  "  answer text|qk::write_response"
  "  connection release|~TConexaoBancoDados"
  "  log line|WriteLogLine"
  "sending (sendmsg)|__libc_sendmsg"
)
for step in "${steps[@]}"; do
  IFS='|' read -r label pattern <<<"$step"
  share=$(grep -F "$pattern" "$work/children.txt" | head -1 | awk '{print $1}' || true)
  printf '%-40s %s\n' "$label" "${share:-0%}"
done
