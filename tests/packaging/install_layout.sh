#!/usr/bin/env bash
# usage: install_layout.sh BUILD_DIR WITH_LV2(0|1)
# Installs twice, for a user (prefix ~/.local) and under a system-like prefix, and checks that
# the bundles are where hosts look, that the programs run from there, that the desktop entry
# starts the installed application, and that uninstalling removes exactly what was installed.
set -euo pipefail
build=$1
with_lv2=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# Installing here rewrites the build's install manifest: the developer's own is put back.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$work/kept-manifest"
restore() {
    if [ -f "$work/kept-manifest" ]; then cp "$work/kept-manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need_file() { [ -f "$1" ] || fail "missing $1"; }
need_exe() { [ -x "$1" ] || fail "missing or not executable: $1"; }

check_layout() { # prefix vst3_dir lv2_dir
    local prefix=$1 vst3=$2 lv2=$3
    need_file "$vst3/Tavrin VELTO.vst3/Contents/x86_64-linux/Tavrin VELTO.so"
    if [ "$with_lv2" = 1 ]; then
        need_file "$lv2/Tavrin VELTO.lv2/manifest.ttl"
        need_file "$lv2/Tavrin VELTO.lv2/dsp.ttl"
        need_file "$lv2/Tavrin VELTO.lv2/libTavrin VELTO.so"
    fi
    need_exe "$prefix/bin/Tavrin VELTO"
    need_exe "$prefix/bin/velto-compose"
    need_file "$prefix/share/icons/hicolor/scalable/apps/tavrin-velto.svg"
    need_file "$prefix/share/icons/hicolor/256x256/apps/tavrin-velto.png"
    local desktop="$prefix/share/applications/tavrin-velto.desktop"
    need_file "$desktop"
    grep -qxF "Exec=\"$prefix/bin/Tavrin VELTO\"" "$desktop" || fail "desktop entry does not start $prefix/bin/Tavrin VELTO"
    grep -qxF "Icon=tavrin-velto" "$desktop" || fail "desktop entry names no icon"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
    fi
    # The installed composer works on its own.
    "$prefix/bin/velto-compose" --seed 5 --mid "$work/check.mid" >/dev/null || fail "installed velto-compose failed"
    need_file "$work/check.mid"
    rm -f "$work/check.mid"
}

# Per user: the prefix ~/.local sends the plug-ins to ~/.vst3 and ~/.lv2. Installing from
# another folder leaves nothing behind in it.
home="$work/home"
mkdir -p "$work/cwd"
(cd "$work/cwd" && HOME="$home" cmake --install "$build" --prefix "$home/.local" >/dev/null)
[ -z "$(ls -A "$work/cwd")" ] || fail "install wrote into the folder it was run from: $(ls -A "$work/cwd")"
check_layout "$home/.local" "$home/.vst3" "$home/.lv2"
[ ! -e "$home/.local/lib/vst3" ] || fail "per-user install also wrote ~/.local/lib/vst3"

# Reinstalling replaces a bundle whole: a file left in it by an older build goes.
touch "$home/.vst3/Tavrin VELTO.vst3/Contents/stale-file"
HOME="$home" cmake --install "$build" --prefix "$home/.local" >/dev/null
[ ! -e "$home/.vst3/Tavrin VELTO.vst3/Contents/stale-file" ] || fail "reinstall kept a stale file in the bundle"

# The manifest lists the bundles themselves; uninstalling leaves no file behind, and files of
# other programs in the same folders stay.
uninstall_check() { # root of everything installed, bundle folders...
    local root=$1
    shift
    for bundle in "$@"; do
        grep -qxF "$bundle" "$manifest" || fail "the install manifest does not list $bundle"
    done
    mkdir -p "$root/bin" && touch "$root/bin/other-program"
    cmake -DMANIFEST="$manifest" -P "$source_dir/packaging/uninstall-velto.cmake" >/dev/null
    local left
    left=$(find "$root" -not -type d -not -name other-program)
    [ -z "$left" ] || fail "uninstall left: $left"
    for bundle in "$@"; do
        [ ! -e "$bundle" ] || fail "uninstall left the bundle $bundle"
    done
    [ -e "$root/bin/other-program" ] || fail "uninstall removed another program's file"
}
bundles=("$home/.vst3/Tavrin VELTO.vst3")
[ "$with_lv2" = 1 ] && bundles+=("$home/.lv2/Tavrin VELTO.lv2")
uninstall_check "$home" "${bundles[@]}"

# Any other prefix: everything below it, nothing in the home folder.
sys="$work/usr"
HOME="$home/elsewhere" cmake --install "$build" --prefix "$sys" >/dev/null
check_layout "$sys" "$sys/lib/vst3" "$sys/lib/lv2"
[ ! -e "$home/elsewhere" ] || fail "a system-like install wrote into the home folder"
bundles=("$sys/lib/vst3/Tavrin VELTO.vst3")
[ "$with_lv2" = 1 ] && bundles+=("$sys/lib/lv2/Tavrin VELTO.lv2")
uninstall_check "$sys" "${bundles[@]}"
echo "install layout ok"
