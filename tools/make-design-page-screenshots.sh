#!/bin/bash
# Pictures of the design page on a laptop screen for docs/studio: the real VeltoraStudio
# under openbox on a private 1366 x 768 Xvfb display, started on a fresh home so that it
# opens at its first-start size (911 x 540), then shrunk to its least size (648 x 540);
# xdotool drives it and veltora-screen-grab takes the screen.
#   tools/make-design-page-screenshots.sh [build-dir] [out-dir]
# Per language: a new chat balloon at both sizes and the rich-text example at 911 x 540;
# SHOT_EXAMPLES=1 adds every tooltip of both examples at both sizes (design-laptop-*).
# SHOT_LANGS (default "en de") and SHOT_DISPLAY (default :56) as in the other scripts.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/studio}
EXAMPLES=$BUILD/share/veltora/Examples
SHOT_DISPLAY=${SHOT_DISPLAY:-:56}
. "$ROOT/tools/screenshot-session.sh"
start_desktop 1366x768

# The studio on a fresh home in language $1 (1-4), with project $2 (or none) whose title
# begins with $3; its window keeps the first-start size.
start() {
    export HOME=$WORK/home-$RANDOM QT_QPA_PLATFORM=xcb LANG=C.UTF-8
    unset XDG_CONFIG_HOME
    settings 0 "$1"
    "$STUDIO" ${2:+"$2"} >"$WORK/studio.log" 2>&1 &
    STUDIO_PID=$!
    MAIN=$(window "Veltora Studio.*\[${3:-}")
    settle 3
}
first_start() { xdotool windowsize "$MAIN" 911 540; settle; }
least() { xdotool windowsize "$MAIN" 648 540; settle; }

# Places in the client area at 911 x 540 (the tool bar in one row).
DESIGN_NAV="70 140"
ADD_BUTTON="360 40"
LIBRARY_CHAT_BALLOON="530 93"
FIRST_ROW="240 119"

for lang in ${SHOT_LANGS:-en de}; do
    case $lang in en) index=1 ;; de) index=2 ;; ru) index=3 ;; es) index=4 ;; esac
    tag=""
    [ "$lang" = en ] || tag="-$lang"
    LANGU=$(echo "$lang" | tr a-z A-Z)

    # A new chat balloon, added from the library as a new user adds one.
    start "$index" "" ""
    click "$MAIN" $DESIGN_NAV
    settle
    click "$MAIN" $ADD_BUTTON
    settle
    click "$MAIN" $LIBRARY_CHAT_BALLOON
    settle 1.5
    shot "design-laptop-new-chat-balloon$tag.png" 0 "$MAIN"
    least
    shot "design-minimum-size$tag.png" 0 "$MAIN"
    stop_studio

    # The examples' tooltips, one after another (Down in the list selects the next).
    examples=TooltipKinds
    [ "${SHOT_EXAMPLES:-0}" = 1 ] && examples="TooltipKinds SpotlightAndSpeech"
    for example in $examples; do
        start "$index" "$EXAMPLES/${example}_$LANGU.vlproj" "${example}_"
        count=$(grep -c '<IntroElement' "$EXAMPLES/${example}_$LANGU.vlproj" || true)
        click "$MAIN" $FIRST_ROW
        settle
        for n in $(seq "$count"); do
            [ "$n" = 1 ] || { xdotool key Down; settle; }
            if [ "${SHOT_EXAMPLES:-0}" = 1 ]; then
                shot "design-laptop-$example-$n$tag.png" 0 "$MAIN"
                least
                shot "design-laptop-$example-$n-least$tag.png" 0 "$MAIN"
                first_start
            elif [ "$example" = TooltipKinds ] && [ "$n" = "$count" ]; then
                # The largest example tooltip (460 x 320, rich text).
                shot "design-laptop-rich-text$tag.png" 0 "$MAIN"
            fi
        done
        stop_studio
    done
done
