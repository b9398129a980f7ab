#!/bin/bash
# Pictures of tours being played for docs/tours: the Help menu's intro tours and the kinds
# example played by the real VeltoraStudio, and the kinds example published through
# veltora-compile-service and played by VeltoraPlayer, each tooltip taken from the screen
# with what lies around it, under openbox on a private 1920 x 1080 Xvfb display, with
# xcompmgr -n and without (*-shaped.png), the German example's countdown too; and the design
# page with a two-line header.
#   tools/make-tour-screenshots.sh [build-dir] [out-dir]
# SHOT_DISPLAY picks the display (default :58).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/tours}
EXAMPLE=$BUILD/share/veltora/Examples/TooltipKinds_EN.vlproj
PLAYER=$BUILD/bin/VeltoraPlayer
. "$ROOT/tools/screenshot-session.sh"
. "$ROOT/tools/screenshot-driving.sh"
start_desktop 1920x1080

# The welcome page's tiles that play the intro tours, and the example in its list.
QUICK_INTRO_TILE="571 142"
TOOLTIPS_INTRO_TILE="735 142"

# Waits for the newest window of process $1 other than $2 to show; echoes its id.
new_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "${2:-none}" | tail -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
# Takes the tooltip window $1 with 40 pixels of the screen around it into $OUT/$2.
tooltip_shot() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    x=$((x - 40)) y=$((y - 40)) w=$((w + 80)) h=$((h + 80))
    ((x < 0)) && x=0
    ((y < 0)) && y=0
    grab "$2" 0 "$x" "$y" "$w" "$h"
}
# The tooltip shown after the key $1 (or the click before): taken into $OUT/$2.
next_tooltip() {
    local previous=${TOOLTIP:-none}
    [ -n "$1" ] && xdotool key "$1"
    settle 0.3
    TOOLTIP=$(new_window "$STUDIO_PID" "$MAIN")
    # A window of the tooltip before may linger as it goes.
    [ "$TOOLTIP" = "$previous" ] && settle 0.5 && TOOLTIP=$(new_window "$STUDIO_PID" "$MAIN")
    # After the countdown's first second, when its Next button shows the seconds left.
    settle 1.3
    tooltip_shot "$TOOLTIP" "$2"
}
# The tooltips intro's kinds: file names in the order the tour shows them.
tooltips_intro() { # $1: the files' suffix; $2...: the kinds to take
    local suffix=$1 first=1
    shift
    click "$MAIN" $TOOLTIPS_INTRO_TILE
    TOOLTIP=""
    for kind in "$@"; do
        if [ $first = 1 ]; then next_tooltip "" "tooltips-intro-$kind$suffix.png"; else
            next_tooltip Return "tooltips-intro-$kind$suffix.png"
        fi
        first=0
    done
    xdotool key Escape
    settle
}

# The kinds examples in the languages $@ (EN, DE, ...) published through the compile
# service, as the studio does it, beside copies of them in the work folder.
publish_examples() {
    start_service
    for lang in "$@"; do
        cp "$BUILD/share/veltora/Examples/TooltipKinds_$lang.vlproj" "$WORK/"
        start_studio "$WORK/TooltipKinds_$lang.vlproj"
        xdotool key ctrl+p
        settle 1.5
        # The save dialog proposes the project's name with ".vlplay" beside it.
        xdotool key Return
        for _ in $(seq 100); do [ -s "$WORK/TooltipKinds_$lang.vlplay" ] && break; sleep 0.2; done
        stop_studio
        [ -s "$WORK/TooltipKinds_$lang.vlplay" ] || { echo "publishing wrote nothing" >&2; exit 1; }
    done
    stop_service
}
# The player on the published example in language $1: its first tooltip, or the one after
# $2 Returns, into $OUT/$3.
player_shot() {
    local pid
    "$PLAYER" "$WORK/TooltipKinds_$1.vlplay" >"$WORK/player.log" 2>&1 &
    pid=$!
    TOOLTIP=$(new_window "$pid")
    settle 0.8
    for _ in $(seq "$2"); do
        xdotool key Return
        settle 0.3
        TOOLTIP=$(new_window "$pid" "$TOOLTIP")
        settle 0.8
    done
    # A countdown shows its seconds after its first one.
    settle 0.5
    tooltip_shot "$TOOLTIP" "$3"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

publish_examples EN DE

start_compositor
start_studio ""
tooltips_intro "" chat-balloon speech-balloon rectangular rounded-rectangular
click "$MAIN" $QUICK_INTRO_TILE
TOOLTIP=""
next_tooltip "" quick-intro-welcome.png
xdotool key Escape
settle
stop_studio
# The kinds example's rich-text tooltip, the last, played with F9.
start_studio "$EXAMPLE"
xdotool key F9
TOOLTIP=""
settle 0.5
for _ in 1 2 3 4; do
    xdotool key Return
    settle 0.6
done
next_tooltip "" example-rich-text.png
xdotool key Escape
settle
stop_studio
player_shot EN 0 player-example-chat-balloon.png
stop_compositor

start_studio ""
tooltips_intro -shaped chat-balloon speech-balloon
stop_studio
start_studio "" 3
click "$MAIN" $QUICK_INTRO_TILE
TOOLTIP=""
next_tooltip "" quick-intro-welcome-russian.png
xdotool key Escape
settle
stop_studio
player_shot EN 1 player-example-speech-balloon-shaped.png
# The German countdown, the fourth tooltip.
player_shot DE 3 player-countdown-de.png

# The design page with a chat balloon whose header takes two lines and whose Next button
# counts down.
sed -e '0,/<Header>Chat balloon<\/Header>/s||<Header>Welcome to the terminal</Header>|' \
    -e '0,/<TooltipName>Chat balloon<\/TooltipName>/s||<TooltipName>Terminal</TooltipName>|' \
    -e '0,/<AutoCloseSecs>0<\/AutoCloseSecs>/s||<AutoCloseSecs>10</AutoCloseSecs>|' \
    "$EXAMPLE" >"$WORK/Terminal.vlproj"
start_studio "$WORK/Terminal.vlproj"
tip 1
part 393 66 438 708 designer-chat-balloon-long-header.png
stop_studio
