#!/usr/bin/env bash
# Dependencies of the Windows (x86_64) build, cross-compiled with Debian's MinGW-w64 and
# run under wine: Tcl and Tk 8.6.13 and ICU 72.1 from Debian's source packages, tkdnd 2.9.4
# from third_party/ in this repository. Each is built once into a cache outside the clone,
#   ${WINDOWS_DEPS_CACHE:-/var/cache/music-data-editor/windows-deps}/<name>-<version>/,
# and reused while its stamp file says it was completely installed by the same recipe.
#
# Sourced (by the Windows build):
#   source scripts/windows-deps.sh
#   windows_deps_build               # installs packages, builds what is missing, sets WIN_*
#   windows_deps_stage DIR           # DLLs and script libraries beside a program in DIR
#   windows_deps_wine PROGRAM.exe …  # runs it under wine (on Xvfb when there is no display)
#   windows_deps_wine_session_start  # before ctest runs tests under wine; then …_stop
#   windows_deps_japanese_locale     # generates ja_JP.UTF-8 where missing, for wine
# Run directly:
#   bash scripts/windows-deps.sh         # the same as windows_deps_build, then prints WIN_*
#   bash scripts/windows-deps.sh smoke   # and builds and runs scripts/windows-smoke
#
# Needs root (apt-get) on Debian 12. Build steps run in a child bash with -e, so a failure
# stops that step whatever the caller's shell options; its log stays in the cache's logs/.

WINDOWS_DEPS_SCRIPT="$(readlink -f "${BASH_SOURCE[0]}")"
WINDOWS_DEPS_ROOT="$(dirname "$(dirname "$WINDOWS_DEPS_SCRIPT")")"
WINDOWS_DEPS_CACHE="${WINDOWS_DEPS_CACHE:-/var/cache/music-data-editor/windows-deps}"
WINDOWS_DEPS_THIRD_PARTY="$WINDOWS_DEPS_ROOT/third_party"

WIN_HOST=x86_64-w64-mingw32
WIN_CC=$WIN_HOST-gcc-posix
WIN_CXX=$WIN_HOST-g++-posix
WIN_TCL_VERSION=8.6.13
WIN_ICU_VERSION=72.1
WIN_TKDND_VERSION=2.9.4
WIN_TOOLCHAIN_FILE="$WINDOWS_DEPS_ROOT/cmake/mingw-w64-x86_64.cmake"
# Debian's wine64 puts its loader and server outside PATH.
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
WIN_WINEPREFIX="${WIN_WINEPREFIX:-$WINDOWS_DEPS_CACHE/wine-prefix}"

# Bump a recipe number when its build changes, so that caches made before are redone.
_WINDOWS_DEPS_RECIPE_tcl=1
_WINDOWS_DEPS_RECIPE_tk=1
_WINDOWS_DEPS_RECIPE_icu=1
_WINDOWS_DEPS_RECIPE_tkdnd=1
_WINDOWS_DEPS_RECIPE_wineprefix=2
# Wine runs in the locale of a Japanese user (scripts/test-windows, scripts/bench-windows),
# and the wine prefix is created in it.
WIN_WINE_LOCALE=ja_JP.UTF-8

WINDOWS_DEPS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine64 xvfb xauth dpkg-dev zip
    # Source builds: native tclsh for Tcl's and Tk's install scripts, a native compiler
    # and Python for ICU's configure, CMake for the smoke test.
    make gcc g++ tcl8.6 python3 cmake
    # The editor's cross build (scripts/build-windows): Ninja and googletest's sources;
    # its tests (scripts/test-windows): keystrokes, screenshots, Japanese fonts and the
    # Japanese locale for wine, and Tk with tkdnd to drag a file onto the editor.
    ninja-build googletest xdotool imagemagick fonts-noto-cjk locales tk8.6 tkdnd
)

# windows_deps_prefix NAME: cache folder of tcl, tk, icu or tkdnd.
windows_deps_prefix() {
    case "$1" in
        tcl) echo "$WINDOWS_DEPS_CACHE/tcl-$WIN_TCL_VERSION" ;;
        tk) echo "$WINDOWS_DEPS_CACHE/tk-$WIN_TCL_VERSION" ;;
        icu) echo "$WINDOWS_DEPS_CACHE/icu-$WIN_ICU_VERSION" ;;
        tkdnd) echo "$WINDOWS_DEPS_CACHE/tkdnd-$WIN_TKDND_VERSION" ;;
        *) echo "windows-deps: unknown dependency '$1'" >&2; return 1 ;;
    esac
}

_windows_deps_stamp_text() {
    local version_var="WIN_${1^^}_VERSION" recipe_var="_WINDOWS_DEPS_RECIPE_$1"
    [ "$1" = tk ] && version_var=WIN_TCL_VERSION
    echo "$1 ${!version_var} recipe ${!recipe_var} $WIN_HOST"
}

# windows_deps_is_built NAME: true when NAME's cache holds a complete install.
windows_deps_is_built() {
    local prefix
    prefix="$(windows_deps_prefix "$1")" || return 1
    [ "$(cat "$prefix/.windows-deps-stamp" 2>/dev/null)" = "$(_windows_deps_stamp_text "$1")" ]
}

windows_deps_install_packages() {
    local missing=() installed p
    # dpkg-query fails when it knows some name not at all; what it prints still counts.
    installed=" $({ dpkg-query -W -f='${Package}:${Status}\n' "${WINDOWS_DEPS_PACKAGES[@]}" 2>/dev/null || true; } |
                  sed -n 's/:install ok installed$//p' | tr '\n' ' ') "
    for p in "${WINDOWS_DEPS_PACKAGES[@]}"; do
        [[ "$installed" == *" $p "* ]] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "windows-deps: installing ${missing[*]}"
    apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# windows_deps_japanese_locale: generates the locale ja_JP.UTF-8 unless the system has
# it. Wine takes its language, its code page (932) and its fonts' fallbacks from the
# locale, and without the locale it cannot start a program from a folder with a Japanese
# name (c0000135).
windows_deps_japanese_locale() {
    if locale -a 2>/dev/null | grep -qixE 'ja_JP\.utf-?8'; then return 0; fi
    echo "windows-deps: generating the locale ja_JP.UTF-8 (/etc/locale.gen)"
    if grep -qE '^[#[:space:]]*ja_JP\.UTF-8[[:space:]]+UTF-8' /etc/locale.gen 2>/dev/null; then
        sed -i -E 's/^[#[:space:]]*(ja_JP\.UTF-8[[:space:]]+UTF-8)/\1/' /etc/locale.gen || return 1
    else
        echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen || return 1
    fi
    locale-gen
}

# Adds deb-src entries for the archives the machine already uses (each deb stanza of the
# deb822 files, or each deb line of the one-line format), unless some exist.
windows_deps_enable_sources() {
    local list=/etc/apt/sources.list.d/music-data-editor-deb-src.sources
    if grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
        return 0
    fi
    echo "windows-deps: adding $list"
    local f
    {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            # deb822: each paragraph whose Types has "deb", as the same with deb-src.
            awk 'BEGIN { RS = ""; FS = "\n" }
                 {
                     out = ""; keep = 0
                     for (i = 1; i <= NF; i++) {
                         line = $i
                         if (line ~ /^Types:/) {
                             n = split(substr(line, 7), types, /[ \t]+/)
                             for (j = 1; j <= n; j++) if (types[j] == "deb") keep = 1
                             line = "Types: deb-src"
                         }
                         out = out line "\n"
                     }
                     if (keep) printf "%s\n", out
                 }' "$f"
        done
    } > "$list.tmp" || return 1
    # One-line format: each "deb ..." line as "deb-src ...".
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$f" ]; then sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"; fi
    done > "${list%.sources}.list.tmp"
    if [ -s "${list%.sources}.list.tmp" ]; then
        mv "${list%.sources}.list.tmp" "${list%.sources}.list" || return 1
    else
        rm -f "${list%.sources}.list.tmp"
    fi
    if [ -s "$list.tmp" ]; then mv "$list.tmp" "$list" || return 1; else rm -f "$list.tmp"; fi
    apt-get update -q
}

# windows_deps_build: everything, then the WIN_* variables. Fast when all is cached.
windows_deps_build() {
    windows_deps_install_packages || return 1
    local name need=()
    for name in tcl tk icu tkdnd; do
        windows_deps_is_built "$name" || need+=("$name")
    done
    if [ ${#need[@]} -gt 0 ]; then
        windows_deps_enable_sources || return 1
        mkdir -p "$WINDOWS_DEPS_CACHE/logs" || return 1
        for name in "${need[@]}"; do
            bash "$WINDOWS_DEPS_SCRIPT" __step "$name" || return 1
        done
    fi
    windows_deps_export
}

# windows_deps_export: sets the variables for the built dependencies.
#   WIN_TCL_PREFIX, WIN_TK_PREFIX, WIN_ICU_PREFIX, WIN_TKDND_PREFIX  install prefixes
#   WIN_TKDND_DIR        the tkdnd package folder (lib/tkdnd2.9.4)
#   WIN_DEPS_PREFIXES    "tcl;tk;icu" prefixes, for -DWINDOWS_DEPS_PREFIXES
#   WIN_TOOLCHAIN_FILE   cmake/mingw-w64-x86_64.cmake
#   WINE, WINESERVER     wine's 64-bit loader and server; WIN_WINEPREFIX the wine prefix
windows_deps_export() {
    WIN_TCL_PREFIX="$(windows_deps_prefix tcl)"
    WIN_TK_PREFIX="$(windows_deps_prefix tk)"
    WIN_ICU_PREFIX="$(windows_deps_prefix icu)"
    WIN_TKDND_PREFIX="$(windows_deps_prefix tkdnd)"
    WIN_TKDND_DIR="$WIN_TKDND_PREFIX/lib/tkdnd$WIN_TKDND_VERSION"
    WIN_DEPS_PREFIXES="$WIN_TCL_PREFIX;$WIN_TK_PREFIX;$WIN_ICU_PREFIX"
    export WIN_TCL_PREFIX WIN_TK_PREFIX WIN_ICU_PREFIX WIN_TKDND_PREFIX WIN_TKDND_DIR \
        WIN_DEPS_PREFIXES WIN_TOOLCHAIN_FILE WINE WINESERVER WIN_WINEPREFIX
}

# windows_deps_stage DIR: puts what a program in DIR needs at run time beside it:
#   DIR/tcl86.dll DIR/tk86.dll DIR/lib/{tcl8.6,tcl8,tk8.6,tkdnd2.9.4} DIR/licenses/
# The program must set tcl_library to DIR/lib/tcl8.6 before Tcl_Init (Tcl itself looks in
# the folder above the one holding tcl86.dll); Tk and tkdnd are then found by themselves.
windows_deps_stage() {
    local dir="$1"
    [ -n "$dir" ] || { echo "usage: windows_deps_stage DIR" >&2; return 1; }
    windows_deps_export
    mkdir -p "$dir/lib" "$dir/licenses" || return 1
    cp "$WIN_TCL_PREFIX/bin/tcl86.dll" "$WIN_TK_PREFIX/bin/tk86.dll" "$dir/" || return 1
    rm -rf "$dir/lib/tcl8.6" "$dir/lib/tcl8" "$dir/lib/tk8.6" "$dir/lib/tkdnd$WIN_TKDND_VERSION"
    cp -r "$WIN_TCL_PREFIX/lib/tcl8.6" "$WIN_TCL_PREFIX/lib/tcl8" "$WIN_TK_PREFIX/lib/tk8.6" \
        "$WIN_TKDND_DIR" "$dir/lib/" || return 1
    cp "$WIN_TCL_PREFIX"/share/licenses/* "$WIN_TK_PREFIX"/share/licenses/* \
        "$WIN_ICU_PREFIX"/share/licenses/* "$WIN_TKDND_PREFIX"/share/licenses/* "$dir/licenses/" || return 1
    cp /usr/share/doc/mingw-w64-common/copyright "$dir/licenses/mingw-w64.txt"
}

# windows_deps_wine_prefix: creates the wine prefix once (about 10 s to a minute), in the
# Japanese locale, and makes it again when its stamp names another recipe (prefixes made
# before had an empty stamp). Wine writes the window fonts (messages, menus, captions) into
# a new prefix from the locale of that moment and keeps them: a prefix created in another
# locale gives Tk 8-point fonts, not the 9 points of a Japanese system, in every later
# run, the Japanese ones too, and so the editor a layout with every row a pixel lower.
windows_deps_wine_prefix() {
    local stamp="wine-prefix $WIN_WINE_LOCALE recipe $_WINDOWS_DEPS_RECIPE_wineprefix"
    [ "$(cat "$WIN_WINEPREFIX/.windows-deps-stamp" 2>/dev/null)" = "$stamp" ] && return 0
    windows_deps_japanese_locale || return 1
    mkdir -p "$(dirname "$WIN_WINEPREFIX")" || return 1
    # Under the lock of the wine sessions: none may use the prefix while it is made again.
    (
        if ! flock -w 3600 9; then
            echo "windows-deps: $WIN_WINEPREFIX.lock stayed taken for an hour" >&2
            exit 1
        fi
        [ "$(cat "$WIN_WINEPREFIX/.windows-deps-stamp" 2>/dev/null)" = "$stamp" ] && exit 0
        echo "windows-deps: creating the wine prefix $WIN_WINEPREFIX ($WIN_WINE_LOCALE)"
        rm -rf "$WIN_WINEPREFIX" || exit 1
        # No Mono or Gecko: Debian ships neither, and wine would offer to download them.
        # shellcheck disable=SC2016 # expanded by sh -c
        LANG=$WIN_WINE_LOCALE LC_ALL=$WIN_WINE_LOCALE WINEPREFIX="$WIN_WINEPREFIX" WINEDEBUG=-all \
            WINEDLLOVERRIDES="mscoree,mshtml=" \
            xvfb-run -a sh -c '"$1" wineboot --init && "$2" -w' sh "$WINE" "$WINESERVER" 9>&- || exit 1
        [ -f "$WIN_WINEPREFIX/system.reg" ] && echo "$stamp" > "$WIN_WINEPREFIX/.windows-deps-stamp"
    ) 9> "$WIN_WINEPREFIX.lock"
}

# windows_deps_wine PROGRAM [ARGS...]: runs a Windows program under wine64 and returns its
# exit status once it and wine's helpers are gone. Without DISPLAY it runs on a fresh
# Xvfb. Wine maps / to drive Z:, so Unix paths of the build machine stay reachable.
windows_deps_wine() {
    windows_deps_wine_prefix || return 1
    if [ -n "${_WINDOWS_DEPS_WINE_SESSION:-}" ]; then
        "$WINE" "$@"
        return
    fi
    # shellcheck disable=SC2016 # expanded by sh -c
    local run='"$WINE" "$@"; status=$?; "$WINESERVER" -w; exit $status'
    local env=(env WINE="$WINE" WINESERVER="$WINESERVER" WINEPREFIX="$WIN_WINEPREFIX"
               WINEDEBUG="${WINEDEBUG:--all}")
    if [ -n "${DISPLAY:-}" ]; then
        "${env[@]}" sh -c "$run" sh "$@"
    else
        "${env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "$run" sh "$@"
    fi
}

# windows_deps_wine_session_start: before running many Windows programs from one shell,
# such as ctest with the toolchain's CMAKE_CROSSCOMPILING_EMULATOR (wine64). Exports
# WINEPREFIX and WINEDEBUG, starts a persistent wineserver and wine's background services
# (services.exe, explorer.exe, ...) with their output elsewhere: started by the first test
# instead, they would hold its output pipe open, and ctest and gtest_discover_tests would
# wait on it until they time out. Tk programs need a display: call it inside xvfb-run.
# windows_deps_wine_session_stop ends the server and everything it runs.
#
# One session at a time per prefix: a second one (another clone's tests on the same
# machine) waits for the lock, and then for a server that someone started without it.
windows_deps_wine_session_start() {
    windows_deps_wine_prefix || return 1
    export WINEPREFIX="$WIN_WINEPREFIX" WINEDEBUG="${WINEDEBUG:--all}"
    exec {_WINDOWS_DEPS_WINE_LOCK}> "$WIN_WINEPREFIX.lock" || return 1
    if ! flock -n "$_WINDOWS_DEPS_WINE_LOCK"; then
        echo "windows-deps: waiting for another wine session on $WIN_WINEPREFIX" >&2
        if ! flock -w 3600 "$_WINDOWS_DEPS_WINE_LOCK"; then
            echo "windows-deps: $WIN_WINEPREFIX.lock stayed taken for an hour" >&2
            exec {_WINDOWS_DEPS_WINE_LOCK}>&-
            return 1
        fi
    fi
    "$WINESERVER" -w 2> /dev/null
    # The server and the services outlive this call: they must not hold the lock.
    if ! "$WINESERVER" -p {_WINDOWS_DEPS_WINE_LOCK}>&- ||
        ! "$WINE" cmd /c exit < /dev/null > /dev/null 2>&1 {_WINDOWS_DEPS_WINE_LOCK}>&-; then
        echo "windows-deps: cannot start a wine session on $WIN_WINEPREFIX" >&2
        exec {_WINDOWS_DEPS_WINE_LOCK}>&-
        return 1
    fi
    _WINDOWS_DEPS_WINE_SESSION=1
}

windows_deps_wine_session_stop() {
    [ -n "${_WINDOWS_DEPS_WINE_SESSION:-}" ] || return 0
    "$WINESERVER" -k 2> /dev/null
    "$WINESERVER" -w 2> /dev/null
    exec {_WINDOWS_DEPS_WINE_LOCK}>&-
    _WINDOWS_DEPS_WINE_SESSION=
}

# windows_deps_smoke_test: builds scripts/windows-smoke with the toolchain file, stages it
# with windows_deps_stage and runs it under wine; prints its report.
windows_deps_smoke_test() {
    windows_deps_build || return 1
    local work status=0
    work="$(mktemp -d "${TMPDIR:-/tmp}/windows-smoke.XXXXXX")" || return 1
    cmake -S "$WINDOWS_DEPS_ROOT/scripts/windows-smoke" -B "$work/build" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN_FILE" \
        -DWINDOWS_DEPS_PREFIXES="$WIN_DEPS_PREFIXES" > "$work/cmake.log" &&
        cmake --build "$work/build" -j 2 > "$work/build.log" || status=$?
    if [ $status -ne 0 ]; then
        cat "$work/cmake.log" "$work/build.log" >&2
    else
        mkdir -p "$work/package" &&
            cp "$work/build/smoke.exe" "$work/package/" &&
            windows_deps_stage "$work/package" &&
            windows_deps_wine "$work/package/smoke.exe"
        status=$?
        cat "$work/package/smoke-result.txt" 2>/dev/null || echo "windows-deps: no smoke report" >&2
        echo "smoke test exit status: $status"
    fi
    rm -rf "$work"
    return $status
}

# ---- Build steps: run as `bash windows-deps.sh __step NAME`, with -e in force. ----

_windows_deps_fetch_source() {  # PACKAGE UPSTREAM-VERSION: extracts it here, prints its folder
    apt-get source -q "$1" >&2 || return 1
    local dir
    dir="$(find . -maxdepth 1 -type d -name "$1-$2*" | head -n 1)"
    [ -n "$dir" ] || { echo "windows-deps: apt-get source $1 did not give version $2" >&2; return 1; }
    readlink -f "$dir"
}

_windows_deps_license() {  # PREFIX FILE NAME
    mkdir -p "$1/share/licenses"
    cp "$2" "$1/share/licenses/$3"
}

_windows_deps_step_tcl() {
    local prefix="$1" src
    src="$(_windows_deps_fetch_source tcl8.6 "$WIN_TCL_VERSION")"
    mkdir build
    cd build
    CC=$WIN_CC "$src/win/configure" --host=$WIN_HOST --enable-64bit --enable-threads \
        --enable-shared --prefix="$prefix"
    # Link zlib's sources into tcl86.dll rather than shipping the prebuilt zlib1.dll.
    # shellcheck disable=SC2016 # make variables
    sed -i -e 's|^\(TCL_OBJS = .*\)$|\1 ${ZLIB_OBJS}|' \
        -e "s| \$(shell \$(CYGPATH) '\${ZLIB_DIR_NATIVE}/win64/libz.dll.a')||" Makefile
    if ! grep -q '^TCL_OBJS = .*ZLIB_OBJS' Makefile || grep -q '^LIBS.*libz.dll.a' Makefile; then
        echo "windows-deps: Tcl's Makefile no longer looks as expected for zlib" >&2
        return 1
    fi
    # TCL_EXE: a native tclsh runs the install scripts of a cross build.
    nice -n 10 make -j2 TCL_EXE=tclsh8.6
    make install TCL_EXE=tclsh8.6
    rm -f "$prefix/bin/zlib1.dll"
    if $WIN_HOST-objdump -p "$prefix/bin/tcl86.dll" | grep -qi 'DLL Name: zlib1.dll'; then
        echo "windows-deps: tcl86.dll still needs zlib1.dll" >&2
        return 1
    fi
    _windows_deps_license "$prefix" "$src/license.terms" tcl.txt
}

_windows_deps_step_tk() {
    local prefix="$1" tcl_prefix tcl_src src
    tcl_prefix="$(windows_deps_prefix tcl)"
    if ! windows_deps_is_built tcl; then
        echo "windows-deps: Tcl is not built" >&2
        return 1
    fi
    tcl_src="$(_windows_deps_fetch_source tcl8.6 "$WIN_TCL_VERSION")"
    src="$(_windows_deps_fetch_source tk8.6 "$WIN_TCL_VERSION")"
    # Tk reads tclConfig.sh and compiles against Tcl's sources and libraries: give it the
    # installed one, pointed at a fresh copy of the sources.
    mkdir tclconfig
    sed "s|^TCL_SRC_DIR=.*|TCL_SRC_DIR='$tcl_src'|" "$tcl_prefix/lib/tclConfig.sh" > tclconfig/tclConfig.sh
    ln -s "$tcl_prefix/lib/libtcl86.dll.a" "$tcl_prefix/lib/libtclstub86.a" tclconfig/
    mkdir build
    cd build
    CC=$WIN_CC "$src/win/configure" --host=$WIN_HOST --enable-64bit --enable-threads \
        --enable-shared --with-tcl="$(readlink -f ../tclconfig)" --prefix="$prefix"
    nice -n 10 make -j2 TCL_EXE=tclsh8.6
    make install TCL_EXE=tclsh8.6
    rm -rf "$prefix/lib/tk8.6/demos"
    _windows_deps_license "$prefix" "$src/license.terms" tk.txt
}

_windows_deps_step_icu() {
    local prefix="$1" src
    src="$(_windows_deps_fetch_source icu "$WIN_ICU_VERSION")"
    # Only ICU's common library (icuuc) and the stub data library are built: the character
    # properties and case mapping the editor uses are compiled into icuuc, so no data file
    # and no ICU tools are needed. The cross configure still wants a configured native
    # tree for its icucross files; nothing of it is compiled.
    mkdir native
    cd native
    "$src/source/configure" --disable-extras --disable-samples --disable-tests \
        --disable-layoutex --disable-icuio
    make config/icucross.mk config/icucross.inc
    cd ..
    mkdir build
    cd build
    CC=$WIN_CC CXX=$WIN_CXX "$src/source/configure" --host=$WIN_HOST \
        --with-cross-build="$(readlink -f ../native)" --prefix="$prefix" \
        --enable-static --disable-shared --with-data-packaging=archive \
        --disable-extras --disable-samples --disable-tests --disable-layoutex \
        --disable-icuio --disable-tools
    mkdir -p lib bin
    nice -n 10 make -j2 -C stubdata
    nice -n 10 make -j2 -C common
    make -C stubdata install
    make -C common install
    # ICU names its MinGW static libraries libsicu*.a; CMake's FindICU looks for icuuc and
    # icudt, so give them those names too.
    ln -s libsicuuc.a "$prefix/lib/libicuuc.a"
    ln -s libsicudt.a "$prefix/lib/libicudt.a"
    _windows_deps_license "$prefix" "$src/LICENSE" icu.txt
}

_windows_deps_step_tkdnd() {
    local prefix="$1" tcl_prefix tk_prefix src pkg
    tcl_prefix="$(windows_deps_prefix tcl)"
    tk_prefix="$(windows_deps_prefix tk)"
    if ! windows_deps_is_built tcl || ! windows_deps_is_built tk; then
        echo "windows-deps: Tcl and Tk are not built" >&2
        return 1
    fi
    # A copy, so that the build's leftovers never land in the clone.
    cp -r "$WINDOWS_DEPS_THIRD_PARTY/tkdnd-$WIN_TKDND_VERSION" .
    src="$(readlink -f "tkdnd-$WIN_TKDND_VERSION")"
    # TkDND_OleDND.cpp includes "Strsafe.h"; MinGW-w64 has it as strsafe.h.
    mkdir include
    echo '#include <strsafe.h>' > include/Strsafe.h
    local flags=(-O2 -DNDEBUG -DUSE_TCL_STUBS -DUSE_TK_STUBS -DUNICODE -D_UNICODE
                 -DSTRSAFE_NO_DEPRECATE "-DPACKAGE_NAME=\"tkdnd\""
                 "-DPACKAGE_VERSION=\"$WIN_TKDND_VERSION\""
                 -Iinclude "-I$src/generic" "-I$src/win"
                 "-I$tcl_prefix/include" "-I$tk_prefix/include")
    $WIN_CXX "${flags[@]}" -c "$src/win/TkDND_OleDND.cpp" -o TkDND_OleDND.o
    $WIN_CC "${flags[@]}" -c "$src/generic/TkDND_Cursors.c" -o TkDND_Cursors.o
    # The DLL name is the one TEA would give (tkdnd294.dll); pkgIndex.tcl names it and
    # tkdnd.tcl loads it with the init function Tkdnd_Init. Static runtimes: it needs no
    # libstdc++/libgcc/libwinpthread DLL.
    local lib="tkdnd${WIN_TKDND_VERSION//./}.dll"
    pkg="$prefix/lib/tkdnd$WIN_TKDND_VERSION"
    mkdir -p "$pkg"
    $WIN_CXX -shared -s -static -static-libgcc -static-libstdc++ -o "$pkg/$lib" \
        TkDND_OleDND.o TkDND_Cursors.o "$tk_prefix/lib/libtkstub86.a" "$tcl_prefix/lib/libtclstub86.a" \
        -lole32 -loleaut32 -luuid -lshell32 -lgdi32 -luser32
    if $WIN_HOST-objdump -p "$pkg/$lib" | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread|tcl|tk)'; then
        echo "windows-deps: $lib depends on a DLL it should not" >&2
        return 1
    fi
    sed -e "s/@PACKAGE_VERSION@/$WIN_TKDND_VERSION/g" -e "s/@PKG_LIB_FILE@/$lib/g" \
        -e 's/@PACKAGE_NAME@/tkdnd/g' "$src/pkgIndex.tcl.in" > "$pkg/pkgIndex.tcl"
    cp "$src"/library/*.tcl "$pkg/"
    _windows_deps_license "$prefix" "$src/license.terms" tkdnd.txt
}

_windows_deps_step() {
    local name="$1" prefix log started status
    prefix="$(windows_deps_prefix "$name")"
    mkdir -p "$WINDOWS_DEPS_CACHE/logs"
    # One build at a time per cache; whoever waited finds the stamp and stops.
    exec 9> "$WINDOWS_DEPS_CACHE/.lock"
    flock 9
    windows_deps_is_built "$name" && return 0
    log="$WINDOWS_DEPS_CACHE/logs/$(basename "$prefix").log"
    _WINDOWS_DEPS_WORK="$(mktemp -d "${TMPDIR:-/tmp}/windows-deps-$name.XXXXXX")"
    trap 'rm -rf "$_WINDOWS_DEPS_WORK"' EXIT
    echo "windows-deps: building $(basename "$prefix") (log: $log)"
    started=$SECONDS
    rm -rf "$prefix"
    # Not in a condition: there bash would ignore -e inside the step.
    set +e
    (
        set -e
        cd "$_WINDOWS_DEPS_WORK"
        set -x
        "_windows_deps_step_$name" "$prefix"
    ) > "$log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        tail -n 30 "$log" >&2
        echo "windows-deps: building $name failed; the whole log is $log" >&2
        return 1
    fi
    _windows_deps_stamp_text "$name" > "$prefix/.windows-deps-stamp"
    echo "windows-deps: built $(basename "$prefix") in $((SECONDS - started)) s"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    shopt -s inherit_errexit
    case "${1:-}" in
        __step)
            _windows_deps_step "$2"
            ;;
        smoke)
            windows_deps_smoke_test
            ;;
        "")
            windows_deps_build
            for v in WIN_TCL_PREFIX WIN_TK_PREFIX WIN_ICU_PREFIX WIN_TKDND_PREFIX WIN_TKDND_DIR \
                     WIN_DEPS_PREFIXES WIN_TOOLCHAIN_FILE WINE WINESERVER WIN_WINEPREFIX; do
                echo "$v=${!v}"
            done
            ;;
        *)
            echo "usage: bash scripts/windows-deps.sh [smoke]" >&2
            exit 2
            ;;
    esac
fi
