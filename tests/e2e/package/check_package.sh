#!/usr/bin/env bash
# Builds the Debian package from the release build into a scratch directory and checks what it holds: its control
# fields (the computed library dependencies among them), every file the install rules promise, the assets complete,
# no service enabled, and the unpacked programs running from the package's own tree.
#   check_package.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 source=$2 work=$3 version=$4
arch=$(dpkg --print-architecture)
fail() { echo "check_package: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work"
# The screenshots come from the tour, which is not part of `all`; this is a no-op when they are current.
cmake --build "$build" --target packaging_screenshots >"$work/screenshots.log" 2>&1 || { cat "$work/screenshots.log"; fail "the screenshots could not be drawn"; }
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }

deb="$work/out/tarkamon_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }

# --- control fields ---------------------------------------------------------------------------------------------------
info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarkamon ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
# Only dpkg-shlibdeps writes versioned library packages; the fonts are named by hand.
for dep in 'libc6 (>=' 'libstdc++6 (>=' 'libsdl2-2.0-0 (>=' 'libsqlite3-0 (>=' 'libssl3 (>=' 'libfontconfig1 (>=' \
           'libavcodec59 (>=' fonts-noto-core; do
  grep -qF "$dep" <<<"$depends" || fail "Depends lacks '$dep': $depends"
done
grep -q '^ Description: two-player quiz game' <<<"$info" || fail "no description in: $info"
# No maintainer script: nothing enables or starts the service on installation.
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$members" = "control md5sums " ] || fail "control members: $members"

# --- contents -----------------------------------------------------------------------------------------------------------
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | sort >"$work/contents.txt"
expect=(
  /usr/bin/tarkamon /usr/bin/tarkamon-server /usr/bin/tarkamon-load
  /usr/share/applications/tarkamon.desktop
  /usr/share/metainfo/org.tarkamon.Tarkamon.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/tarkamon.svg
  /usr/share/icons/hicolor/48x48/apps/tarkamon.png /usr/share/icons/hicolor/128x128/apps/tarkamon.png
  /usr/share/icons/hicolor/256x256/apps/tarkamon.png /usr/share/icons/hicolor/512x512/apps/tarkamon.png
  /usr/share/man/man6/tarkamon.6.gz /usr/share/man/man6/tarkamon-server.6.gz
  /usr/lib/systemd/system/tarkamon-server.service
  /usr/share/tarkamon/screenshots/Game_match.png /usr/share/tarkamon/screenshots/Game_preview_question.png
  /usr/share/tarkamon/screenshots/Menu_page2_home.png
)
for f in "${expect[@]}"; do grep -qxF "$f" "$work/contents.txt" || fail "the package lacks $f"; done
# Every asset of the source tree, nothing left behind.
(cd "$source/assets" && find . -type f | sed 's|^\.|/usr/share/tarkamon|' | sort) >"$work/assets.txt"
missing=$(comm -23 "$work/assets.txt" "$work/contents.txt")
[ -z "$missing" ] || fail "assets missing from the package: $missing"
outside=$(grep -v -e '^/usr$' -e '^/usr/' "$work/contents.txt" | grep -v '^/$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
grep -q 'wants' "$work/contents.txt" && fail "the package enables a unit: $(grep wants "$work/contents.txt")"

# --- the unpacked tree works on its own ---------------------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/tarkamon" --version)" = "tarkamon $version" ] || fail "tarkamon --version: $("$root/usr/bin/tarkamon" --version)"
[ "$("$root/usr/bin/tarkamon-server" --version)" = "tarkamon-server $version" ] || fail "tarkamon-server --version"
readelf -S "$root/usr/bin/tarkamon" | grep -q '\.symtab' && fail "the client is not stripped"
for size in 48 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/tarkamon.png"
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
zcat "$root/usr/share/man/man6/tarkamon.6.gz" | grep -qF -- '\-\-tour' || fail "tarkamon(6) does not list --tour"
zcat "$root/usr/share/man/man6/tarkamon-server.6.gz" | grep -qF -- '\-\-code\-key\-file' || fail "tarkamon-server(6) lacks --code-key-file"

# The client run from the unpacked tree reads the package's assets, not the source tree's, and draws Loading.
data="$work/data"
env -u TARKAMON_ASSETS_DIR TARKAMON_DATA_DIR="$data" TARKAMON_CONFIG_DIR="$work/config" \
  "$root/usr/bin/tarkamon" --headless --frames 30 --screenshot "$work/out.png" >"$work/client.log" 2>&1 ||
  { cat "$work/client.log"; fail "the unpacked client failed"; }
grep -qF "assets in '$root/usr/share/tarkamon'" "$data/tarkamon.log" || fail "assets not from the package: $(grep 'starting' "$data/tarkamon.log")"
grep -qF "First frame of scene 'Loading' drawn" "$data/tarkamon.log" || fail "the loading screen was not drawn"
[ -s "$work/out.png" ] || fail "no screenshot"

# The unit as installed, with its program where the unpacked tree has it; any warning fails.
sed "s|/usr/bin/tarkamon-server|$root/usr/bin/tarkamon-server|" "$root/usr/lib/systemd/system/tarkamon-server.service" \
  >"$work/tarkamon-server.service"
verify=$(systemd-analyze verify --man=no "$work/tarkamon-server.service" 2>&1) || fail "systemd-analyze verify: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"
echo "check_package: $(basename "$deb") holds $(wc -l <"$work/contents.txt") paths; Depends: $depends"
