#!/usr/bin/env bash
# Instructions per small call: QK_Marca.Pesquisar (one brand) through `serve`
# (one worker thread, session reuse) under valgrind's callgrind, driven by wrk
# on one connection. Instrumentation is switched on only for the measured calls, so
# start-up and warm-up are left out; the total is divided by the calls wrk
# completed. Prints the instructions and heap allocations (calls to malloc, of
# which through operator new) per call, and the top inclusive entries.
# Repeatable whatever the machine's load, unlike times.
#
#   bench/marca_callgrind.sh [BUILD_DIR] [SECONDS] [TOP]   (QK_CALLGRIND_OUT=FILE keeps the profile)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
secs=${2:-10}
top=${3:-30}

. "$here/wrk_common.sh"
bench_work

cp "$build/ecommerce_qk" "$work/"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null 2>&1
startup_file "$work" sqlite:erp.db
port=$(free_port)
out=${QK_CALLGRIND_OUT:-$work/callgrind.out}
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
  "$work/ecommerce_qk" serve --port "$port" --threads 1 2>/dev/null &
pid=$!
pids+=("$pid")
for _ in $(seq 600); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
url="http://127.0.0.1:$port/soap/QK_Marca"
wrk -t1 -c1 -d2s -s "$here/marca_pesquisar.lua" "$url" >/dev/null
callgrind_control -i on "$pid" >/dev/null
run=$(wrk -t1 -c1 -d"${secs}s" -s "$here/marca_pesquisar.lua" "$url")
callgrind_control -i off "$pid" >/dev/null
kill "$pid"; wait "$pid" 2>/dev/null || true
calls=$(awk '/requests in/ {print $1}' <<<"$run")
bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$run")
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
# Calls into malloc and operator new, summed over every caller's calls= line
# (callgrind writes a function's name once, then only its number).
allocs=$(awk '
  function named(s,   id, rest) {
    if (!match(s, /^\([0-9]+\)/)) return s
    id = substr(s, 2, RLENGTH - 2); rest = substr(s, RLENGTH + 2)
    if (rest != "") names[id] = rest
    return names[id]
  }
  /^fn=/ { named(substr($0, 4)); next }
  /^cfn=/ { callee = named(substr($0, 5)); next }
  /^calls=/ { split(substr($0, 7), c, " ")
              if (callee == "malloc") m += c[1]
              if (callee ~ /^operator new/) n += c[1] }
  END { printf "%d %d", m, n }' "$out")
echo "calls: $calls (bad responses: ${bad:-0}); instructions per call: $((total / calls))"
read -r mallocs news <<<"$allocs"
awk -v m="$mallocs" -v n="$news" -v c="$calls" \
  'BEGIN { printf "heap allocations per call: %.1f (malloc), of which %.1f through operator new\n", m / c, n / c }'
callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
  awk -v n="$calls" '/^ *[0-9,]+ .*:/ { v=$1; gsub(",", "", v); $1=""; printf "%10d %s\n", v / n, substr($0, 1, 150) }' |
  head -n "$top"
