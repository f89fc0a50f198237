#!/usr/bin/env bash
# Compares the SOAP answers recorded by the end-to-end suites on the embedded
# path (ANSWERS/sqlite) and through the Oracle backend (ANSWERS/oracle): every
# test that ran on both must have received byte-identical answer bodies, in
# the same order. Prints how many suites and tests ran on each path.
#
# When the Windows build ran the suites too (ANSWERS/windows-sqlite,
# ANSWERS/windows-oracle, under Wine), each of its paths is compared the same
# way with the Linux run of that path; so is a run of the suites through
# FastCGI (ANSWERS/fastcgi-sqlite, ANSWERS/fastcgi-oracle) with the run
# through serve and CGI.
#
# One value differs by nature between two runs: the clock time that the ERP's
# own steps (invoicing, dispatch between calls) write. A date-time of today
# (local or UTC, "T" or blank between date and time, any fraction and zone)
# is masked as <now>; fixture dates lie in the past and stay as they are.
set -u
answers=${1:?usage: compare_answers.sh ANSWER_DIR}
count() {  # tests and suites recorded for one path
  local dir=$answers/$1
  [ -d "$dir" ] || { echo "0 tests in 0 suites"; return; }
  local tests suites
  tests=$(find "$dir" -name '*.txt' | wc -l)
  suites=$(find "$dir" -name '*.txt' -printf '%f\n' | cut -d. -f1 | sort -u | wc -l)
  echo "$tests tests in $suites suites"
}
for path in sqlite oracle windows-sqlite windows-oracle fastcgi-sqlite fastcgi-oracle; do
  case $path in windows-* | fastcgi-*) [ -d "$answers/$path" ] || continue ;; esac
  echo "end-to-end answers on $path: $(count $path)"
done
today=$(date +%Y-%m-%d)
today_utc=$(date -u +%Y-%m-%d)
mask() {
  sed -E "s/($today|$today_utc)[T ][0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})?/<now>/g" "$1"
}
failed=0
# compare_paths A B [LABEL]: the tests recorded on both A and B.
compare_paths() {
  local same=0 differ=0 bodies=0 file other
  for file in "$answers/$1"/*.txt; do
    [ -e "$file" ] || continue
    other=$answers/$2/$(basename "$file")
    [ -e "$other" ] || continue
    if cmp -s <(mask "$file") <(mask "$other"); then
      same=$((same + 1))
      bodies=$((bodies + $(grep -o 'Envelope>' "$file" | wc -l)))
    else
      differ=$((differ + 1))
      echo "DIFFERENT ($1, $2): $(basename "$file" .txt)"
      diff <(mask "$file" | sed 's/></>\n</g') <(mask "$other" | sed 's/></>\n</g') | head -20
    fi
  done
  echo "identical-answer check${3:+ ($3)}: $same tests answered byte for byte alike on both paths" \
       "($bodies answer bodies), $differ differ"
  [ "$differ" -eq 0 ] || failed=1
}
compare_paths sqlite oracle
[ -d "$answers/windows-sqlite" ] && compare_paths sqlite windows-sqlite "Linux and Windows on sqlite"
[ -d "$answers/windows-oracle" ] && compare_paths oracle windows-oracle "Linux and Windows on oracle"
[ -d "$answers/fastcgi-sqlite" ] && compare_paths sqlite fastcgi-sqlite "serve or CGI and FastCGI on sqlite"
[ -d "$answers/fastcgi-oracle" ] && compare_paths oracle fastcgi-oracle "serve or CGI and FastCGI on oracle"
[ "$failed" -eq 0 ]
