#!/usr/bin/env bash
# QK_Produto.PesquisarPaginacao over the 100,000-product demo ERP: pages of 100
# and of 10,000 products from the middle of the catalogue. For each page, the
# operation as `serve` runs it (frame with a pooled session, query, items,
# response text) against the same SELECT run by the sqlite3 shell in the same
# run; reported per call (median for the service, mean for the shell) with
# the peak resident memory of each process, and the ratios.
#
#   bench/produto_paginacao.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/produto_paginacao_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" create "$work" 2>/dev/null

# The translated SELECT uses the backend's Oracle-compatible SQL functions,
# which the shell does not have; with at most one observation per product and
# whole-number bounds these built-in forms give the same rows.
shell_sql() {
  "$bench" sql "$1" "$2" |
    sed -E 's/QK_ONE_ROW *\(/(/g; s/QK_ROW(LIMIT|TAKE) *\(([0-9]+) *, *'"'"'LE'"'"' *\)/\2/g;
            s/QK_ROWSKIP *\(([0-9]+) *, *'"'"'GE'"'"' *\)/max(\1 - 1, 0)/g'
}

printf '%-12s %12s %12s %8s %12s %12s %8s\n' page service_ms shell_ms ratio service_kB shell_kB ratio
for size in 100 10000; do
  de=50001
  ate=$((de + size - 1))
  if [ "$size" -le 100 ]; then reps=200; else reps=20; fi
  # Warm the page cache for both.
  "$bench" run "$work" "$de" "$ate" 1 >/dev/null

  read -r svc_ms items bytes < <(/usr/bin/time -o "$work/svc.time" -f '%M' \
    "$bench" run "$work" "$de" "$ate" "$reps")
  svc_kb=$(tail -1 "$work/svc.time")
  [ "$items" -eq "$size" ] || { echo "expected $size items, got $items" >&2; exit 1; }

  sql=$(shell_sql "$de" "$ate")
  { echo ".output /dev/null"; for _ in $(seq "$reps"); do echo "$sql"; done; } >"$work/q.sql"
  rows=$(echo "SELECT COUNT(*) FROM (${sql%;});" | sqlite3 "$work/erp.db")
  [ "$rows" -eq "$size" ] || { echo "shell: expected $size rows, got $rows" >&2; exit 1; }
  /usr/bin/time -o "$work/sh.time" -f '%e %M' sqlite3 "$work/erp.db" <"$work/q.sql"
  read -r sh_s sh_kb <"$work/sh.time"
  sh_ms=$(awk -v s="$sh_s" -v n="$reps" 'BEGIN { printf "%.3f", s * 1000 / n }')

  awk -v p="$size" -v a="$svc_ms" -v b="$sh_ms" -v c="$svc_kb" -v d="$sh_kb" -v x="$bytes" \
    'BEGIN { printf "%-12s %12.3f %12.3f %8.2f %12d %12d %8.2f   (%d response bytes)\n",
             p, a, b, a / b, c, d, c / d, x }'
done
