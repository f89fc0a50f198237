#!/usr/bin/env bash
# What a CGI call costs under Wine against what Wine costs to start any
# program: QK_Marca.Pesquisar (one brand of a demo ERP) run N times as a CGI
# program by the Windows build, and a trivial Windows program (built here
# with the mingw compiler: it returns 0) started N times, one after the other
# in the same run with the prefix's server kept (scripts/wine.sh). Prints the
# milliseconds per process of each and their ratio; with QK_LINUX_EXE, the
# same CGI call by the Linux build too.
#
#   bench/wine_cgi.sh [WINDOWS_BUILD_DIR] [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
n=${2:-50}
wine="$root/scripts/wine.sh"
work=$(mktemp -d /tmp/qk_wine_cgi.XXXXXX)
trap 'rm -rf "$work"' EXIT

printf 'int main(void) { return 0; }\n' >"$work/trivial.c"
x86_64-w64-mingw32-gcc-posix -O2 -static -o "$work/trivial.exe" "$work/trivial.c"

cp "$build/ecommerce_qk.exe" "$work/"
QK_DEMO_PASSWORD=bench-pass bash "$wine" "$work/ecommerce_qk.exe" demo-erp "$work/erp.db" \
  --products 50 --customers 10 2>/dev/null
printf '[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=bench-pass\r\n' \
  >"$work/Arquivo_Dados_Banco.ini"
body='<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="urn:uQKMarcaIntf-QK_Marca"><SOAP-ENV:Body><ns1:Pesquisar><Codigo_Marca>1</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>'
printf '%s' "$body" >"$work/body.xml"

# cgi EXE: one call, its answer's status line checked.
cgi() {
  local status
  status=$(GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=POST PATH_INFO=/soap/QK_Marca \
    HTTP_SOAPACTION='"urn:uQKMarcaIntf-QK_Marca#Pesquisar"' CONTENT_LENGTH=${#body} \
    SCRIPT_NAME=/cgi-bin/ecommerce_qk SERVER_NAME=bench SERVER_PORT=80 \
    "$@" <"$work/body.xml" 2>/dev/null | head -c 14)
  [ "$status" = "Status: 200 OK" ] || { echo "wine_cgi.sh: the call answered '$status'" >&2; exit 1; }
}
# per_call NAME COMMAND...: milliseconds per run of COMMAND, N runs.
per_call() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  for ((i = 0; i < n; i++)); do "$@"; done
  end=$(date +%s%N)
  echo $(((end - start) / n / 1000))  # microseconds
}

bash "$wine" --start
bash "$wine" "$work/trivial.exe"  # the prefix warm
cgi bash "$wine" "$work/ecommerce_qk.exe"
trivial_us=$(per_call trivial bash "$wine" "$work/trivial.exe")
cgi_us=$(per_call cgi cgi bash "$wine" "$work/ecommerce_qk.exe")
ms() { printf '%d.%02d' $(($1 / 1000)) $(($1 % 1000 / 10)); }
echo "runs: $n of each, one after the other, the prefix's server kept"
echo "trivial Windows program under Wine: $(ms "$trivial_us") ms per process"
echo "CGI call QK_Marca.Pesquisar under Wine: $(ms "$cgi_us") ms per call"
echo "ratio CGI call / trivial start: $(awk -v a="$cgi_us" -v b="$trivial_us" 'BEGIN { printf "%.2f", a / b }')"
if [ -n "${QK_LINUX_EXE:-}" ]; then
  mkdir "$work/linux"
  cp "$QK_LINUX_EXE" "$work/linux/ecommerce_qk"
  sed 's/sqlite:erp.db/sqlite:..\/erp.db/' "$work/Arquivo_Dados_Banco.ini" >"$work/linux/Arquivo_Dados_Banco.ini"
  linux_us=$(per_call linux cgi "$work/linux/ecommerce_qk")
  echo "CGI call QK_Marca.Pesquisar on Linux: $(ms "$linux_us") ms per call"
fi
