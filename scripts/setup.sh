#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the
# comma-decimal locale the tests also run under. As root it installs what is
# missing; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config      # toolchain
    libgtest-dev libbenchmark-dev         # unit tests, benchmarks
    clang libclang-rt-14-dev              # fuzzing
    locales                               # pt_BR.UTF-8 for the locale runs
    qt6-base-dev fonts-liberation2        # the window, and the font that stands in for MS Sans Serif
    libpoppler-cpp-dev                    # the text of PDF memorials
    zlib1g-dev libz-mingw-w64-dev         # inflating ODT memorials, here and in the Windows build
    poppler-utils unzip                   # independent readers of the PDF and ODT reports, for the tests
    fonts-crosextra-carlito               # drawn for Calibri, the history document's font
    xvfb xauth imagemagick                # real windows and screenshots
    libdxflib-dev python3-ezdxf           # DXF, and an independent reader of it for the tests
    g++-mingw-w64-x86-64-posix googletest # the Windows build of the Qt-free libraries and their tests
    wine64 wine                           # running those tests
)
test_locale=pt_BR.UTF-8

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing locale $test_locale. Generate it with:" >&2
        echo "  sudo localedef -i pt_BR -f UTF-8 $test_locale" >&2
        exit 1
    fi
    localedef -i pt_BR -f UTF-8 "$test_locale"
fi
