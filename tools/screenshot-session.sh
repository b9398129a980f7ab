# What the screenshot scripts share, sourced once ROOT, BUILD and OUT are set: the
# programs (checked to be built), the display ($SHOT_DISPLAY, default :58), a work folder,
# the list of helper processes to stop, the private desktop, and window helpers (xwininfo on
# $DISPLAY): where a window lies, a click into it, its picture.
STUDIO=$BUILD/bin/VeltoraStudio
GRAB=$BUILD/bin/veltora-screen-grab
DISP=${SHOT_DISPLAY:-:58}
for tool in "$STUDIO" "$GRAB"; do [ -x "$tool" ] || { echo "no $tool (build first)" >&2; exit 1; }; done
mkdir -p "$OUT"
WORK=$(mktemp -d)
PIDS=()
STUDIO_PID=""

# A private X screen of $1 (WIDTHxHEIGHT) on $DISP, managed by openbox; both are among
# the helpers stop_helpers ends.
start_desktop() {
    Xvfb "$DISP" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    export DISPLAY=$DISP
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 1
}
# Ends the studio and every helper started.
stop_helpers() {
    [ -n "$STUDIO_PID" ] && kill "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    PIDS=()
}

# The top-level window that holds client $1: the frame openbox put around it.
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
settle() { sleep "${1:-1.0}"; }
# Takes window $1 with its title bar into $OUT/$2, at most $3 pixels wide (as large as it
# is without $3).
shot() {
    local x y w h
    read -r x y w h < <(geometry "$(frame "$1")")
    "$GRAB" --crop "${w}x${h}+${x}+${y}" ${3:+--width "$3"} "$OUT/$2"
    echo "made $OUT/$2 (${w}x${h})"
}
# Clicks at x,y of window $1's client area (xwininfo's place: xdotool's counts the title
# bar twice under openbox).
click() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
