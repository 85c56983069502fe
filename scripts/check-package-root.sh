#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root (debootstrap, minbase) with nothing but `apt install
# ./tarkamon_….deb`, then checks that the client draws its loading screen headless from the installed assets and
# that the backend answers --version. Needs root and Debian's mirrors; takes a few minutes, so it is not a CTest test.
#   scripts/check-package-root.sh [PACKAGE.deb] [ROOT_DIR]
# Defaults: build/release/tarkamon_*_<arch>.deb (`make package`) and /var/tmp/tarkamon-bookworm-root (made anew).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "check-package-root: FAILED: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || fail "debootstrap is missing (scripts/install-deps.sh)"

arch=$(dpkg --print-architecture)
deb=${1:-$(ls -t build/release/tarkamon_*_"$arch".deb 2>/dev/null | head -1)}
[ -n "$deb" ] && [ -f "$deb" ] || fail "no package: run make package, or name the .deb"
root=${2:-/var/tmp/tarkamon-bookworm-root}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
case "$root" in /|/usr|/var|/tmp|"") fail "refusing to use '$root' as the root" ;; esac

echo "== fresh Debian 12 root in $root from $mirror"
if mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc"; fi
rm -rf "$root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >/tmp/check-package-root.debootstrap.log 2>&1 ||
  { tail -20 /tmp/check-package-root.debootstrap.log; fail "debootstrap"; }
mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

echo "== apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb")" >/tmp/check-package-root.apt.log 2>&1 ||
  { tail -30 /tmp/check-package-root.apt.log; fail "apt install"; }
grep -E '^(Setting up|Unpacking) tarkamon' /tmp/check-package-root.apt.log || true
echo "packages in the root: $(in_root dpkg-query -W -f='.\n' | wc -l)"

echo "== tarkamon-server --version"
in_root tarkamon-server --version || fail "tarkamon-server --version"
echo "== tarkamon --version"
in_root tarkamon --version || fail "tarkamon --version"

echo "== tarkamon --headless --frames 30 --screenshot out.png"
in_root sh -c 'cd /root && tarkamon --headless --frames 30 --screenshot out.png' >/tmp/check-package-root.client.log 2>&1 ||
  { tail -30 /tmp/check-package-root.client.log; fail "the client"; }
log="$root/root/.local/state/tarkamon/tarkamon.log"
[ -f "$log" ] || fail "no log at ~/.local/state/tarkamon/tarkamon.log"
grep -F "starting; data in" "$log"
grep -qF "assets in '/usr/share/tarkamon'" "$log" || fail "the client did not read /usr/share/tarkamon"
grep -F "First frame of scene 'Loading' drawn" "$log" || fail "the loading screen was not drawn"
grep -E " (error|warning) " "$log" || echo "(no errors or warnings in the log)"
png="$root/root/out.png"
[ -s "$png" ] || fail "no screenshot"
python3 - "$png" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
assert d[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", d[16:24])
print(f"out.png: {w}x{h}, {len(d)} bytes")
PY
cp "$png" build/release/package-root-out.png 2>/dev/null && echo "copied to build/release/package-root-out.png"
[ -z "$(ls "$root/etc/systemd/system/multi-user.target.wants/" 2>/dev/null | grep tarkamon)" ] ||
  fail "the service was enabled"
echo "check-package-root: PASSED"
