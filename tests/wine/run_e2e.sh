#!/usr/bin/env bash
# The end-to-end suites with the Windows build as the executable under test,
# run under Wine (scripts/wine.sh), on both database paths: the embedded ERP
# and the Oracle backend through the test client library oci.dll, copied
# beside each service's copy of the .exe. The same suites then run with the
# Linux executable, and tests/compare_answers.sh checks that Linux and
# Windows answered byte for byte alike on each path.
#
#   tests/wine/run_e2e.sh [--ci] [--no-linux] [GTEST_FILTER]
#
#   --ci        a subset that keeps within a few minutes and still reaches
#               every port type through CGI on both paths (see CI_FILTER)
#   --no-linux  compare with the Linux answers already in the answer folder
#               (a CTest run of build/ records them there) instead of
#               running the Linux executable again
#
# Folders (environment): QK_LINUX_BUILD (default build/: e2e_tests, the Linux
# ecommerce_qk and oci_sqlite), QK_WINDOWS_BUILD (default build-windows/:
# ecommerce_qk.exe and tests/oci_sqlite/oci.dll), QK_ANSWER_DIR (default
# $QK_WINDOWS_BUILD/tests/answers, emptied first unless --no-linux).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
LINUX_BUILD=${QK_LINUX_BUILD:-$ROOT/build}
WINDOWS_BUILD=${QK_WINDOWS_BUILD:-$ROOT/build-windows}
ANSWERS=${QK_ANSWER_DIR:-$WINDOWS_BUILD/tests/answers}

# Every port type through CGI: every operation of the eleven port types
# through PHP's SoapClient (with the ERP's own steps run by the .exe between
# calls), the WSDL, info page and inspection routes and the faults through
# CGI, the real clients reading the demo ERP, the preflight command, and one
# fixture suite whose calls change the ERP (orders).
CI_FILTER='Clients/EveryClientTest.*/php_soapclient:CgiModeTest.*:ContractTablesTest.*:DemoErpTest.RealClientsReadAnAnswerThroughTheWsdl:CheckCommand.*:PedidoTest.CicloDeVida'

ci=0 linux=1 filter='*'
for arg in "$@"; do
  case $arg in
    --ci) ci=1 ;;
    --no-linux) linux=0 ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) filter=$arg ;;
  esac
done
[ "$ci" -eq 1 ] && filter=$CI_FILTER

E2E=$LINUX_BUILD/tests/e2e_tests
EXE=$WINDOWS_BUILD/ecommerce_qk.exe
DLL=$WINDOWS_BUILD/tests/oci_sqlite/oci.dll
for f in "$E2E" "$EXE" "$DLL"; do
  [ -e "$f" ] || { echo "run_e2e.sh: $f is missing (build it first)" >&2; exit 2; }
done

[ "$linux" -eq 1 ] && rm -rf "$ANSWERS"
mkdir -p "$ANSWERS"
# The clients' drivers and stubs are made in the working folder: the build's.
E2E=$(realpath "$E2E") EXE=$(realpath "$EXE") DLL=$(realpath "$DLL")
ANSWERS=$(realpath "$ANSWERS") LINUX_BUILD=$(realpath "$LINUX_BUILD")
cd "$WINDOWS_BUILD"
# The prefix and its kept server, ready before the first timed process.
bash "$ROOT/scripts/wine.sh" --start

failed=0
run() {  # run LABEL ENV...: the suites once, timed
  local label=$1 start end
  shift
  start=$(date +%s)
  echo "== $label"
  if ! env "$@" QK_ANSWER_DIR="$ANSWERS" "$E2E" --gtest_filter="$filter" --gtest_brief=1; then
    failed=1
  fi
  end=$(date +%s)
  echo "== $label: $((end - start)) s"
}
export QK_OCI_DLL=$DLL
run "Windows (Wine), sqlite" QK_EXE="$EXE"
run "Windows (Wine), oracle" QK_EXE="$EXE" QK_TEST_BACKEND=oracle
if [ "$linux" -eq 1 ]; then
  run "Linux, sqlite" QK_EXE="$LINUX_BUILD/ecommerce_qk"
  run "Linux, oracle" QK_EXE="$LINUX_BUILD/ecommerce_qk" QK_TEST_BACKEND=oracle
fi
bash "$ROOT/tests/compare_answers.sh" "$ANSWERS" || failed=1
exit "$failed"
