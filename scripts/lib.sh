# Shared by the scripts: install missing Debian packages, through sudo when not root.
# shellcheck shell=bash

triviast_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Packages the game needs to build and run.
build_packages=(build-essential cmake pkg-config libasound2-dev libncurses-dev)
# Packages the package check needs: what debian/control's Build-Depends names
# (apt-get build-dep ./ installs the same), lintian, the validators of the desktop
# entry and the metainfo, libfaketime for the build under another clock; the game is
# played in tmux by the end-to-end tests' driver (Python).
package_packages=(dpkg-dev debhelper cmake pkg-config libasound2-dev libncurses-dev lintian
                  desktop-file-utils appstream libfaketime tmux python3 man-db groff-base gzip)
# Packages the tests and benchmarks need besides.
# The sound tests start private sound servers: PulseAudio, and PipeWire with
# WirePlumber and its PulseAudio service on a D-Bus of their own; ALSA reaches them
# through the pulse plugin, and PipeWire also through pipewire-alsa's own, which
# cannot be installed beside pulseaudio: unpack_pipewire_alsa below gets it.
# dash is the job-control shell of the background start's test: it keeps no terminal
# settings of its own, which bash's readline would put back over a fault.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux python3 man-db strace dash
               pulseaudio pulseaudio-utils libasound2-plugins pipewire pipewire-pulse wireplumber dbus
               screen xterm xvfb x11-apps xdotool xfonts-base locales
               "${package_packages[@]}")
# Packages scripts/fuzz needs besides: clang, and libFuzzer with the sanitizer
# runtimes (libclang-rt-dev names the default clang's on Debian 12 and 13).
fuzz_packages=(clang libclang-rt-dev)
# The second compiler of the build matrix.
matrix_packages=(clang)
# Packages the web build needs (Debian's Emscripten brings clang, lld, binaryen
# and node; terser compresses the page's scripts), and its tests besides:
# GoogleTest's sources to build for WebAssembly, headless Chromium with a
# monospace font of Latin, Greek and Cyrillic, and the DevTools protocol's client.
# Chromium's sandbox for a user who cannot make user namespaces (in a chroot, or
# where the kernel forbids them) is chromium-sandbox.
web_packages=(cmake make emscripten node-terser)
web_test_packages=(googletest chromium chromium-sandbox fonts-dejavu-core python3 python3-websocket)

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
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
        echo "need root or sudo to install ${missing[*]}" >&2
        return 1
    fi
    update_package_lists
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A command as root: itself when root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        command -v sudo >/dev/null || { echo "need root or sudo for: $*" >&2; return 1; }
        sudo "$@"
    fi
}

update_package_lists() { as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq; }

# pipewire-alsa's ALSA plugins for the sound server tests, of exactly the installed
# PipeWire's version, unpacked into BUILD/pipewire-alsa (the package itself
# conflicts with pulseaudio, so it is never installed). Nothing to do where
# pipewire-alsa is installed: the tests take the system's plugin then.
unpack_pipewire_alsa() {
    local build="${1:?unpack_pipewire_alsa: which build folder?}" version folder
    dpkg-query -W -f='${Status}' pipewire-alsa 2>/dev/null | grep -q 'install ok installed' && return 0
    version="$(dpkg-query -W -f='${Version}' pipewire 2>/dev/null)" || version=""
    if [ -z "$version" ]; then
        echo "unpack_pipewire_alsa: pipewire is not installed, so its ALSA plugin cannot be matched to it" >&2
        return 1
    fi
    folder="$build/pipewire-alsa"
    [ "$(cat "$folder/version" 2>/dev/null)" = "$version" ] && return 0
    rm -rf "$folder"
    mkdir -p "$folder"
    # apt's download user may not write here; the download itself needs no root.
    # Lists older than the installed version are brought up to date once.
    local download=(apt-get download -q -o APT::Sandbox::User="$(id -un)" "pipewire-alsa=$version")
    if ! (cd "$folder" && "${download[@]}" >/dev/null 2>&1) &&
       ! { update_package_lists && (cd "$folder" && "${download[@]}" >/dev/null); }; then
        echo "unpack_pipewire_alsa: cannot download pipewire-alsa $version (the version of the installed" \
             "pipewire) with apt-get; the sound server tests through pipewire-alsa need it" >&2
        return 1
    fi
    dpkg-deb -x "$folder"/pipewire-alsa_*.deb "$folder"
    rm -f "$folder"/pipewire-alsa_*.deb
    echo "$version" >"$folder/version"
}

jobs_count() { nproc 2>/dev/null || echo 2; }

# Every build of the scripts is a configure preset of CMakePresets.json, with a
# folder of its own: configures it (quietly) and builds it, the preset's own
# targets or those given after its name. Two scripts that build the same folder
# do so with the same options.
configure_and_build() {
    local preset="$1"
    shift
    cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" -j "$(jobs_count)" --target "$@"
    else
        cmake --build --preset "$preset" -j "$(jobs_count)"
    fi
}
