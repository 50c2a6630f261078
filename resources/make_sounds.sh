#!/usr/bin/env bash
# Makes Korvinta's own built-in sounds into resources/data: soft bell chimes
# synthesised with sox, the two ringtones encoded with lame. The results are
# committed, so neither tool is a build dependency; re-run after a change here.
#   DefaultWorkEndRingtone.mp3  MPEG-1 Layer III, 64 kbit/s, 44.1 kHz, joint stereo, ~30 s
#   DefaultRestEndRingtone.mp3  MPEG-2 Layer III, 32 kbit/s, 24 kHz, mono, ~6 s
#   PhaseStartSound.wav         PCM 8 kHz, 16-bit, mono, ~0.52 s
#   ConfirmSound.wav            PCM 22.05 kHz, 8-bit, mono, ~0.26 s
#   EntrySound.wav              PCM 44.1 kHz, 16-bit, stereo, ~2.1 s
set -euo pipefail
cd "$(dirname "$0")"
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install $tool)" >&2; exit 1; }
done
out=data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox=(sox -R -V1)  # repeatable: the same script gives the same bytes

# Note frequencies (equal temperament, A4 = 440 Hz).
C5=523.25 D5=587.33 E5=659.26 G5=783.99 A5=880.00 C6=1046.50 E6=1318.51

# bell RATE FREQ SECONDS OUT: a struck-bell tone; higher partials die sooner.
bell() {
  local rate=$1 f=$2 len=$3 o=$4 i=0 ratio amp share
  local parts=()
  for spec in "1 0.60 1.0" "2 0.22 0.6" "3 0.08 0.35" "4.2 0.03 0.2"; do
    read -r ratio amp share <<<"$spec"
    local pf pl
    pf=$(awk -v f="$f" -v r="$ratio" 'BEGIN { printf "%.2f", f * r }')
    pl=$(awk -v l="$len" -v s="$share" 'BEGIN { printf "%.3f", l * s }')
    # Partials above the band limit are left out.
    awk -v pf="$pf" -v rate="$rate" 'BEGIN { exit !(pf < rate * 0.45) }' || continue
    "${sox[@]}" -n -r "$rate" -c 1 -b 16 "$o.p$i.wav" \
      synth "$pl" sine "$pf" vol "$amp" fade l 0.008 "$pl" "$(awk -v l="$pl" 'BEGIN { print l - 0.008 }')" pad 0 "$(awk -v l="$len" -v p="$pl" 'BEGIN { print l - p }')"
    parts+=("$o.p$i.wav")
    i=$((i + 1))
  done
  if [ ${#parts[@]} -eq 1 ]; then cp "${parts[0]}" "$o"; else "${sox[@]}" -m -v 1 "${parts[@]}" "$o"; fi
}

# melody RATE OUT SECONDS RING "START:FREQ[:LEFT:RIGHT]" ...: notes struck at
# their start times, each ringing RING seconds, mixed into a stereo or mono
# piece SECONDS long (mono when no note gives LEFT:RIGHT gains).
melody() {
  local rate=$1 o=$2 total=$3 ring=$4
  shift 4
  local files=() n=0 stereo=0
  for note in "$@"; do [[ $note == *:*:*:* ]] && stereo=1; done
  for note in "$@"; do
    IFS=: read -r start f left right <<<"$note"
    bell "$rate" "$f" "$ring" "$tmp/n$n.wav"
    if [ $stereo -eq 1 ]; then
      "${sox[@]}" "$tmp/n$n.wav" -c 2 "$tmp/s$n.wav" remix "1v${left:-0.8}" "1v${right:-0.8}" pad "$start"
    else
      "${sox[@]}" "$tmp/n$n.wav" "$tmp/s$n.wav" pad "$start"
    fi
    files+=("$tmp/s$n.wav")
    n=$((n + 1))
  done
  if [ ${#files[@]} -gt 1 ]; then
    local args=(-m)
    for f in "${files[@]}"; do args+=(-v 1 "$f"); done
    "${sox[@]}" "${args[@]}" "$o.raw.wav" trim 0 "$total" pad 0 "$total" trim 0 "$total"
  else
    "${sox[@]}" "${files[0]}" "$o.raw.wav" pad 0 "$total" trim 0 "$total"
  fi
  "${sox[@]}" "$o.raw.wav" "$o" gain -n -3
}

# Work end: eight phrases of a music-box figure on the pentatonic scale,
# moving gently between the speakers, fading out over the last seconds.
phrases=(
  "$E5 $G5 $A5 $G5 $E5 $D5 $C5"
  "$C5 $E5 $G5 $C6 $A5 $G5 $E5"
  "$D5 $E5 $G5 $A5 $C6 $A5 $G5"
  "$G5 $E5 $D5 $C5 $D5 $E5 $C5"
)
notes=()
for p in 0 1 2 3 4 5 6 7; do
  read -ra fs <<<"${phrases[$((p % 4))]}"
  for k in "${!fs[@]}"; do
    start=$(awk -v p="$p" -v k="$k" 'BEGIN { printf "%.3f", p * 3.75 + k * 0.34 }')
    left=$(awk -v k="$k" 'BEGIN { printf "%.2f", 0.95 - k * 0.07 }')
    right=$(awk -v k="$k" 'BEGIN { printf "%.2f", 0.55 + k * 0.07 }')
    notes+=("$start:${fs[$k]}:$left:$right")
  done
done
melody 44100 "$tmp/work.wav" 30 2.6 "${notes[@]}"
"${sox[@]}" "$tmp/work.wav" "$tmp/work_faded.wav" fade t 0 30 3
lame --quiet -m j -b 64 --cbr --resample 44.1 "$tmp/work_faded.wav" "$out/DefaultWorkEndRingtone.mp3"

# Rest end: a soft three-note call, answered once more quietly.
melody 24000 "$tmp/rest.wav" 6 2.4 \
  "0.00:$G5" "0.45:$E5" "0.90:$C5" "3.00:$E5" "3.45:$G5" "3.90:$C6"
lame --quiet -m m -b 32 --cbr --resample 24 "$tmp/rest.wav" "$out/DefaultRestEndRingtone.mp3"

# Phase start: two quick rising notes (4133 samples at 8 kHz).
melody 8000 "$tmp/start.wav" 0.5166 0.5 "0.00:$C5" "0.11:$G5"
"${sox[@]}" "$tmp/start.wav" -b 16 "$out/PhaseStartSound.wav" trim 0 4133s

# Confirm: one short, light tap of a bell.
melody 22050 "$tmp/confirm.wav" 0.26 0.26 "0.00:$A5"
"${sox[@]}" "$tmp/confirm.wav" -b 8 "$out/ConfirmSound.wav"

# Entry: a rising arpeggio that travels from left to right (93512 frames).
melody 44100 "$tmp/entry.wav" 2.1205 1.7 \
  "0.00:$C5:1.0:0.4" "0.12:$E5:0.85:0.55" "0.24:$G5:0.7:0.7" "0.36:$C6:0.55:0.85" "0.48:$E6:0.4:1.0"
"${sox[@]}" "$tmp/entry.wav" -b 16 "$out/EntrySound.wav" trim 0 93512s

ls -l "$out"/DefaultWorkEndRingtone.mp3 "$out"/DefaultRestEndRingtone.mp3 \
  "$out"/PhaseStartSound.wav "$out"/ConfirmSound.wav "$out"/EntrySound.wav
