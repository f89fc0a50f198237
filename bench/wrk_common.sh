# Pieces shared by the benchmarks (sourced): a scratch folder cleaned up at
# exit with the servers started, start-up files, free ports, waiting for a
# server, and one wrk measurement against a fresh server.
#
# The sourcing script sets: conns, threads, secs (for measure); `pids`
# collects the servers started, for the cleanup. With server_cpus and
# client_cpus set (taskset lists), wrk_run keeps the server and wrk apart on
# those cores.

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

# The CPU ticks of process $1 and all its descendants (a web server's
# workers and the programs they start), those that ended and were reaped
# inside the tree included.
cpu_ticks() {
  python3 - "$1" <<'PY'
import os, sys
root = int(sys.argv[1])
children, ticks = {}, {}
for p in os.listdir("/proc"):
    if not p.isdigit():
        continue
    try:
        stat = open(f"/proc/{p}/stat").read()
    except OSError:
        continue
    f = stat[stat.rfind(")") + 2:].split()
    children.setdefault(int(f[1]), []).append(int(p))
    ticks[int(p)] = sum(map(int, f[11:15]))  # utime stime cutime cstime
total, todo = 0, [root]
while todo:
    p = todo.pop()
    total += ticks.get(p, 0)
    todo += children.get(p, [])
print(total)
PY
}

# wrk_run SCRIPT COMMAND…: starts `COMMAND… PORT`, warms it up (sessions,
# caches) for a second, runs wrk against /soap/QK_Marca (over $scheme, http
# unless set; $threads threads, $conns connections, $secs seconds) and stops
# it ($url_prefix, when set, goes before /soap/QK_Marca). Sets rps, p50, p99, bad (answers the script found wrong), errors (wrk's
# socket errors) and cpu_us (the server's CPU per call). Runs in this shell
# (not in a command substitution) so that the servers it starts are ours to
# stop.
wrk_run() {
  local script=$1; shift
  local port; port=$(free_port)
  "$@" "$port" 2>/dev/null &
  local pid=$!
  pids+=("$pid")
  wait_port "$port"
  [ -n "${server_cpus:-}" ] && taskset -a -p -c "$server_cpus" "$pid" >/dev/null
  local pin=()
  [ -n "${client_cpus:-}" ] && pin=(taskset -c "$client_cpus")
  local url="${scheme:-http}://127.0.0.1:$port${url_prefix:-}/soap/QK_Marca"
  "${pin[@]}" wrk -t"$threads" -c"$conns" -d1s ${script:+-s "$script"} "$url" >/dev/null
  local t0; t0=$(cpu_ticks "$pid")
  local out
  out=$("${pin[@]}" wrk -t"$threads" -c"$conns" -d"${secs}s" --latency ${script:+-s "$script"} "$url")
  local t1; t1=$(cpu_ticks "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  errors=$(awk '/Socket errors/ {sub(/^ *Socket errors: */, ""); print}' <<<"$out")
  local requests; requests=$(awk '/requests in/ {print $1}' <<<"$out")
  cpu_us=$(awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v n="$requests" \
    'BEGIN { printf "%.1f", n ? t * 1e6 / hz / n : 0 }')
}

# measure LABEL SCRIPT COMMAND…: wrk_run, then one line of its figures.
measure() {
  local label=$1; shift
  wrk_run "$@"
  printf '%-28s %10.0f req/s  p99 %-9s %s\n' "$label" "$rps" "$p99" \
    "${bad:+bad responses: $bad}"
}
