# What the screenshot scripts share, sourced once ROOT, BUILD and OUT are set: the
# programs (checked to be built), the display ($SHOT_DISPLAY, default :58) and how to start
# it, a work folder, the helper processes (stopped with the studio and the work folder at
# the exit), a first start's settings file, and window helpers (xwininfo on $DISPLAY):
# where a window lies, a click into it, its picture.
STUDIO=$BUILD/bin/VeltoraStudio
GRAB=$BUILD/bin/veltora-screen-grab
DISP=${SHOT_DISPLAY:-:58}
for tool in "$STUDIO" "$GRAB"; do [ -x "$tool" ] || { echo "no $tool (build first)" >&2; exit 1; }; done
mkdir -p "$OUT"
WORK=$(mktemp -d)
PIDS=()
STUDIO_PID=""
COMPOSITOR_PID=""
SCREEN_W=0 SCREEN_H=0

# Xvfb with a screen of $1 ("1920x1080") on the display, without a window manager; it goes
# on PIDS.
start_xvfb() {
    Xvfb "$DISP" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    export DISPLAY=$DISP
    SCREEN_W=${1%x*} SCREEN_H=${1#*x}
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
# The same with openbox on it (also on PIDS).
start_desktop() {
    start_xvfb "$1"
    openbox >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 1
}
# xcompmgr -n on the display, and away again.
start_compositor() {
    xcompmgr -n >/dev/null 2>&1 &
    COMPOSITOR_PID=$!
    settle
}
stop_compositor() {
    [ -n "$COMPOSITOR_PID" ] && kill "$COMPOSITOR_PID" 2>/dev/null || true
    [ -n "$COMPOSITOR_PID" ] && wait "$COMPOSITOR_PID" 2>/dev/null || true
    COMPOSITOR_PID=""
}
# Ends the studio at once: nothing of its run is written.
stop_studio() {
    [ -n "$STUDIO_PID" ] && kill -9 "$STUDIO_PID" 2>/dev/null || true
    [ -n "$STUDIO_PID" ] && wait "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
}
# Ends the studio, the compositor and every helper started, the display last.
stop_helpers() {
    stop_studio
    stop_compositor
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    PIDS=()
}
trap 'stop_helpers; rm -rf "$WORK"' EXIT

# The settings file a first start would write in $HOME, with the look $1 (0 light, 1
# dark), the language index $2 (1 English, 2 German, 3 Russian, 4 Spanish) and further
# properties $3 (XML); no update check, so no picture depends on what answers on the
# network, and no window bounds, so the studio opens at its first-start size.
settings() {
    local dir=$HOME/.config/Ornavel/VeltoraStudio
    mkdir -p "$dir"
    cat >"$dir/VeltoraStudio.config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<VeltoraStudioAppSettings><Properties><AppThemeIndex>$1</AppThemeIndex><AppLanguageIndex>$2</AppLanguageIndex><UpdatesCheckSettings><Properties><AutoCheckUpdates>0</AutoCheckUpdates></Properties></UpdatesCheckSettings>${3:-}</Properties></VeltoraStudioAppSettings>
XML
}

settle() { sleep "${1:-1.0}"; }
# The id of the newest visible window whose title matches $1.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
# The top-level window that holds client $1: the frame openbox put around it (the window
# itself without a window manager).
frame() {
    local id=$1 line
    while line=$(xwininfo -children -id "$id" 2>/dev/null | grep 'Parent window id') &&
        ! echo "$line" | grep -q '(the root window)'; do
        id=$(echo "$line" | awk '{print $4}')
    done
    echo "$id"
}
# Where window $1 lies on the screen: "x y width height".
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}
# "x y w h": the frames of windows $@ together, within the screen (the whole screen
# without windows).
bounds() {
    [ $# -gt 0 ] || { echo "0 0 $SCREEN_W $SCREEN_H"; return; }
    local x0=$SCREEN_W y0=$SCREEN_H x1=0 y1=0 id x y w h
    for id in "$@"; do
        read -r x y w h < <(geometry "$(frame "$id")")
        ((x < x0)) && x0=$x
        ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w))
        ((y + h > y1)) && y1=$((y + h))
    done
    ((x0 < 0)) && x0=0
    ((y0 < 0)) && y0=0
    ((x1 > SCREEN_W)) && x1=$SCREEN_W
    ((y1 > SCREEN_H)) && y1=$SCREEN_H
    echo "$x0 $y0 $((x1 - x0)) $((y1 - y0))"
}
# Takes the screen's part $5 x $6 at $3,$4 into $OUT/$1, at most $2 pixels wide (as large
# as it is when $2 is 0).
grab() {
    local scale=()
    [ "$2" = 0 ] || scale=(--width "$2")
    "$GRAB" --crop "${5}x${6}+${3}+${4}" "${scale[@]}" "$OUT/$1"
    echo "made $OUT/$1 (${5}x${6})"
}
# Takes windows $3... together, with their title bars (the whole screen without them),
# into $OUT/$1, at most $2 pixels wide (0: as large as they are).
shot() {
    local file=$1 width=$2 x y w h
    shift 2
    read -r x y w h < <(bounds "$@")
    grab "$file" "$width" "$x" "$y" "$w" "$h"
}
# Clicks (button $4, default 1) at x,y of window $1's client area (xwininfo's place:
# xdotool's counts the title bar twice under openbox).
click() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click "${4:-1}"
}
# The dialog opened just before: its picture into $OUT/$1, at most $2 pixels wide, then
# Escape closes it. The dialog is the newest window titled $3, or without $3 the active
# window (whatever its translated caption), which must not be $MAIN.
dialog() {
    local id
    if [ -n "${3:-}" ]; then
        id=$(window "$3") || { echo "no window \"$3\"" >&2; return 1; }
        settle 1.5
    else
        settle 2
        id=$(xdotool getactivewindow)
        [ "$id" != "$MAIN" ] || { echo "no dialog for $1" >&2; return 0; }
    fi
    shot "$1" "$2" "$id"
    xdotool key Escape
    settle
}
