#!/usr/bin/env bash
# QK_Produto.PesquisarPaginacao over the 100,000-product demo ERP: pages of 100
# and of 10,000 products from the middle of the catalogue. For each page, the
# operation as `serve` runs it (frame with a pooled session, query, items,
# response text, sent to /dev/null) against the same SELECT run by the sqlite3 shell in the same
# run; reported per call (median for the service, mean for the shell), and
# the service's peak resident memory against the answer's size: whole, and
# less the peak of the same program answering a one-product page (the
# program, its libraries and SQLite's cache, the same for any answer).
#
#   bench/produto_paginacao.sh [BUILD_DIR] [LABEL]
# QK_BENCH_ERP_DIR: a folder already made by `produto_paginacao_bench create`.
# QK_BENCH_INSTRUCTIONS=1: then the instructions of one warm call of each,
# counted by valgrind (callgrind): the same count however loaded the machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench="$build/bench/produto_paginacao_bench"

label=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
erp=${QK_BENCH_ERP_DIR:-$work}
[ -n "${QK_BENCH_ERP_DIR:-}" ] || "$bench" create "$work" 2>/dev/null

# The translated SELECT uses the backend's Oracle-compatible SQL functions,
# which the shell does not have; with at most one observation per product and
# whole-number bounds these built-in forms give the same rows.
shell_sql() {
  "$bench" sql "$1" "$2" |
    sed -E 's/QK_ONE_ROW *\(/(/g; s/QK_ROW(LIMIT|TAKE) *\(([0-9]+) *, *'"'"'LE'"'"' *\)/\2/g;
            s/QK_ROWSKIP *\(([0-9]+) *, *'"'"'GE'"'"' *\)/max(\1 - 1, 0)/g'
}

peak_kb() {  # DE ATE REPS: runs the service, prints "ms items bytes peak_kB"
  local out
  out=$(/usr/bin/time -o "$work/svc.time" -f '%M' "$bench" run "$erp" "$1" "$2" "$3")
  echo "$out $(tail -1 "$work/svc.time")"
}
read -r _ _ _ base_kb < <(peak_kb 50001 50001 3)

printf '%-18s %10s %10s %7s %10s %10s %8s %8s\n' page service_ms shell_ms ratio peak_kB \
  answer_kB peak/ans "(-base)"
for size in 100 10000; do
  de=50001
  ate=$((de + size - 1))
  if [ "$size" -le 100 ]; then reps=200; else reps=20; fi
  # Warm the page cache for both.
  "$bench" run "$erp" "$de" "$ate" 1 >/dev/null

  read -r svc_ms items bytes svc_kb < <(peak_kb "$de" "$ate" "$reps")
  [ "$items" -eq "$size" ] || { echo "expected $size items, got $items" >&2; exit 1; }

  sql=$(shell_sql "$de" "$ate")
  { echo ".output /dev/null"; for _ in $(seq "$reps"); do echo "$sql"; done; } >"$work/q.sql"
  rows=$(echo "SELECT COUNT(*) FROM (${sql%;});" | sqlite3 "$erp/erp.db")
  [ "$rows" -eq "$size" ] || { echo "shell: expected $size rows, got $rows" >&2; exit 1; }
  /usr/bin/time -o "$work/sh.time" -f '%e %M' sqlite3 "$erp/erp.db" <"$work/q.sql"
  read -r sh_s sh_kb <"$work/sh.time"
  sh_ms=$(awk -v s="$sh_s" -v n="$reps" 'BEGIN { printf "%.3f", s * 1000 / n }')

  awk -v p="$size${label:+ ($label)}" -v a="$svc_ms" -v b="$sh_ms" -v c="$svc_kb" -v x="$bytes" \
    -v z="$base_kb" 'BEGIN { k = x / 1024; printf "%-18s %10.2f %10.2f %7.2f %10d %10d %8.2f %8.2f\n",
             p, a, b, a / b, c, k, c / k, (c - z) / k }'
done

# A run of two calls less a run of one: a warm call, without start-up and login.
instructions() {  # COMMAND...: the instructions it executes
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}
if [ "${QK_BENCH_INSTRUCTIONS:-0}" = 1 ]; then
  printf '%-18s %14s %14s %7s\n' page service_Minstr shell_Minstr ratio
  for size in 100 10000; do
    de=50001
    ate=$((de + size - 1))
    sql=$(shell_sql "$de" "$ate")
    for n in 1 2; do
      { echo ".output /dev/null"; for _ in $(seq "$n"); do echo "$sql"; done; } >"$work/q$n.sql"
    done
    svc=$(($(instructions "$bench" run "$erp" "$de" "$ate" 2) -
      $(instructions "$bench" run "$erp" "$de" "$ate" 1)))
    sh=$(($(instructions sqlite3 "$erp/erp.db" ".read $work/q2.sql") -
      $(instructions sqlite3 "$erp/erp.db" ".read $work/q1.sql")))
    awk -v p="$size${label:+ ($label)}" -v a="$svc" -v b="$sh" \
      'BEGIN { printf "%-18s %14.1f %14.1f %7.2f\n", p, a / 1e6, b / 1e6, a / b }'
  done
fi
