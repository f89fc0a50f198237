# Pieces shared by the benchmarks (sourced): a scratch folder cleaned up at
# exit with the servers started, start-up files, free ports, waiting for a
# server, and one wrk measurement against a fresh server.
#
# The sourcing script sets: conns, threads, secs (for measure); `pids`
# collects the servers started, for the cleanup.

# Makes the scratch folder $work; at exit every server in $pids is stopped and
# the folder removed.
bench_work() {
  work=$(mktemp -d)
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
        rm -rf "$work"' EXIT
}

# startup_file DIR SERVIDOR: the start-up file an executable in DIR reads,
# naming SERVIDOR with the demo ERP's user and the benchmarks' password.
startup_file() {
  printf '[BANCO]\r\nSERVIDOR=%s\r\nUSUARIO=ECOMMERCE\r\nSENHA=bench-pass\r\n' "$2" \
    >"$1/Arquivo_Dados_Banco.ini"
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
  for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done
  echo "nothing listens on $1" >&2; return 1
}

# measure LABEL SCRIPT COMMAND…: starts `COMMAND… PORT`, runs wrk against
# /soap/QK_Marca (over $scheme, http unless set) and sets $rps. Runs in this shell (not in a command
# substitution) so that the servers it starts are ours to stop.
measure() {
  local label=$1 script=$2; shift 2
  local port; port=$(free_port)
  "$@" "$port" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  wait_port "$port"
  local out
  out=$(wrk -t"$threads" -c"$conns" -d"${secs}s" --latency ${script:+-s "$script"} \
        "${scheme:-http}://127.0.0.1:$port/soap/QK_Marca")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local p99 bad
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  printf '%-28s %10.0f req/s  p99 %-9s %s\n' "$label" "$rps" "$p99" \
    "${bad:+bad responses: $bad}"
}
