#!/usr/bin/env bash
# QK_Marca.Pesquisar (one brand) under wrk through `serve` with session reuse:
# on the embedded ERP ("sqlite:") and through the Oracle backend over the
# test client library (tests/oci_sqlite) on a copy of the same database,
# measured in the same run. The ratio is the cost of the OCI layer (ours and
# the library's conversions), not of an Oracle server.
#
#   bench/marca_oracle_wrk.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wrk_common.sh"
bench_args "$@"
bench_work

# One folder per path: the start-up file is read beside the executable.
mkdir "$work/sqlite" "$work/oracle"
cp "$build/ecommerce_qk" "$work/sqlite/"
cp "$build/ecommerce_qk" "$work/oracle/"
"$work/sqlite/ecommerce_qk" demo-erp "$work/sqlite/erp.db" --password bench-pass >/dev/null
cp "$work/sqlite/erp.db" "$work/oracle/erp.db"
startup_file "$work/sqlite" sqlite:erp.db
startup_file "$work/oracle" "$work/oracle/erp.db"

embedded() { exec "$work/sqlite/ecommerce_qk" serve --port "$1" --threads "$threads"; }
oracle() {
  QK_ORACLE_LIB_DIR="$build/tests/oci_sqlite" exec "$work/oracle/ecommerce_qk" serve \
    --port "$1" --threads "$threads"
}

echo "wrk ${secs}s, $conns connections, $threads server threads, $(nproc) cores"
measure "serve on sqlite:" "$here/marca_pesquisar.lua" embedded; sqlite=$rps
measure "serve on Oracle over OCI" "$here/marca_pesquisar.lua" oracle; ora=$rps
python3 - "$sqlite" "$ora" <<'PY'
import sys
sqlite, ora = map(float, sys.argv[1:])
print(f"Oracle path / sqlite: path     {ora / sqlite:6.3f}")
PY
