#!/usr/bin/env bash
# QK_Produto.PesquisarPaginacao on the Oracle path: a page of 10,000 products
# from the middle of the 100,000-product demo ERP, read through the Oracle
# backend from the client library that runs OCI calls on the embedded ERP
# (tests/oci_sqlite), beside the same page on the `sqlite:` path. For each:
# the median milliseconds per call, the peak resident memory of the program,
# the answer's size, and the peak less that of the same program answering a
# one-product page (program, libraries, caches), against the answer.
#
# The test client library plays the server too: it holds the whole result of
# a SELECT from its execute on (as a server's cursor would), so the Oracle
# path's peak includes that copy; what the backend itself holds shows in the
# difference between a build that streams and one that does not.
#
#   bench/produto_paginacao_oracle.sh [BUILD_DIR] [LABEL]
# BUILD_DIR needs bench/produto_paginacao_bench and tests/oci_sqlite/libclntsh.so.
# QK_BENCH_ERP_DIR: a folder already made by `produto_paginacao_bench create`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/produto_paginacao_bench"
label=${2:-}
export QK_ORACLE_LIB_DIR="$build/tests/oci_sqlite"
[ -f "$QK_ORACLE_LIB_DIR/libclntsh.so" ] || { echo "no $QK_ORACLE_LIB_DIR/libclntsh.so" >&2; exit 1; }

. "$here/wrk_common.sh"
bench_work
erp=${QK_BENCH_ERP_DIR:-$work/sqlite}
if [ -z "${QK_BENCH_ERP_DIR:-}" ]; then
  mkdir -p "$erp"
  "$bench" create "$erp" 2>/dev/null
fi
# The Oracle path: a start-up file naming the same database file as a
# server, read by the test client library.
mkdir -p "$work/oracle"
startup_file "$work/oracle" "$(cd "$erp" && pwd)/erp.db"

run() {  # DIR DE ATE REPS: prints "ms items bytes peak_kB"
  local out
  out=$(/usr/bin/time -o "$work/time" -f '%M' "$bench" run "$1" "$2" "$3" "$4")
  echo "$out $(tail -1 "$work/time")"
}

de=50001
ate=$((de + 9999))
printf '%-22s %10s %8s %10s %10s %8s %8s\n' page ms items peak_kB answer_kB peak/ans "(-base)"
for path in sqlite oracle; do
  dir=$erp
  [ "$path" = oracle ] && dir=$work/oracle
  read -r _ _ _ base_kb < <(run "$dir" "$de" "$de" 3)
  "$bench" run "$dir" "$de" "$ate" 1 >/dev/null  # warm the page cache
  read -r ms items bytes kb < <(run "$dir" "$de" "$ate" 5)
  [ "$items" -eq 10000 ] || { echo "$path: expected 10000 items, got $items" >&2; exit 1; }
  awk -v p="10000 $path${label:+ ($label)}" -v a="$ms" -v n="$items" -v c="$kb" -v x="$bytes" \
    -v z="$base_kb" 'BEGIN { k = x / 1024; printf "%-22s %10.1f %8d %10d %10d %8.2f %8.2f\n",
             p, a, n, c, k, c / k, (c - z) / k }'
done
