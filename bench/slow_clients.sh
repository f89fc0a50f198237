#!/usr/bin/env bash
# serve under slow clients: QK_Marca.Pesquisar under wrk (4 connections from
# 127.0.0.1) alone, then while 1,200 connections from 127.0.0.2 send their
# requests one byte a second (bench/slow_clients.py). The ratios of the two
# runs' latency and throughput are the result; both runs are in this one
# invocation, on the same machine.
#
#   bench/slow_clients.sh [BUILD_DIR] [SLOW_SECONDS] [SLOW_CONNECTIONS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
slow_secs=${2:-120}
slow_conns=${3:-1200}
wrk_secs=$((slow_secs - 20))
((wrk_secs >= 10)) || wrk_secs=10

. "$here/wrk_common.sh"
bench_work

cp "$build/ecommerce_qk" "$work/"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null
startup_file "$work" sqlite:erp.db
port=$(free_port)
# The slow clients stand for one remote address: limit it as serve does on a
# public address.
"$work/ecommerce_qk" serve --port "$port" --threads 2 --connections-per-address 100 2>/dev/null &
pids+=($!)
wait_port "$port"

# Sets p50, p99 and rps from one wrk run of $1 seconds.
measure() {
  local out
  out=$(wrk -t2 -c4 -d"$1s" --latency -s "$here/marca_pesquisar.lua" \
        "http://127.0.0.1:$port/soap/QK_Marca")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  local bad errors
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  errors=$(grep -E "Socket errors|Non-2xx" <<<"$out" || true)
  printf '%-22s %8.0f req/s  p50 %-9s p99 %-9s %s %s\n' "$2" "$rps" "$p50" "$p99" \
    "${bad:+bad responses: $bad}" "$errors"
}

echo "serve, 2 threads, $(nproc) cores; wrk 4 connections; $slow_conns slow connections"
measure 20 "alone"
base_rps=$rps base_p50=$p50 base_p99=$p99
python3 "$here/slow_clients.py" "$port" "$slow_conns" "$slow_secs" 127.0.0.2 &
slow=$!
pids+=("$slow")
sleep 15  # the slow connections are all open and trickling
measure "$wrk_secs" "with slow clients"
wait "$slow"
python3 - "$base_rps" "$rps" "$base_p50" "$p50" "$base_p99" "$p99" <<'PY'
import sys
def ms(t):
    for unit, f in (("us", 1e-3), ("ms", 1.0), ("s", 1e3)):
        if t.endswith(unit) and not (unit == "s" and t.endswith(("us", "ms"))):
            return float(t[: -len(unit)]) * f
    return float(t)
b_rps, rps = float(sys.argv[1]), float(sys.argv[2])
print(f"throughput with / alone  {rps / b_rps:6.2f}")
print(f"p50 latency with / alone {ms(sys.argv[4]) / ms(sys.argv[3]):6.2f}")
print(f"p99 latency with / alone {ms(sys.argv[6]) / ms(sys.argv[5]):6.2f}")
PY
