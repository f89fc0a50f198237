#!/usr/bin/env bash
# Measures the floor of every call in `serve`: a fault round trip with wrk,
# first on one keep-alive connection (latency: no delayed-ACK stall), then
# at 8 connections (throughput). The request log goes to /dev/null.
# Usage: bench/serve_fault.sh [path/to/ecommerce_qk] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
EXE=${1:-build/ecommerce_qk}
SECS=${2:-10}
PORT=${PORT:-18089}
"$EXE" serve --host 127.0.0.1 --port "$PORT" 2>/dev/null &
PID=$!
trap 'kill $PID 2>/dev/null; wait $PID 2>/dev/null || true' EXIT
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break; sleep 0.1; done
echo "== 1 connection (latency)"
wrk -t1 -c1 -d"${SECS}s" --latency -s bench/serve_fault.lua "http://127.0.0.1:$PORT" | sed -n '3,12p'
echo "== 8 connections"
wrk -t2 -c8 -d"${SECS}s" --latency -s bench/serve_fault.lua "http://127.0.0.1:$PORT" | grep -E "Latency|Requests/sec|50%|99%"
