#!/bin/bash
# Pictures of the studio for docs/studio: every page (the design page with the language's
# example tour) and the dialogs with the longest texts, in English, German, Russian and
# Spanish, light and dark, taken from the real VeltoraStudio under openbox on a private
# 1920 x 1080 Xvfb display, with xdotool driving it and veltora-screen-grab taking the
# screen.
#   tools/make-studio-screenshots.sh [build-dir] [out-dir]
# SHOT_LANGS (default "en de ru es"), SHOT_LOOKS (default "light dark") and
# SHOT_COMPOSITED=1 (under xcompmgr -n, files named *-composited.png) narrow or change the
# set; SHOT_DISPLAY picks the display (default :58).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/studio}
EXAMPLES=$BUILD/share/veltora/Examples
. "$ROOT/tools/screenshot-session.sh"
cleanup() {
    [ -n "$STUDIO_PID" ] && kill "$STUDIO_PID" 2>/dev/null || true
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

start_display 1920x1080
SUFFIX=""
if [ "${SHOT_COMPOSITED:-0}" = 1 ]; then
    xcompmgr -n >/dev/null 2>&1 &
    PIDS+=($!)
    SUFFIX="-composited"
fi
sleep 1

settle() { sleep "${1:-1.0}"; }
# The id of the newest visible window whose title matches $1.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
# Takes window $1 with its title bar into $OUT/$2, at most $3 pixels wide.
shot() {
    local x y w h
    read -r x y w h < <(geometry "$(frame "$1")")
    "$GRAB" --crop "${w}x${h}+${x}+${y}" --width "${3:-1000}" "$OUT/$2"
    echo "made $OUT/$2 (${w}x${h})"
}
# Clicks at x,y of window $1's client area (xwininfo's place: xdotool's counts the title
# bar twice under openbox).
click() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# The dialog opened just before (the active window, whatever its translated caption): its
# picture, then Escape closes it.
dialog() {
    local id
    settle 2
    id=$(xdotool getactivewindow)
    [ "$id" != "$MAIN" ] || { echo "no dialog for $1" >&2; return 0; }
    shot "$id" "$1" 720
    xdotool key Escape
    settle
}

SIDE_X=70
page_y() { case $1 in welcome) echo 67 ;; design) echo 147 ;; code) echo 219 ;; settings) echo 294 ;; templates) echo 371 ;; esac; }

for look in ${SHOT_LOOKS:-light dark}; do
    theme=0
    [ "$look" = dark ] && theme=1
    for lang in ${SHOT_LANGS:-en de ru es}; do
        case $lang in en) index=1 ;; de) index=2 ;; ru) index=3 ;; es) index=4 ;; esac
        tag=""
        [ "$lang" = en ] || tag="-$lang"
        export HOME=$WORK/home-$look-$lang QT_QPA_PLATFORM=xcb LANG=C.UTF-8
        unset XDG_CONFIG_HOME
        mkdir -p "$HOME"
        settings "$theme" "$index"
        example=$EXAMPLES/TooltipKinds_$(echo "$lang" | tr a-z A-Z).vlproj
        "$STUDIO" "$example" >"$WORK/studio-$look-$lang.log" 2>&1 &
        STUDIO_PID=$!
        # The main window once it shows the example (a splash may carry the same name).
        MAIN=$(window "Veltora Studio.*\[TooltipKinds_")
        xdotool windowmove "$MAIN" 40 40 windowsize "$MAIN" 1280 800
        settle 3
        # The design page with the example's first tooltip.
        click "$MAIN" 240 141
        settle 2
        shot "$MAIN" "design-$look$tag$SUFFIX.png"
        # The dialogs with the longest texts: project settings, Location, animation and the
        # dimmed background (with its window rows).
        xdotool key F10
        dialog "project-settings-$look$tag$SUFFIX.png"
        click "$MAIN" 579 39
        dialog "pointer-editor-$look$tag$SUFFIX.png"
        click "$MAIN" 649 39
        dialog "animation-$look$tag$SUFFIX.png"
        click "$MAIN" 687 39
        dialog "dimmed-editor-$look$tag$SUFFIX.png"
        for page in code settings templates welcome; do
            click "$MAIN" $SIDE_X "$(page_y $page)"
            settle 1.5
            shot "$MAIN" "$page-$look$tag$SUFFIX.png"
        done
        # Last, as it changes the tour: the question before a new project.
        click "$MAIN" $SIDE_X "$(page_y design)"
        settle
        xdotool key ctrl+Down
        settle 0.5
        xdotool key ctrl+n
        dialog "message-box-$look$tag$SUFFIX.png"
        # The tour was changed for the question: nothing of this studio is kept.
        kill -9 "$STUDIO_PID" 2>/dev/null || true
        wait "$STUDIO_PID" 2>/dev/null || true
        STUDIO_PID=""
    done
done
