# Shared by scripts/run, scripts/test, scripts/bench and scripts/fuzz: installs the Debian
# packages the project needs (only when some are missing), builds it in Release, and
# builds the checked tests (sanitizers and fuzz targets, with Clang). Each build also
# builds tkdnd 2.9.4 from third_party/ into its lib/, where the program finds it (Debian's
# tkdnd 2.6 takes no drop on the editor's window).

# clang and libclang-rt-14-dev give the sanitizers and libFuzzer; llvm-14 gives
# llvm-symbolizer, which puts file names and lines into their reports. tk-dev brings
# wish, the file drop test's drag source; openbox draws the title bar in the window
# title's test.
PACKAGES=(g++ cmake ninja-build tcl-dev tk-dev libicu-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-noto-cjk fonts-symbola imagemagick xdotool python3 openbox
          clang libclang-rt-14-dev llvm-14)

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build [targets...]: configures build/ once and builds the given targets (all by default).
build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    if [ $# -eq 0 ]; then
        cmake --build build
    else
        cmake --build build --target "$@"
    fi
}

# build_checked [seconds]: configures build-sanitize/ with Clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz targets, each of which then runs `seconds`
# (10 by default) as a test, and builds the unit tests, the GUI tests and the fuzz targets.
build_checked() {
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
          -DEDITOR_SANITIZE=ON -DEDITOR_FUZZ=ON -DEDITOR_FUZZ_SECONDS="${1:-10}" > /dev/null
    cmake --build build-sanitize --target checked_tests
}
