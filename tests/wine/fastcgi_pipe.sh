#!/usr/bin/env bash
# The Windows build as IIS's FastCGI module runs it, under Wine: a named pipe
# as its standard input, no standard output or error, requests over the
# pipe, then the shutdown event (tests/wine/fastcgi_pipe.c plays IIS). Each
# answer must be the Linux CGI program's, byte for byte, with its log line on
# the FastCGI error stream; the process must answer them all, one after the
# other, and end with exit code 0 on the event.
#
#   tests/wine/fastcgi_pipe.sh WINDOWS_EXE LINUX_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
linux=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
requests=3

x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -static -o "$work/fastcgi_pipe.exe" \
  "$here/fastcgi_pipe.c"
cp "$exe" "$work/ecommerce_qk.exe"
QK_DEMO_PASSWORD=pipe-pass "$linux" demo-erp "$work/erp.db" --products 20 >/dev/null 2>&1
printf '[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=pipe-pass\r\n' \
  >"$work/Arquivo_Dados_Banco.ini"
cp "$linux" "$work/ecommerce_qk"

out=$(bash "$here/../../scripts/wine.sh" "$work/fastcgi_pipe.exe" \
  "Z:${work//\//\\}\\ecommerce_qk.exe" "$requests" | tr -d '\r')

# The same request to the Linux executable as a CGI program.
body='<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="urn:uQKMarcaIntf-QK_Marca"><SOAP-ENV:Body><ns1:Pesquisar><Codigo_Marca>1</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>'
cgi=$(printf '%s' "$body" | env -i GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=POST \
  SCRIPT_NAME=/ecommerce_qk/ecommerce_qk.exe PATH_INFO=/soap/QK_Marca SERVER_NAME=erp.test \
  SERVER_PORT=80 CONTENT_LENGTH=${#body} HTTP_SOAPACTION='"urn:uQKMarcaIntf-QK_Marca#Pesquisar"' \
  "$work/ecommerce_qk" 2>/dev/null | tr -d '\r')

failed=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi; }
answers=$(grep -c '^--- ended$' <<<"$out" || true)
check "$requests requests answered over the pipe" '[ "$answers" -eq "$requests" ]'
check "each answer is the CGI program's" \
  '[ "$(grep -c -F -x -- "$(tail -n1 <<<"$cgi")" <<<"$out")" -eq "$requests" ]'
check "each log line on the error stream" \
  '[ "$(grep -c " soap QK_Marca.Pesquisar 200 " <<<"$out")" -eq "$requests" ]'
check "exit code 0 on the shutdown event" 'grep -q "^--- exit 0$" <<<"$out"'
[ "$failed" -eq 0 ] || { echo "$out" | cut -c1-200; exit 1; }
