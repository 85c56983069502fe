#!/bin/sh
# Generates the game's sound clips and music loops with sox into assets/Assets/Sounds (small mono mp3 files).
# Run by hand from anywhere: tools/gen/gen_sounds.sh. Needs sox with mp3 support (libsox-fmt-mp3).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/assets/Assets/Sounds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

rate=22050
enc="-C 32"

# clip NAME SOX-EFFECTS...: one synthesised effect.
clip() {
  name=$1
  shift
  sox -n -r $rate -c 1 "$tmp/$name.wav" "$@"
  sox "$tmp/$name.wav" $enc "$out/$name.mp3" norm -3
}

# tune NAME SECONDS-PER-NOTE NOTE...: notes one after another (pluck), joined into one file.
tune() {
  name=$1
  len=$2
  shift 2
  i=0
  parts=""
  for note in "$@"; do
    if [ "$note" = "-" ]; then
      sox -n -r $rate -c 1 "$tmp/$name-$i.wav" trim 0 "$len"
    else
      sox -n -r $rate -c 1 "$tmp/$name-$i.wav" synth "$len" pluck "$note" fade 0 "$len" 0.05
    fi
    parts="$parts $tmp/$name-$i.wav"
    i=$((i + 1))
  done
  # shellcheck disable=SC2086
  sox $parts "$tmp/$name.wav"
  sox "$tmp/$name.wav" $enc "$out/$name.mp3" norm -3
}

clip SFX_Button synth 0.08 sine 880 fade 0 0.08 0.05
clip SFX_UIopen synth 0.25 sine 400-900 fade 0 0.25 0.1
clip SFX_CorrectAnswer synth 0.35 sine 660-1320 fade 0 0.35 0.15
clip SFX_error synth 0.3 square 180-120 fade 0 0.3 0.1 vol 0.5
clip SFX_middle_time synth 0.4 sine 520 tremolo 12 80 fade 0 0.4 0.1
clip SFX_clocktick synth 0.05 square 1600 fade 0 0.05 0.03 vol 0.4
clip SFX_Nexturn synth 0.3 triangle 500-700 fade 0 0.3 0.1
clip SFX_StartWar_2 synth 0.8 sawtooth 110-220 tremolo 6 60 fade 0 0.8 0.3 vol 0.6
clip SFX_Cloud synth 1.2 pinknoise fade 0.3 1.2 0.5 lowpass 900 vol 0.5
clip SFX_war synth 1.0 brownnoise tremolo 9 70 fade 0 1.0 0.3 vol 0.6
clip SFX_Lose synth 0.9 sine 440-220 fade 0 0.9 0.3
clip SFX_FoundMatch_4 synth 0.5 sine 700-1400 tremolo 10 40 fade 0 0.5 0.2
clip SFX_battle synth 0.6 sawtooth 220-330 fade 0 0.6 0.2 vol 0.5
clip SFX_OpenRewaed synth 0.5 pinknoise highpass 2000 fade 0 0.5 0.3 vol 0.6
clip SFX_GoReward synth 0.45 sine 800-1600 fade 0 0.45 0.2
clip SFX_Gold_4 synth 0.3 sine 1800 tremolo 20 60 fade 0 0.3 0.2
clip SFX_Ruby synth 0.3 sine 2200-2600 fade 0 0.3 0.2
clip SFX_RubberBand synth 0.25 sine 300-150 fade 0 0.25 0.1
clip SFX_Click_1 synth 0.04 square 1200 fade 0 0.04 0.03 vol 0.5
clip SFX_Click_2 synth 0.05 triangle 1000 fade 0 0.05 0.03
clip SFX_ball synth 0.12 sine 250-120 fade 0 0.12 0.08
tune SFX_Victory_2 0.15 C5 E5 G5 C6

tune Music_Menu 0.25 C4 E4 G4 E4 A3 C4 E4 C4 F3 A3 C4 A3 G3 B3 D4 B3 C4 E4 G4 E4 A3 C4 E4 C4 F3 A3 C4 A3 G3 B3 D4 -
tune Music_Match 0.2 A3 A3 C4 A3 D4 A3 E4 D4 A3 A3 C4 A3 G4 E4 D4 C4 A3 A3 C4 A3 D4 A3 E4 D4 F4 E4 D4 C4 B3 C4 A3 -

ls -l "$out"
