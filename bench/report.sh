#!/usr/bin/env bash
# Every performance figure of the service in one run, with the figures of an
# earlier build beside them when one is given:
#  - the libmicrohttpd hello-world floor at 8, 64 and 256 connections, with
#    wrk and the servers sharing the cores, then (two cores or more) with the
#    servers on one core and wrk on another;
#  - QK_Marca.Pesquisar (one brand) through `serve` with session reuse at the
#    same connection counts: requests/s and its ratio to the floor, p50, p99,
#    and server CPU per call (utime+stime of the process over the run);
#  - the same call answered by a gSOAP server generated from our own WSDL
#    (bench/gsoap_peer/, two worker threads, same SQLite file);
#  - QK_Produto.PesquisarPaginacao, pages of 100 and 10,000 products of the
#    100,000-product demo ERP: time against the sqlite3 shell running the same
#    SELECT, and peak memory against the answer's size.
#
#   bench/report.sh [BUILD_DIR] [BEFORE_BUILD_DIR]   (QK_BENCH_SECONDS=10: each wrk run)
#
# QK_BENCH_ROUNDS=N measures the floor and serve N times over at each
# connection count (the gSOAP peer once), one after the other, and ends each
# placement with the median of serve's ratios to the floor: a single pair can
# move by a tenth from one measurement to the next.
#
# Needs wrk, sqlite3, curl, and gsoap + libgsoap-dev for the peer (skipped
# without them). BUILD_DIR needs ecommerce_qk, bench/mhd_hello and
# bench/produto_paginacao_bench; BEFORE_BUILD_DIR ecommerce_qk and
# bench/produto_paginacao_bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
before=${2:+$(cd "$2" && pwd)}
secs=${QK_BENCH_SECONDS:-10}
rounds=${QK_BENCH_ROUNDS:-1}
threads=2
conn_counts=(8 64 256)

. "$here/wrk_common.sh"
bench_work

# One start-up file and demo ERP per build: the executable reads its start-up
# file beside itself.
setup_build() {  # NAME BUILD_DIR
  mkdir -p "$work/$1"
  cp "$2/ecommerce_qk" "$work/$1/"
  ln -sf "$work/erp.db" "$work/$1/erp.db"
  startup_file "$work/$1" sqlite:erp.db
}
"$build/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null 2>&1
setup_build after "$build"
[ -n "$before" ] && setup_build before "$before"

hello() { exec "$build/bench/mhd_hello" "$1" "$server_threads"; }
# wrk stands for the web server in front of serve: every connection comes
# from 127.0.0.1, which an administrator lets hold as many as it needs.
serve_after() {
  exec "$work/after/ecommerce_qk" serve --port "$1" --threads "$server_threads" \
    --connections-per-address 0
}
serve_before() { exec "$work/before/ecommerce_qk" serve --port "$1" --threads "$server_threads"; }
gsoap_peer() { exec "$work/gsoap/gsoap_marca_server" "$work/erp.db" "$1" "$server_threads"; }

# The gSOAP peer, generated from the WSDL that serve publishes.
peer=""
if command -v wsdl2h >/dev/null && command -v soapcpp2 >/dev/null; then
  mkdir -p "$work/gsoap"
  port=$(free_port)
  "$work/after/ecommerce_qk" serve --port "$port" 2>/dev/null &
  pids+=("$!")
  wait_port "$port"
  curl -fsS "http://127.0.0.1:$port/wsdl/QK_Marca" >"$work/gsoap/QK_Marca.wsdl"
  kill "${pids[-1]}"
  (cd "$work/gsoap" && wsdl2h -o qk_marca.h QK_Marca.wsdl >/dev/null 2>&1 &&
     soapcpp2 -S -L -x -I/usr/share/gsoap/import qk_marca.h >/dev/null 2>&1 &&
     g++ -O2 -std=c++17 -w -I. "$here/gsoap_peer/marca_server.cc" soapC.cpp soapServer.cpp \
       -lgsoap++ -lsqlite3 -lpthread -o gsoap_marca_server) && peer=1
fi
[ -n "$peer" ] || echo "(gSOAP peer skipped: install gsoap and libgsoap-dev)"

# Two placements: wrk and the server sharing every core, as on a machine
# that runs the web server in front of serve; and, given two cores or more,
# each on a core of its own, so that neither takes CPU from the other.
placements=("shared|||$threads")
[ "$(nproc)" -ge 2 ] && placements+=("apart|0|1|1")
for placement in "${placements[@]}"; do
IFS='|' read -r where server_cpus client_cpus server_threads <<<"$placement"
[ "$where" = apart ] && threads=1
echo
if [ "$where" = shared ]; then
  echo "== QK_Marca.Pesquisar, one brand: wrk ${secs}s, $threads threads each side sharing $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
else
  echo "== the same, server on core $server_cpus ($server_threads thread), wrk on core $client_cpus ($threads thread), load $(cut -d' ' -f1-3 /proc/loadavg)"
fi
printf '%-22s %5s %10s %7s %9s %9s %10s %s\n' server conns req/s /floor p50 p99 cpu_us/call
declare -A ratios=()
for conns in "${conn_counts[@]}"; do
for round in $(seq "$rounds"); do
  wrk_run "" hello; floor=$rps
  printf '%-22s %5d %10.0f %7s %9s %9s %10s %s\n' "libmicrohttpd hello" "$conns" "$rps" "1" "$p50" \
    "$p99" "$cpu_us" "${errors:+socket errors: $errors}"
  rows=("serve (this build)|$here/marca_pesquisar.lua|serve_after")
  [ -n "$before" ] && rows+=("serve (before)|$here/marca_pesquisar.lua|serve_before")
  [ -n "$peer" ] && [ "$round" = 1 ] && rows+=("gSOAP peer|$here/marca_pesquisar.lua|gsoap_peer")
  for row in "${rows[@]}"; do
    IFS='|' read -r label script fn <<<"$row"
    wrk_run "$script" "$fn"
    ratio=$(awk -v a="$rps" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
    ratios["$label|$conns"]+=" $ratio"
    printf '%-22s %5d %10.0f %7s %9s %9s %10s %s\n' "$label" "$conns" "$rps" "$ratio" "$p50" \
      "$p99" "$cpu_us" \
      "$([ "${bad:-0}" != 0 ] && echo "bad responses: $bad ")${errors:+socket errors: $errors}"
  done
done
done
if [ "$rounds" -gt 1 ]; then
  echo "median of $rounds rounds, req/s against the floor measured just before:"
  for label in "serve (this build)" ${before:+"serve (before)"}; do
    printf '%-22s' "$label"
    for conns in "${conn_counts[@]}"; do
      # shellcheck disable=SC2086  # the ratios are words
      printf '  %s conns: %s' "$conns" "$(printf '%s\n' ${ratios["$label|$conns"]} | sort -n |
        awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
    done
    echo
  done
fi
done
unset server_cpus client_cpus

echo
echo "== QK_Produto.PesquisarPaginacao over 100,000 products, from product 50,001"
mkdir -p "$work/paging"
"$build/bench/produto_paginacao_bench" create "$work/paging" >/dev/null 2>&1
QK_BENCH_ERP_DIR="$work/paging" bash "$here/produto_paginacao.sh" "$build" "this build"
[ -n "$before" ] && QK_BENCH_ERP_DIR="$work/paging" bash "$here/produto_paginacao.sh" "$before" "before"
true
