#!/usr/bin/env bash
# Cross-builds the Windows x64 executable with Debian's mingw-w64:
#   build-windows/ecommerce_qk.exe       the service, statically linked
#   build-windows/tests/unit_tests.exe   the unit tests (run under Wine by CTest)
#   build-windows/tests/oci_sqlite/oci.dll  the test Oracle client library
# The libraries it links are built for Windows from Debian's source packages
# into build-windows/deps/ (sources in build-windows/deps-src/), once: a later
# run finds them there. Only Debian packages are installed; nothing else is
# downloaded.
#
#   --deps-only   stop once the dependencies are built
#   BUILD_WINDOWS_DIR=...  another build folder (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD_WINDOWS_DIR:-build-windows}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
DEPS=$BUILD/deps
SRC=$BUILD/deps-src
TRIPLET=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${QK_JOBS:-$(nproc)}
DEPS_ONLY=0
[[ "${1:-}" == --deps-only ]] && DEPS_ONLY=1

step() { echo "== windows [$SECONDS s]: $*"; }

# --- Debian packages --------------------------------------------------------
PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 tcl
          zip dpkg-dev cmake ninja-build pkg-config ccache make icoutils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
if ((${#missing[@]})); then
  step "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# --- Dependencies for Windows -----------------------------------------------
# Source packages come from the mirror and suites the machine already uses:
# a deb-src twin of each stanza of debian.sources.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/debian-src.sources
  [[ -f $list ]] && return
  local main=/etc/apt/sources.list.d/debian.sources
  [[ -f $main ]] || { echo "no $main to take the mirror from" >&2; exit 1; }
  step "adding deb-src entries ($list)"
  grep -v '^#' "$main" | sed 's/^Types:.*/Types: deb-src/' | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
}

# Unpacks a Debian source package into deps-src/ once; prints its folder.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n1)
  if [[ -z $dir ]]; then
    ensure_deb_src
    (cd "$SRC" && apt-get source -qq "$pkg" >"$SRC/$pkg.fetch.log" 2>&1) ||
      { cat "$SRC/$pkg.fetch.log" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n1)
  fi
  echo "$dir"
}

# Runs a build step with its output in a log, shown only when it fails.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "failed: see $log" >&2; exit 1; }
}

# The feature options of Debian's own libsqlite3 that the code may rely on
# (JSON, math functions, column metadata, the variable limit, ...), so that the
# embedded ERP behaves as on Linux.
SQLITE_OPTIONS=(-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4
  -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
  -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_MATH_FUNCTIONS
  -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1
  -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK
  -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_DEFAULT_RECURSIVE_TRIGGERS=1
  -DSQLITE_TEMP_STORE=1 -DSQLITE_MAX_DEFAULT_PAGE_SIZE=32768)

# Writes deps/lib/pkgconfig/NAME.pc for a static library built here:
# write_pc NAME TITLE DESCRIPTION VERSION LIBS.
write_pc() {
  cat >"$DEPS/lib/pkgconfig/$1.pc" <<EOF
prefix=$DEPS
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $3 (static, for Windows)
Version: $4
Libs: -L\${libdir} $5
Cflags: -I\${includedir}
EOF
}

build_sqlite() {
  local dir
  dir=$(source_dir sqlite3)
  step "SQLite (amalgamation of $(basename "$dir"))"
  local work=$SRC/sqlite3-build
  rm -rf "$work" && mkdir -p "$work"
  # The amalgamation is generated on this machine (tclsh); the options are
  # given at configure time too, as the parser depends on some of them.
  (cd "$work" &&
    logged "$work/configure.log" "$dir/configure" --disable-tcl \
      CFLAGS="-O2 ${SQLITE_OPTIONS[*]}" &&
    logged "$work/amalgamation.log" make sqlite3.c &&
    logged "$work/compile.log" $TRIPLET-gcc-posix -O2 -fno-strict-aliasing \
      "${SQLITE_OPTIONS[@]}" -c sqlite3.c -o sqlite3.o &&
    rm -f "$DEPS/lib/libsqlite3.a" &&
    $TRIPLET-ar rcs "$DEPS/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$DEPS/include/")
  local version
  version=$(cat "$dir/VERSION")
  write_pc sqlite3 SQLite "SQL database engine" "$version" "-lsqlite3"
}

cmake_dep() {
  local name=$1 dir=$2
  shift 2
  local work=$SRC/$name-build
  rm -rf "$work"
  logged "$SRC/$name.configure.log" cmake -S "$dir" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQK_WINDOWS_DEPS="$DEPS" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
  logged "$SRC/$name.build.log" cmake --build "$work" -j "$JOBS"
  logged "$SRC/$name.install.log" cmake --install "$work"
}

build_pugixml() {
  local dir
  dir=$(source_dir pugixml)
  step "pugixml ($(basename "$dir"))"
  cmake_dep pugixml "$dir" -DPUGIXML_BUILD_TESTS=OFF
}

build_googletest() {
  local dir
  dir=$(source_dir googletest)
  step "GoogleTest ($(basename "$dir"))"
  cmake_dep googletest "$dir" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_libmicrohttpd() {
  local dir
  dir=$(source_dir libmicrohttpd)
  # "auto" picks Windows threads for a Windows host (forcing "w32" skips the
  # check that finds them).
  step "libmicrohttpd ($(basename "$dir"), Windows threads, no HTTPS)"
  local work=$SRC/libmicrohttpd-build
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" &&
    logged "$work/configure.log" "$dir/configure" --host=$TRIPLET \
      CC=$TRIPLET-gcc-posix --prefix="$DEPS" --enable-static --disable-shared \
      --disable-https --with-threads=auto --disable-doc --disable-examples \
      --disable-curl --without-gnutls --disable-nls &&
    logged "$work/build.log" make -j "$JOBS" -C src/microhttpd &&
    logged "$work/install.log" make -C src/microhttpd install &&
    logged "$work/install-include.log" make -C src/include install &&
    cp libmicrohttpd.pc "$DEPS/lib/pkgconfig/")
  # Static use on Windows needs the socket library too.
  sed -i 's/^Libs: \(.*\)$/Libs: \1 -lws2_32/' "$DEPS/lib/pkgconfig/libmicrohttpd.pc"
}

build_cli11() {
  local dir
  dir=$(source_dir cli11)
  step "CLI11 ($(basename "$dir"), headers)"
  rm -rf "$DEPS/include/CLI"
  cp -r "$dir/include/CLI" "$DEPS/include/"
}

build_libfcgi() {
  local dir
  dir=$(source_dir libfcgi)
  step "libfcgi ($(basename "$dir"), static)"
  local work=$SRC/libfcgi-build f
  rm -rf "$work" && mkdir -p "$work/include"
  # Without configure, as the library's own Windows makefile builds it: its
  # Windows configuration header as fcgi_config.h. os_win32.c takes the
  # named pipe IIS hands over as standard input.
  cp "$dir"/include/*.h "$work/include/"
  cp "$dir/include/fcgi_config_x86.h" "$work/include/fcgi_config.h"
  for f in fcgiapp os_win32; do
    logged "$work/$f.log" $TRIPLET-gcc-posix -O2 -w -I"$work/include" \
      -c "$dir/libfcgi/$f.c" -o "$work/$f.o"
  done
  rm -f "$DEPS/lib/libfcgi.a"
  $TRIPLET-ar rcs "$DEPS/lib/libfcgi.a" "$work/fcgiapp.o" "$work/os_win32.o"
  cp "$work/include/fcgiapp.h" "$DEPS/include/"
  write_pc fcgi fcgi "FastCGI application library" "$(basename "$dir" | sed 's/^libfcgi-//')" \
    "-lfcgi -lws2_32"
}

mkdir -p "$SRC" "$DEPS/include" "$DEPS/lib/pkgconfig"
for dep in sqlite pugixml libmicrohttpd googletest cli11 libfcgi; do
  if [[ ! -f $DEPS/.built-$dep ]]; then
    "build_$dep"
    touch "$DEPS/.built-$dep"
  fi
done
touch "$BUILD/DEPS_READY"
step "dependencies ready in $DEPS"
((DEPS_ONLY)) && exit 0

# --- The project ------------------------------------------------------------
# Paths under the checkout are hashed relative to it: a clone elsewhere (CI's)
# reuses what this machine compiled before.
export CCACHE_BASEDIR=$ROOT
# Compiled in batches (a unity build): about half the time of file by file
# (183 s against 336 s on two cores). Each file compiling on its own is the
# Linux builds' check; the Windows-only files stand alone (CMakeLists.txt).
step "configuring $BUILD"
logged "$BUILD/configure.log" cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQK_WINDOWS_DEPS="$DEPS" \
  -DCMAKE_BUILD_TYPE=Release -DQK_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_UNITY_BUILD=ON
step "building ecommerce_qk.exe, unit_tests.exe and oci.dll"
cmake --build "$BUILD" -j "$JOBS"

EXE=$BUILD/ecommerce_qk.exe
step "$EXE: $(stat -c %s "$EXE") bytes; DLLs it imports:"
$TRIPLET-objdump -p "$EXE" | grep 'DLL Name' | sed 's/^[[:space:]]*/  /'
# Only Windows' own DLLs may be needed beside the executable.
if $TRIPLET-objdump -p "$EXE" | grep 'DLL Name' | grep -qiv \
    -e 'KERNEL32\.dll' -e 'msvcrt\.dll' -e 'WS2_32\.dll' -e 'bcrypt\.dll' \
    -e 'ADVAPI32\.dll' -e 'USER32\.dll' -e 'SHELL32\.dll' -e 'ole32\.dll' \
    -e 'api-ms-win-' -e 'IPHLPAPI\.DLL' -e 'SHLWAPI\.dll' -e 'ntdll\.dll' \
    -e 'USERENV\.dll' -e 'CRYPT32\.dll' -e 'mswsock\.dll'; then
  echo "error: the executable needs a DLL that Windows does not ship" >&2
  exit 1
fi

# The version information as Windows shows it (the InternalName and
# FileVersion are what the service names itself to the database).
version_info=$(wrestool -x --raw --type=16 "$EXE" | strings -el | paste -sd'|')
step "version information: $version_info"
for want in "InternalName|ecommerce_qk" "OriginalFilename|ecommerce_qk.exe" \
            "FileVersion|$(sed -n 's/^project(ecommerce_qk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)|"; do
  [[ "|$version_info|" == *"|$want"* ]] || { echo "error: no $want in the version information" >&2; exit 1; }
done

if [[ -f deploy/iis/package.sh ]]; then
  step "packaging (deploy/iis/package.sh)"
  bash deploy/iis/package.sh "$BUILD"
fi
step "done"
