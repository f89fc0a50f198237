#!/usr/bin/env bash
# Measures the floor of every call in `serve`: a fault round trip with wrk,
# first on one keep-alive connection (latency: no delayed-ACK stall), then
# at 8 connections (throughput), against the libmicrohttpd hello-world floor
# measured in the same run. The request log goes to /dev/null.
# Usage: bench/serve_fault.sh [BUILD_DIR] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECS=${2:-10}
PORT=${PORT:-18089}
FLOOR_PORT=$((PORT + 1))
"$BUILD/ecommerce_qk" serve --host 127.0.0.1 --port "$PORT" --threads 2 2>/dev/null &
PID=$!
"$BUILD/bench/mhd_hello" "$FLOOR_PORT" 2 &
FLOOR_PID=$!
trap 'kill $PID $FLOOR_PID 2>/dev/null; wait $PID $FLOOR_PID 2>/dev/null || true' EXIT
for p in "$PORT" "$FLOOR_PORT"; do
  for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$p/" && break; sleep 0.1; done
done
rps() { awk '/Requests\/sec/ {print $2}'; }
echo "== 1 connection (latency)"
wrk -t1 -c1 -d"${SECS}s" --latency -s bench/serve_fault.lua "http://127.0.0.1:$PORT" | sed -n '3,12p'
echo "== 8 connections"
fault=$(wrk -t2 -c8 -d"${SECS}s" -s bench/serve_fault.lua "http://127.0.0.1:$PORT" | rps)
floor=$(wrk -t2 -c8 -d"${SECS}s" "http://127.0.0.1:$FLOOR_PORT/" | rps)
echo "fault round trip   $fault req/s"
echo "libmicrohttpd floor $floor req/s"
awk -v a="$fault" -v b="$floor" 'BEGIN { printf "fault / floor      %.3f\n", a / b }'
