#!/bin/bash
# Makes the help pages' pictures (resources/Help/images) from the real VeltoraStudio on a
# private Xvfb display, driving it with xdotool and taking each window from the screen.
#   tools/make-help-screenshots.sh [build-dir] [out-dir]
# HELP_SHOT_DISPLAY picks the display number (default :57). Needs Xvfb and xdotool; the
# screen is taken by the build's veltora-screen-grab. The studio starts with a fresh HOME,
# without a file.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/resources/Help/images}
. "$ROOT/tools/screenshot-session.sh"
. "$ROOT/tools/screenshot-driving.sh"
DISP=${HELP_SHOT_DISPLAY:-:57}

# No window manager: the pictures show the windows without title bars.
start_xvfb 1280x860
export HOME=$WORK/home QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8
mkdir -p "$HOME"
# A light look and English texts on the first start, whatever the machine's desktop says.
"$STUDIO" >"$WORK/studio.log" 2>&1 &
STUDIO_PID=$!

key() { xdotool key --window "$1" "$2"; }

MAIN=$(window "Veltora Studio")
xdotool windowmove "$MAIN" 0 0 windowsize "$MAIN" 1260 820
settle 2
shot welcome.png 900 "$MAIN"

# The spotlight example (second in the welcome page's examples), then the design page.
click "$MAIN" 986 278
settle 3
go design

# The first tooltip picked; the design page with it, then its editors from the tool bar.
tip 1
settle
shot design.png 900 "$MAIN"
key "$MAIN" F10
dialog project-settings.png 700 "Configure project settings"
key "$MAIN" F11
dialog audio-settings.png 700 "Configure Audio Settings"
click "$MAIN" 579 39
dialog pointer-editor.png 700 "^Location$"
click "$MAIN" 649 39
dialog animation-settings.png 700 "Configure tooltip animation"
click "$MAIN" 687 39
dialog dimmed-editor.png 900 "Dimmed background settings"

# Tooltips > Add to Templates (the menu's second entry from the bottom).
click "$MAIN" 134 8
# The menu takes its time to open on a busy machine.
settle 1.5
xdotool key Up Up Return
dialog template-properties.png 700 "Template Properties"

go code
shot code.png 900 "$MAIN"
go settings
shot settings.png 900 "$MAIN"
# Appearance > Fill... opens the brush designer on the simplified icons' fill.
click "$MAIN" 275 371
dialog brush-designer.png 700 "fill settings for icons"
go templates
shot templates.png 900 "$MAIN"

# The rich-text editor needs a rich-text tooltip, which the examples open through the
# inspector; its picture is cut from the one tools/make-editor-screenshots.sh takes for
# docs/studio.md (the editor's client area at its first place).
"$GRAB" --from "$ROOT/docs/studio/rich-text-editor.png" --crop 984x508+429+273 --width 900 "$OUT/rich-text-editor.png"
echo "made $OUT/rich-text-editor.png (from docs/studio)"
