#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine with a prefix of this build's own:
#
#   scripts/wine.sh PROGRAM.exe [ARGS...]   runs it; its standard streams are
#                                           the caller's, its exit code ours
#   scripts/wine.sh --start                 readies the prefix and its server
#   scripts/wine.sh --stop                  ends the prefix's server
#
# The prefix is $QK_WINEPREFIX, else build-windows/wineprefix of this checkout
# (made on first use, which takes a while). One persistent wineserver is kept
# per prefix so that a process starts in milliseconds instead of a second.
# The first process after a server starts keeps its standard streams open
# (the helper processes Wine starts inherit them), so that one is a throw-away
# run here with its streams on /dev/null: callers then get their program's
# standard error closed and its exit code as soon as it ends.
#
# WINEDEBUG is -all unless QK_WINEDEBUG says otherwise.
set -euo pipefail
# The common path forks nothing but Wine: callers start many processes.
HERE=${BASH_SOURCE[0]%/*}
[[ $HERE == "${BASH_SOURCE[0]}" ]] && HERE=.
[[ $HERE == /* ]] || HERE=$PWD/$HERE
ROOT=${HERE%/scripts}
[[ $ROOT == "$HERE" ]] && ROOT=$HERE/..
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX=${QK_WINEPREFIX:-$ROOT/build-windows/wineprefix}
export WINEDEBUG=${QK_WINEDEBUG:--all}
# No prompts to install Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The kept server's pid and working folder.
MARK=$WINEPREFIX/.qk-wineserver

# True when the server recorded in $MARK still runs in its folder.
server_alive() {
  local pid dir
  [[ -r $MARK ]] || return 1
  read -r pid dir <"$MARK" || return 1
  [[ -n $pid && -n $dir && /proc/$pid/cwd -ef $dir ]]
}

# True when process $1 is a wineserver for this prefix: it works in a folder
# named after the prefix's device and inode.
serves_prefix() {
  local dir
  dir=$(readlink "/proc/$1/cwd" 2>/dev/null) || return 1
  [[ $dir == */"$(stat -c 'server-%D' "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")" ]] &&
    echo "$1 $dir" >"$MARK"
}

start_server() {
  mkdir -p "$WINEPREFIX"
  server_alive && return 0
  # A kept server whose mark was lost (its start was given up on a busy
  # machine, say) is taken up again: waiting for it to end would be for ever.
  local pid
  for pid in $(pgrep -x "${WINESERVER##*/}" || true); do
    serves_prefix "$pid" && break
  done
  if ! server_alive; then
    # A server Wine started on its own for this prefix ends with its last
    # process; wait for that before starting the persistent one.
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    setsid "$WINESERVER" -p -f </dev/null >/dev/null 2>&1 9>&- &
    pid=$!
    local i
    # Up to a minute: a loaded machine (a build beside it) can be slow.
    for ((i = 0; i < 3000; i++)); do
      serves_prefix "$pid" && break
      kill -0 "$pid" 2>/dev/null || { echo "wine.sh: wineserver did not start" >&2; exit 1; }
      sleep 0.02
    done
    if ! server_alive; then
      kill "$pid" 2>/dev/null || true
      echo "wine.sh: wineserver not ready after a minute" >&2
      exit 1
    fi
  fi
  # The throw-away first process; on a new prefix it also makes the prefix.
  setsid "$WINE" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 9>&- || true
}

# The lock (descriptor 9) is not handed to the server or its processes, which
# outlive this script and would hold it for ever.
ensure_server() {
  server_alive && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    start_server
  ) 9>"$WINEPREFIX.lock"
}

case "${1:-}" in
  --start)
    ensure_server
    ;;
  --stop)
    if server_alive; then
      "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    fi
    rm -f "$MARK"
    ;;
  "" | -h | --help)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    [[ -n ${1:-} ]]
    ;;
  *)
    ensure_server
    exec "$WINE" "$@"
    ;;
esac
