#!/usr/bin/env bash
# Installs every tool and library the build needs on Debian 12. Idempotent: does nothing when all are present.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ make cmake ninja-build pkg-config ccache git clang libclang-rt-14-dev
  # libraries
  nlohmann-json3-dev libboost1.81-dev libssl-dev ca-certificates libcurl4-openssl-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libraqm-dev libharfbuzz-dev libfribidi-dev libfreetype-dev libfontconfig-dev fonts-noto-core librsvg2-dev
  libsimdjson-dev libsqlite3-dev libspdlog-dev libfmt-dev libcli11-dev libtomlplusplus-dev libsodium-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # content generation and the question bank's checker
  sox libsox-fmt-mp3 python3
  # video: decoding clips in the client, encoding them in tools/gen
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
  # the Debian package: its dependencies, icons, manual pages and metadata checks, the clean-root check
  dpkg-dev fakeroot help2man librsvg2-bin desktop-file-utils appstream systemd debootstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
