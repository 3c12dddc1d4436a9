#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh and test.sh.
px920_packages=(
    g++ cmake make ninja-build pkg-config
    # lld links the test programs faster than ld
    lld
    qtbase5-dev qtbase5-dev-tools qttranslations5-l10n
    libusb-dev libudev-dev
    fonts-dejavu-core
    # tshark and capinfos read the trace tests' PCAP files back
    tshark
    # the start-size tests run the program under a real X server and window
    # manager; xprop and xwininfo read the frame as the manager drew it
    xvfb openbox x11-utils
)

px920_install_deps() {
    local missing=()
    local pkg
    for pkg in "${px920_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages: ${missing[*]}; run this script as root to install them." >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
