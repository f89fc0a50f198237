#!/usr/bin/env bash
# QK_Marca.Pesquisar (one brand) under wrk at 8 connections: serve with and
# without database session reuse, and the libmicrohttpd hello-world floor,
# measured in the same run and reported as ratios.
#
#   bench/marca_wrk.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/wrk_common.sh"
bench_args "$@"
bench_work

# The start-up file is read beside the executable: run a copy in its own folder.
cp "$build/ecommerce_qk" "$work/"
"$work/ecommerce_qk" demo-erp "$work/erp.db" --password bench-pass >/dev/null
startup_file "$work" sqlite:erp.db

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
