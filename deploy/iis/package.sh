#!/usr/bin/env bash
# Makes BUILD_DIR/ecommerce_qk-windows-x64.zip, what an administrator copies
# to the Windows server: one folder ecommerce_qk/ holding the executable,
# web.config, its FastCGI variant web.fastcgi.config, the README for
# administrators and the example start-up file.
# Nothing else goes in (no start-up file with a password, no test oci.dll).
# Prints the zip's listing.
#
#   deploy/iis/package.sh BUILD_DIR     (BUILD_DIR holds ecommerce_qk.exe)
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
EXE=$BUILD/ecommerce_qk.exe
ZIP=$BUILD/ecommerce_qk-windows-x64.zip
[[ -f $EXE ]] || { echo "$0: no $EXE (build it first: scripts/build-windows.sh)" >&2; exit 1; }
command -v zip >/dev/null || { echo "$0: zip is missing (apt-get install zip)" >&2; exit 1; }

STAGE=$(mktemp -d)
trap 'rm -rf "$STAGE" "$ZIP.part"' EXIT
mkdir "$STAGE/ecommerce_qk"
cp "$EXE" "$HERE/web.config" "$HERE/web.fastcgi.config" "$HERE/README.md" \
   "$HERE/Arquivo_Dados_Banco.ini.example" "$STAGE/ecommerce_qk/"
# Written beside the old zip and renamed over it: a failed run leaves the
# previous zip whole. -X leaves out Unix owners and extra times.
rm -f "$ZIP.part"
(cd "$STAGE" && zip -q -X -r "$ZIP.part" ecommerce_qk)
mv -f "$ZIP.part" "$ZIP"
unzip -l "$ZIP"
