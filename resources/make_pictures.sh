#!/usr/bin/env bash
# Draws Korvinta's built-in pictures into resources/data with ImageMagick.
# Simple marks of our own, drawn from primitives only (no fonts), so the
# output does not depend on the fonts of the machine that runs this.
# Usage: resources/make_pictures.sh   (needs `convert`)
set -euo pipefail
cd "$(dirname "$0")/data"
C=${CONVERT:-convert}

# PNGs without time stamps or other text chunks, so re-running changes nothing.
png_clean=(-strip -define png:exclude-chunks=date,time)

# Window skins, 233x100, 8-bit palette: a title band over a soft body with a
# thin frame. The skin control stretches the middle and keeps the edges.
skin() { # name band_top band_bottom body_top body_bottom frame
  "$C" -size 233x100 "gradient:$4-$5" \
    \( -size 233x28 "gradient:$2-$3" \) -geometry +0+0 -composite \
    -fill none -stroke "$6" -draw "rectangle 0,0 232,99" \
    -stroke "$6" -draw "line 0,28 232,28" \
    "${png_clean[@]}" +dither -colors 64 -type Palette "PNG8:$1"
}
skin LightBlueSkin.png    '#3aa8ea' '#2389d0' '#f4fbfa' '#dcefee' '#1c74b0'
skin BrightPurpleSkin.png '#a43cff' '#8200e6' '#f7f5fd' '#e4e2f4' '#6a00c0'

# Run-button pictures, RGBA: a disc with a white mark per state.
disc() { # name size colour mark-draw...
  local name=$1 size=$2 colour=$3; shift 3
  local m=$((size - 2)) c=$((size / 2))
  "$C" -size "${size}x${size}" xc:none \
    -fill "$colour" -stroke none -draw "circle $c,$c $c,1" \
    -fill white -stroke white "$@" \
    "${png_clean[@]}" -define png:color-type=6 "PNG32:$name"
  : "$m"
}
# ready for work: a play triangle
disc ReadyForWorkPicture.png 39 '#2f9e44' -stroke none -draw "polygon 15,11 15,28 29,19"
# working: a clock face with two hands
disc WorkingPicture.png 39 '#e8590c' -fill none -strokewidth 2 \
  -draw "circle 19,19 19,8" -draw "line 19,19 19,11" -draw "line 19,19 25,22"
# ready for rest: a cup with a handle
disc ReadyForRestPicture.png 39 '#1098ad' -stroke none -draw "rectangle 11,14 24,27" \
  -fill none -stroke white -strokewidth 2 -draw "arc 21,16 29,24 -90,90"
# resting: a crescent moon
"$C" -size 40x40 xc:none -fill '#5f3dc4' -draw "circle 20,20 20,1" \
  -fill white -draw "circle 18,20 18,9" -fill '#5f3dc4' -draw "circle 23,17 23,8" \
  "${png_clean[@]}" -define png:color-type=6 PNG32:RestingPicture.png

# Confirmation picture, 41x40 RGBA: a question mark drawn as a hook and a dot.
"$C" -size 41x40 xc:none -fill '#f59f00' -draw "circle 20,20 20,1" \
  -fill none -stroke white -strokewidth 4 -draw "arc 14,8 26,20 180,405" -draw "polyline 24,18 20,21 20,25" \
  -stroke none -fill white -draw "circle 20,31 20,28.6" \
  "${png_clean[@]}" -define png:color-type=6 PNG32:ConfirmBoxPicture.png

# Colour swatches, 1x1, 1-bit palette.
swatch() {
  "$C" -size 1x1 "xc:$2" "${png_clean[@]}" -define png:bit-depth=1 \
    -define png:color-type=3 "PNG8:$1"
}
swatch LightBlueBoxColour.png    '#e7f3f0'
swatch BrightPurpleBoxColour.png '#ededf6'

# Share-strip icons, 32x32: a rounded tile with a plain mark. The home icon is
# an ICO, the others PNGs.
tile() { # out colour mark-draw...
  local out=$1 colour=$2; shift 2
  "$C" -size 32x32 xc:none -fill "$colour" -stroke none \
    -draw "roundrectangle 1,1 30,30 6,6" -fill white -stroke white "$@" \
    "${png_clean[@]}" "$out"
}
# home: a house
tile home.png '#1c7ed6' -stroke none -draw "polygon 16,6 27,16 24,16 24,26 8,26 8,16 5,16" \
  -fill '#1c7ed6' -draw "rectangle 14,19 18,26"
"$C" home.png -define icon:auto-resize=32 HomePageIcon.ico
rm -f home.png
# two speech bubbles in two colours, a star, a stack of lines
tile PNG32:TencentWeiboIcon.png '#1971c2' -stroke none -draw "roundrectangle 6,7 26,21 4,4" \
  -draw "polygon 10,20 10,26 16,20"
tile PNG32:SinaWeiboIcon.png '#e03131' -stroke none -draw "ellipse 16,15 11,8 0,360" \
  -draw "polygon 20,20 24,26 14,21"
tile PNG32:QzoneIcon.png '#f08c00' -stroke none \
  -draw "polygon 16,5 19,13 27,13 21,18 23,26 16,21 9,26 11,18 5,13 13,13"
tile PNG32:DoubanIcon.png '#2b8a3e' -stroke none -draw "rectangle 7,7 25,9" \
  -draw "rectangle 10,12 22,19" -fill '#2b8a3e' -draw "rectangle 12,14 20,17" \
  -fill white -draw "rectangle 6,24 26,26" -draw "line 12,20 14,23" -draw "line 20,20 18,23"

# Settings panel icon, 38x40 RGBA: three sliders.
"$C" -size 38x40 xc:none -fill '#495057' -draw "roundrectangle 1,2 36,37 7,7" \
  -stroke white -strokewidth 2 -draw "line 8,12 30,12" -draw "line 8,20 30,20" -draw "line 8,28 30,28" \
  -stroke none -fill '#ffd43b' -draw "circle 14,12 14,9" -draw "circle 25,20 25,17" -draw "circle 18,28 18,25" \
  "${png_clean[@]}" -define png:color-type=6 PNG32:SettingsPanelIcon.png

# Window icon, 16x16 ICO: a small clock.
"$C" -size 16x16 xc:none -fill '#2389d0' -draw "circle 7.5,7.5 7.5,0.5" \
  -stroke white -strokewidth 1 -draw "line 7.5,7.5 7.5,3" -draw "line 7.5,7.5 11,9" \
  "${png_clean[@]}" window.png
"$C" window.png -define icon:auto-resize=16 WindowIcon.ico
# The same picture is the installed program's icon (packaging/).
"$C" WindowIcon.ico "${png_clean[@]}" PNG32:../../packaging/icons/16x16/com.example.Korvinta.png
rm -f window.png
