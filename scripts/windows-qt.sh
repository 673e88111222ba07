#!/usr/bin/env bash
# Qt for Windows, static, built with MinGW-w64 from Debian's own qtbase source
# (with Debian's patches) and dxflib's source for the DXF writer. Both are kept
# in a cache folder outside the clone ($QUORVEL_CACHE, default
# /var/cache/quorvel) under a name keyed by everything that shapes them, and
# built again only when missing. Progress goes to stderr; stdout gets two
# lines: the Qt folder, then dxflib's source folder.
# scripts/windows-qt.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${QUORVEL_CACHE:-/var/cache/quorvel}"
toolchain="$root/cmake/mingw-w64.cmake"
qt_source=qt6-base
qt_source_version=6.4.2+dfsg-10

# One self-contained program: no OpenGL, D-Bus, ICU, network or SQL. Print
# support stays (reports are printed); Direct2D stays at its default, as
# turning it off breaks the link of this Qt version.
configure_flags=(
    -release -static -static-runtime -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-vulkan -no-icu
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion
    -no-feature-network -no-feature-sql -no-feature-concurrent -no-feature-xml
    -no-feature-tabletevent
)

say() { echo "windows-qt: $*" >&2; }
package_version() { dpkg-query -W -f='${Version}' "$1"; }

# apt-get source needs a deb-src line for the archive the deb lines name.
ensure_deb_src() {
    if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
        return
    fi
    local list=/etc/apt/sources.list.d/quorvel-deb-src.sources
    say "adding the archive's source lines ($list)"
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;/^#/!p' /etc/apt/sources.list.d/debian.sources >"$list"
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${list%.sources}.list"
    fi
    apt-get update >&2
}

# Downloads and unpacks a source package into $2 (its patches applied).
unpack_source() {
    local package="$1" target="$2" work
    work="$(mktemp -d "$cache/download.XXXXXX")"
    if ! (cd "$work" && apt-get source --download-only "$package" >&2 &&
        dpkg-source --no-check -x ./*.dsc unpacked >&2); then
        rm -rf "$work"
        return 1
    fi
    mv "$work/unpacked" "$target"
    rm -rf "$work"
}

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9  # one build at a time, whatever clone asks

# dxflib: the source of the Linux build's package.
dxflib_version="$(dpkg-query -W -f='${source:Version}' libdxflib-dev)"
dxflib="$cache/dxflib-$dxflib_version"
if [[ ! -f "$dxflib/src/dl_dxf.cpp" ]]; then
    ensure_deb_src
    rm -rf "$dxflib"
    unpack_source "dxflib=$dxflib_version" "$dxflib"
fi

key="$qt_source $qt_source_version
host Qt $(package_version qt6-base-dev)
MinGW $(package_version g++-mingw-w64-x86-64-posix)
configure ${configure_flags[*]}
toolchain $(sha256sum <"$toolchain")"
qt="$cache/qt-6.4.2-win64-static-$(printf '%s' "$key" | sha256sum | cut -c1-12)"

if [[ ! -f "$qt/quorvel-key" ]]; then
    ensure_deb_src
    rm -rf "$qt"
    work="$(mktemp -d "$cache/qt-build.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    say "building Qt for Windows into $qt (log: $work/build.log)"
    start=$SECONDS
    unpack_source "$qt_source=$qt_source_version" "$work/source"
    mkdir "$work/build"
    if ! (cd "$work/build" &&
        "$work/source/configure" -prefix "$qt" "${configure_flags[@]}" -- -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
        cmake --build . --parallel "$(nproc)" &&
        cmake --install .) >"$work/build.log" 2>&1; then
        tail -n 60 "$work/build.log" >&2
        say "the Qt build failed"
        exit 1
    fi
    printf '%s\n' "$key" >"$qt/quorvel-key"  # written last: the build is whole
    say "Qt built in $((SECONDS - start)) s"
fi

echo "$qt"
echo "$dxflib"
