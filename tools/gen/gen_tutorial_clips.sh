#!/bin/sh
# Renders the video walkthrough's clips from the mock match (tutorial-clip-frames, built with the project) and
# encodes them with the ffmpeg program into VP9 WebM under assets/tutorial/clips/. Re-running rewrites them.
# Usage: tools/gen/gen_tutorial_clips.sh [BUILD_DIR]   (default build/release)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-"$ROOT/build/release"}
FRAMES="$BUILD/tools/gen/clips/tutorial-clip-frames"
OUT="$ROOT/assets/tutorial/clips"
FPS=15
[ -x "$FRAMES" ] || { echo "build the target tutorial-clip-frames first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "the ffmpeg program is needed (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for clip in attack answer clocks; do
  "$FRAMES" "$WORK/$clip" "$clip" "$FPS"
  # Constant quality, no audio, two passes are not worth it for clips this short.
  ffmpeg -loglevel error -y -framerate "$FPS" -i "$WORK/$clip/%04d.png" -c:v libvpx-vp9 -b:v 0 -crf 38 \
    -row-mt 1 -pix_fmt yuv420p -an "$OUT/$clip.webm"
  echo "wrote assets/tutorial/clips/$clip.webm ($(wc -c <"$OUT/$clip.webm") bytes)"
done
