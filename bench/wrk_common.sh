# Pieces shared by the benchmarks (sourced): a scratch folder cleaned up at
# exit with the servers started, start-up files, free ports, waiting for a
# server, and one wrk measurement against a fresh server.
#
# The sourcing script sets `here` (the bench folder) and calls bench_args with
# its own arguments; `pids` collects the servers started, for the cleanup. With server_cpus and
# client_cpus set (taskset lists), wrk_run keeps the server and wrk apart on
# those cores.

# The arguments of a wrk benchmark, [BUILD_DIR] [SECONDS]: sets build (default
# the checkout's build/), secs (default 10), conns (8) and threads (2).
bench_args() {
  build=$(cd "${1:-$here/../build}" && pwd)
  secs=${2:-10}
  conns=8
  threads=2
}

# Makes the scratch folder $work; at exit every server in $pids is stopped and
# the folder removed.
bench_work() {
  work=$(mktemp -d)
  pids=()
  # The servers' CPU, their children's included (a web server's workers,
  # the CGI programs it starts and reaps), is read from a cpuacct cgroup of
  # their own where one can be made (as root); else from /proc (cpu_ticks).
  cpu_group=/sys/fs/cgroup/cpuacct/qk_bench_$$
  mkdir "$cpu_group" 2>/dev/null || cpu_group=""
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
        rm -rf "$work"; [ -z "$cpu_group" ] || rmdir "$cpu_group" 2>/dev/null || true' EXIT
}

# The CPU time in nanoseconds of server $1 and its descendants.
cpu_ns() {
  if [ -n "${cpu_group:-}" ]; then
    cat "$cpu_group/cpuacct.usage"
  else
    echo $(($(cpu_ticks "$1") * 1000000000 / $(getconf CLK_TCK)))
  fi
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
# caches) for a second ($warmup seconds when set), runs wrk against /soap/QK_Marca (over $scheme, http
# unless set; $threads threads, $conns connections, $secs seconds) and stops
# it ($url_prefix, when set, goes before /soap/QK_Marca, also for the script
# as QK_PATH_PREFIX). Sets rps, p50, p99, non2xx (answers not 2xx), bad
# (answers the script found wrong), errors (wrk's socket errors) and cpu_us
# (the CPU per call of the server and its descendants). Runs in this shell
# (not in a command substitution) so that the servers it starts are ours to
# stop.
wrk_run() {
  local script=$1; shift
  local port; port=$(free_port)
  # Started from inside the servers' cgroup, so that all it starts is
  # counted; this shell goes back to its own group at once.
  local home_group=""
  if [ -n "${cpu_group:-}" ]; then
    home_group=/sys/fs/cgroup/cpuacct$(awk -F: '$2 ~ /cpuacct/ {print $3}' /proc/self/cgroup)
    echo $$ >"$cpu_group/cgroup.procs"
  fi
  "$@" "$port" 2>/dev/null &
  local pid=$!
  [ -z "$home_group" ] || echo $$ >"$home_group/cgroup.procs"
  pids+=("$pid")
  wait_port "$port"
  [ -n "${server_cpus:-}" ] && taskset -a -p -c "$server_cpus" "$pid" >/dev/null
  local pin=()
  [ -n "${client_cpus:-}" ] && pin=(taskset -c "$client_cpus")
  local url="${scheme:-http}://127.0.0.1:$port${url_prefix:-}/soap/QK_Marca"
  export QK_PATH_PREFIX=${url_prefix:-}
  "${pin[@]}" wrk -t"$threads" -c"$conns" -d"${warmup:-1}s" ${script:+-s "$script"} "$url" >/dev/null
  local t0; t0=$(cpu_ns "$pid")
  local out
  out=$("${pin[@]}" wrk -t"$threads" -c"$conns" -d"${secs}s" --latency ${script:+-s "$script"} "$url")
  local t1; t1=$(cpu_ns "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  bad=$(awk '/QK_BAD_RESPONSES/ {print $2}' <<<"$out")
  non2xx=$(awk '/Non-2xx/ {print $NF}' <<<"$out")
  errors=$(awk '/Socket errors/ {sub(/^ *Socket errors: */, ""); print}' <<<"$out")
  local requests; requests=$(awk '/requests in/ {print $1}' <<<"$out")
  cpu_us=$(awk -v t="$((t1 - t0))" -v n="$requests" 'BEGIN { printf "%.1f", n ? t / 1e3 / n : 0 }')
}

# measure LABEL SCRIPT COMMAND…: wrk_run, then one line of its figures.
measure() {
  local label=$1; shift
  wrk_run "$@"
  printf '%-28s %10.0f req/s  p99 %-9s %s%s\n' "$label" "$rps" "$p99" \
    "${bad:+bad responses: $bad}" "${non2xx:+, not 2xx: $non2xx}"
}
