#!/usr/bin/env bash
# QK_Marca.Pesquisar (one brand) under wrk at 8 connections, in one run:
# through one Apache httpd configuration as CGI (mod_cgid: a process and a
# database login per call) and as FastCGI (mod_fcgid: two processes that
# keep their sessions), and `serve` on its own with two threads. Calls per
# second and CPU per call (the server's whole process tree: Apache, its
# workers, the service's processes), with their ratios. Then the peak
# resident memory of a FastCGI process after a 10,000-product page
# (QK_Produto.PesquisarPaginacao), against its peak after small calls only.
#
#   bench/fastcgi_wrk.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
apache=/usr/sbin/apache2
modules=/usr/lib/apache2/modules
[ -x "$apache" ] && [ -f "$modules/mod_fcgid.so" ] ||
  { echo "needs apache2 and libapache2-mod-fcgid" >&2; exit 1; }

. "$here/wrk_common.sh"
bench_args "$@"
# FastCGI processes: one per connection, so that no call waits for one
# (mod_fcgid looks again for an idle process only after a second).
fcgi_processes=${QK_FCGI_PROCESSES:-$conns}
bench_work
chmod 0755 "$work"

# One demo ERP (10,000 products, for the long page) shared by a CGI copy and
# a FastCGI copy of the executable, each in its own folder with its start-up
# file, and by serve.
"$build/ecommerce_qk" demo-erp "$work/erp.db" --products 10000 --password bench-pass >/dev/null
for face in cgi fcgi serve; do
  mkdir "$work/$face"
  cp "$build/ecommerce_qk" "$work/$face/"
  startup_file "$work/$face" "sqlite:$work/erp.db"
done
mkdir "$work/apache" "$work/apache/fcgid"
user=""
if [ "$(id -u)" -eq 0 ]; then
  # Apache's children and the programs they start run as www-data.
  chown -R www-data:www-data "$work"
  user=$'User www-data\nGroup www-data'
fi

apache_conf() {  # PORT
  cat <<CONF
ServerRoot "$work/apache"
DefaultRuntimeDir "$work/apache"
PidFile "$work/apache/httpd.pid"
ErrorLog "$work/apache/error.log"
LogLevel error
Listen 127.0.0.1:$1
ServerName 127.0.0.1
$(for m in mpm_event authz_core alias cgid fcgid; do
    echo "LoadModule ${m}_module $modules/mod_$m.so"; done)
$user
StartServers 2
ServerLimit 2
ThreadsPerChild 16
MaxRequestWorkers 32
ScriptSock "$work/apache/cgid.sock"
FcgidIPCDir "$work/apache/fcgid"
FcgidProcessTableFile "$work/apache/fcgid_shm"
FcgidMaxProcessesPerClass $fcgi_processes
FcgidMinProcessesPerClass $fcgi_processes
ScriptAlias /cgi "$work/cgi/ecommerce_qk"
Alias /fcgi "$work/fcgi/ecommerce_qk"
<Directory "$work">
    Require all granted
</Directory>
<Directory "$work/fcgi">
    <Files "ecommerce_qk">
        SetHandler fcgid-script
        Options +ExecCGI
    </Files>
</Directory>
CONF
}
apache_run() {
  apache_conf "$1" >"$work/apache/httpd.conf"
  exec "$apache" -DFOREGROUND -f "$work/apache/httpd.conf"
}
serve() { exec "$work/serve/ecommerce_qk" serve --port "$1" --threads "$threads"; }

# Each face answers the benchmark's call with success before it is measured.
check_face() {  # PREFIX COMMAND…
  local prefix=$1; shift
  local port; port=$(free_port)
  "$@" "$port" 2>/dev/null &
  local pid=$!
  wait_port "$port"
  local answer
  answer=$(curl -s -H 'Content-Type: text/xml; charset=utf-8' \
    -H 'SOAPAction: "urn:uQKMarcaIntf-QK_Marca#Pesquisar"' \
    --data-binary '<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="urn:uQKMarcaIntf-QK_Marca"><SOAP-ENV:Body><ns1:Pesquisar><Codigo_Marca>1</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>' \
    "http://127.0.0.1:$port$prefix/soap/QK_Marca")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  grep -q '<Codigo>0</Codigo>' <<<"$answer" || { echo "$prefix: $answer" >&2; exit 1; }
}
check_face /cgi apache_run
check_face /fcgi apache_run
check_face "" serve

echo "wrk ${secs}s, $conns connections; FastCGI: $fcgi_processes processes; serve: $threads threads;" \
     "$(nproc) cores"
url_prefix=/cgi measure "Apache + CGI" "$here/marca_pesquisar.lua" apache_run
cgi=$rps cgi_cpu=$cpu_us
echo "  CPU per call ${cgi_cpu} us, p50 $p50"
# mod_fcgid starts its processes as calls find none idle, a few a second, and
# a call that finds none waits a second: warmed up until all are there.
warmup=5 url_prefix=/fcgi measure "Apache + FastCGI" "$here/marca_pesquisar.lua" apache_run
fcgi=$rps fcgi_cpu=$cpu_us
echo "  CPU per call ${fcgi_cpu} us, p50 $p50"
measure "serve" "$here/marca_pesquisar.lua" serve
serve_rps=$rps serve_cpu=$cpu_us
echo "  CPU per call ${serve_cpu} us, p50 $p50"
python3 - "$cgi" "$cgi_cpu" "$fcgi" "$fcgi_cpu" "$serve_rps" "$serve_cpu" <<'PY'
import sys
cgi, cgi_cpu, fcgi, fcgi_cpu, serve, serve_cpu = map(float, sys.argv[1:])
print(f"calls/s  FastCGI / CGI   {fcgi / cgi:7.1f}x   serve / FastCGI   {serve / fcgi:5.2f}x")
print(f"CPU/call CGI / FastCGI   {cgi_cpu / fcgi_cpu:7.1f}x   FastCGI / serve   {fcgi_cpu / serve_cpu:5.2f}x")
PY

# The long page through Apache + FastCGI: one process, its peak memory.
port=$(free_port)
apache_conf "$port" | sed "s/^FcgidMaxProcessesPerClass .*/FcgidMaxProcessesPerClass 1/;
  s/^FcgidMinProcessesPerClass .*/FcgidMinProcessesPerClass 1/" >"$work/apache/httpd.conf"
"$apache" -DFOREGROUND -f "$work/apache/httpd.conf" &
pids+=("$!")
wait_port "$port"
page() {  # DE ATE: the page's answer size in bytes
  curl -s -o "$work/page.xml" -w '%{size_download}' \
    -H 'Content-Type: text/xml; charset=utf-8' \
    -H 'SOAPAction: "urn:uQKProdutoIntf-QK_Produto#PesquisarPaginacao"' \
    --data-binary "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:uQKProdutoIntf-QK_Produto\"><SOAP-ENV:Body><ns1:PesquisarPaginacao><Codigo_Produto>0</Codigo_Produto><Descricao_Produto></Descricao_Produto><Codigo_Marca>0</Codigo_Marca><Codigo_Departamento>0</Codigo_Departamento><Codigo_Secao>0</Codigo_Secao><Codigo_Categoria>0</Codigo_Categoria><Codigo_SubCategoria>0</Codigo_SubCategoria><De>$1</De><Ate>$2</Ate><Somente_Produtos_Ativos>false</Somente_Produtos_Ativos></ns1:PesquisarPaginacao></SOAP-ENV:Body></SOAP-ENV:Envelope>" \
    "http://127.0.0.1:$port/fcgi/soap/QK_Produto"
}
fcgi_pid() { pgrep -f "^$work/fcgi/ecommerce_qk" | head -1; }
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
for _ in 1 2 3; do page 1 1 >/dev/null; done
pid=$(fcgi_pid)
small_kb=$(peak_kb "$pid")
bytes=$(page 1 10000)
grep -q '<Codigo[^>]*>0</Codigo>' "$work/page.xml" || { echo "the page failed" >&2; exit 1; }
[ "$(fcgi_pid)" = "$pid" ] || { echo "the FastCGI process changed" >&2; exit 1; }
page_kb=$(peak_kb "$pid")
printf 'FastCGI process peak memory: %s kB after one-product pages, %s kB after a 10,000-product page (%s kB answer)\n' \
  "$small_kb" "$page_kb" "$((bytes / 1024))"
