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
. "$ROOT/tools/screenshot-driving.sh"

start_desktop 1920x1080
SUFFIX=""
if [ "${SHOT_COMPOSITED:-0}" = 1 ]; then
    start_compositor
    SUFFIX="-composited"
fi

for look in ${SHOT_LOOKS:-light dark}; do
    theme=0
    [ "$look" = dark ] && theme=1
    for lang in ${SHOT_LANGS:-en de ru es}; do
        case $lang in en) index=1 ;; de) index=2 ;; ru) index=3 ;; es) index=4 ;; esac
        tag=""
        [ "$lang" = en ] || tag="-$lang"
        start_studio "$EXAMPLES/TooltipKinds_$(echo "$lang" | tr a-z A-Z).vlproj" "$index" "$theme"
        # The design page with the example's first tooltip.
        tip 1
        settle
        shot "design-$look$tag$SUFFIX.png" 1000 "$MAIN"
        # The dialogs with the longest texts: project settings, Location, animation and the
        # dimmed background (with its window rows).
        xdotool key F10
        dialog "project-settings-$look$tag$SUFFIX.png" 720
        click "$MAIN" 579 39
        dialog "pointer-editor-$look$tag$SUFFIX.png" 720
        click "$MAIN" 649 39
        dialog "animation-$look$tag$SUFFIX.png" 720
        click "$MAIN" 687 39
        dialog "dimmed-editor-$look$tag$SUFFIX.png" 720
        for page in code settings templates welcome; do
            go $page
            settle 0.5
            shot "$page-$look$tag$SUFFIX.png" 1000 "$MAIN"
        done
        # Last, as it changes the tour: the question before a new project.
        go design
        xdotool key ctrl+Down
        settle 0.5
        xdotool key ctrl+n
        dialog "message-box-$look$tag$SUFFIX.png" 720
        # The tour was changed for the question: nothing of this studio is kept.
        stop_studio
    done
done
