# Shared by the scripts: install missing Debian packages, through sudo when not root.
# shellcheck shell=bash

triviast_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages the game needs to build and run.
build_packages=(build-essential cmake pkg-config libasound2-dev libncurses-dev)
# Packages the package check needs: cpack's dpkg-shlibdeps runs `file` on the game.
package_packages=(dpkg-dev file tmux man-db groff-base gzip)
# Packages the tests and benchmarks need besides.
# The sound tests start private sound servers: PulseAudio, and PipeWire with
# WirePlumber and its PulseAudio service on a D-Bus of their own; ALSA reaches them
# through the pulse plugin. (pipewire-alsa cannot be installed beside pulseaudio.)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux python3 man-db strace
               pulseaudio pulseaudio-utils libasound2-plugins pipewire pipewire-pulse wireplumber dbus
               screen xterm xvfb x11-apps xdotool xfonts-base locales
               "${package_packages[@]}")
# Packages scripts/fuzz needs besides: clang, and libFuzzer with the sanitizer
# runtimes (libclang-rt-dev names the default clang's on Debian 12 and 13).
fuzz_packages=(clang libclang-rt-dev)
# The second compiler of the build matrix.
matrix_packages=(clang)
# Packages the web build needs (Debian's Emscripten brings clang, lld, binaryen
# and node), and its tests besides: GoogleTest's sources to build for WebAssembly,
# headless Chromium with a monospace font of Latin, Greek and Cyrillic, and the
# DevTools protocol's client.
web_packages=(cmake make emscripten)
web_test_packages=(googletest chromium fonts-dejavu-core python3 python3-websocket)

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "need root or sudo to install ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs_count() { nproc 2>/dev/null || echo 2; }

# The configure options of every build the project's scripts make: warnings are
# errors here, and tests and benchmarks must be there.
strict_options=(-DTRIVIAST_WERROR=ON)
