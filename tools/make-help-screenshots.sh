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
DISP=${HELP_SHOT_DISPLAY:-:57}

XVFB_PID=""
STUDIO_PID=""
cleanup() {
    [ -n "$STUDIO_PID" ] && kill "$STUDIO_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISP" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=$DISP
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export HOME=$WORK/home QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8
mkdir -p "$HOME"
# A light look and English texts on the first start, whatever the machine's desktop says.
"$STUDIO" >"$WORK/studio.log" 2>&1 &
STUDIO_PID=$!

# The id of the newest visible window whose title matches $1.
window() { xdotool search --sync --onlyvisible --name "$1" | tail -1; }
settle() { sleep "${1:-1.0}"; }
# Takes window $1 from the screen into $OUT/$2, scaled down to at most $3 pixels wide.
shot() {
    local id=$1 file=$2 width=${3:-900}
    eval "$(xdotool getwindowgeometry --shell "$id")"
    "$GRAB" --crop "${WIDTH}x${HEIGHT}+${X}+${Y}" --width "$width" "$OUT/$file"
    echo "made $OUT/$file (${WIDTH}x${HEIGHT})"
}
# Clicks at x,y within window $1.
click() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
key() { xdotool key --window "$1" "$2"; }

MAIN=$(window "Veltora Studio")
xdotool windowmove "$MAIN" 0 0 windowsize "$MAIN" 1260 820
settle 2
shot "$MAIN" welcome.png

# The side bar's pages, from the top (the bar is laid out from the window's top left).
SIDE_X=72
page_y() { case $1 in home) echo 62 ;; design) echo 142 ;; code) echo 218 ;; settings) echo 294 ;; templates) echo 370 ;; esac; }
go() { click "$MAIN" $SIDE_X "$(page_y "$1")"; settle; }

# The spotlight example (second in the welcome page's examples), then the design page.
click "$MAIN" 986 278
settle 3
go design

# A dialog opened by the key or click before: its picture, then Escape closes it.
dialog() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" | tail -1) || { echo "no window \"$1\"" >&2; return 1; }
    settle 1.5
    shot "$id" "$2" "${3:-700}"
    xdotool key Escape
    settle
}

# The first tooltip picked; the design page with it, then its editors from the tool bar.
click "$MAIN" 233 140
settle 2
shot "$MAIN" design.png
key "$MAIN" F10
dialog "Configure project settings" project-settings.png
key "$MAIN" F11
dialog "Configure Audio Settings" audio-settings.png
click "$MAIN" 579 39
dialog "^Location$" pointer-editor.png
click "$MAIN" 649 39
dialog "Configure tooltip animation" animation-settings.png
click "$MAIN" 687 39
dialog "Dimmed background settings" dimmed-editor.png 900

# Tooltips > Add to Templates (the menu's second entry from the bottom).
click "$MAIN" 134 8
# The menu takes its time to open on a busy machine.
settle 1.5
xdotool key Up Up Return
dialog "Template Properties" template-properties.png

go code
shot "$MAIN" code.png
go settings
shot "$MAIN" settings.png
# Appearance > Fill... opens the brush designer on the simplified icons' fill.
click "$MAIN" 275 371
dialog "fill settings for icons" brush-designer.png
go templates
shot "$MAIN" templates.png

# The rich-text editor needs a rich-text tooltip, which the examples open through the
# inspector; its picture is cut from the one tools/make-editor-screenshots.sh takes for
# docs/studio.md (the editor's client area at its first place).
"$GRAB" --from "$ROOT/docs/studio/rich-text-editor.png" --crop 1304x508+269+273 --width 900 "$OUT/rich-text-editor.png"
echo "made $OUT/rich-text-editor.png (from docs/studio)"
