# Shared by scripts/run, scripts/test and scripts/bench: installs the Debian packages
# the project needs (only when some are missing) and builds it in Release.

PACKAGES=(g++ cmake ninja-build tcl-dev tk-dev tkdnd libicu-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-noto-cjk fonts-symbola imagemagick xdotool python3)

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
