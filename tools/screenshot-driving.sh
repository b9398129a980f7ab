# What the scripts that drive the studio share, sourced after screenshot-session.sh: a
# private 1920 x 1080 Xvfb display with openbox (stopped with everything else at the
# exit), an optional compositor, the studio started with a fresh HOME in a window of
# 1280 x 800 at 40,40, and clicks, picks and pictures by places in that window.
COMPOSITOR_PID=""
stop_studio() {
    [ -n "$STUDIO_PID" ] && kill -9 "$STUDIO_PID" 2>/dev/null || true
    [ -n "$STUDIO_PID" ] && wait "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
}
cleanup() {
    stop_studio
    [ -n "$COMPOSITOR_PID" ] && kill "$COMPOSITOR_PID" 2>/dev/null || true
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

start_display 1920x1080

settle() { sleep "${1:-1.0}"; }
# xcompmgr -n on the display, and away again.
start_compositor() {
    xcompmgr -n >/dev/null 2>&1 &
    COMPOSITOR_PID=$!
    settle
}
stop_compositor() {
    kill "$COMPOSITOR_PID" 2>/dev/null || true
    wait "$COMPOSITOR_PID" 2>/dev/null || true
    COMPOSITOR_PID=""
}
# The id of the newest visible window whose title matches $1.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1; }
# The active window once a dialog opened by the click or key before has come up.
active() {
    settle "${1:-1.5}"
    xdotool getactivewindow
}
# "x y w h": the frames of windows $@ together, within the screen.
bounds() {
    local x0=1920 y0=1080 x1=0 y1=0 id x y w h
    for id in "$@"; do
        read -r x y w h < <(geometry "$(frame "$id")")
        ((x < x0)) && x0=$x
        ((y < y0)) && y0=$y
        ((x + w > x1)) && x1=$((x + w))
        ((y + h > y1)) && y1=$((y + h))
    done
    ((x0 < 0)) && x0=0
    ((y0 < 0)) && y0=0
    ((x1 > 1920)) && x1=1920
    ((y1 > 1080)) && y1=1080
    echo "$x0 $y0 $((x1 - x0)) $((y1 - y0))"
}
# Takes windows $3... together into $OUT/$1, at most $2 pixels wide.
shot() {
    local file=$1 width=$2 x y w h
    shift 2
    read -r x y w h < <(bounds "$@")
    "$GRAB" --crop "${w}x${h}+${x}+${y}" --width "$width" "$OUT/$file"
    echo "made $OUT/$file (${w}x${h})"
}
# Takes the part x,y,w,h of the main window's client area into $OUT/$5.
part() {
    local x y w h
    read -r x y w h < <(geometry "$MAIN")
    "$GRAB" --crop "${3}x${4}+$((x + $1))+$((y + $2))" "$OUT/$5"
    echo "made $OUT/$5 (${3}x${4})"
}
# Clicks (button $3, default 1) at x,y of the main window's client area (xwininfo's place:
# xdotool's counts the title bar twice under openbox).
click() {
    local x y w h
    read -r x y w h < <(geometry "$MAIN")
    xdotool mousemove $((x + $1)) $((y + $2)) click "${3:-1}"
}
# Clicks at x,y of window $1's client area.
click_in() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
RUN=0
# The studio with a fresh HOME (look light) on project $1 (none when empty), in the
# language $2 (index, English by default), its window at 40,40 with a client area of
# 1280 x 800; MAIN is its window. The service address (unless SERVICE_URL names one) is
# one where nothing answers.
start_studio() {
    if [ -z "${KEEP_HOME:-}" ]; then
        RUN=$((RUN + 1))
        export HOME=$WORK/home-$RUN QT_QPA_PLATFORM=xcb LANG=C.UTF-8
        unset XDG_CONFIG_HOME
        settings 0 "${2:-1}"
    fi
    if [ -n "$1" ]; then
        VELTORA_SERVICE_URL=${SERVICE_URL:-http://127.0.0.1:9/} "$STUDIO" "$1" >>"$WORK/studio-$RUN.log" 2>&1 &
        STUDIO_PID=$!
        MAIN=$(window "Veltora Studio.*\[$(basename "$1" .vlproj)\]")
    else
        VELTORA_SERVICE_URL=${SERVICE_URL:-http://127.0.0.1:9/} "$STUDIO" >>"$WORK/studio-$RUN.log" 2>&1 &
        STUDIO_PID=$!
        MAIN=$(window "^Veltora Studio")
    fi
    xdotool windowmove "$MAIN" 40 40 windowsize "$MAIN" 1280 800
    settle 3
    xdotool mousemove 0 0
}

# The studio ended as a desktop session ends it (it writes its settings) and started again
# with the same HOME on project $1.
restart_studio() {
    kill -TERM "$STUDIO_PID"
    wait "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
    KEEP_HOME=1 start_studio "$1"
}

# Places in the main window's client area at 1280 x 800.
SIDE_X=70
page_y() { case $1 in welcome) echo 67 ;; design) echo 147 ;; code) echo 219 ;; settings) echo 294 ;; templates) echo 371 ;; esac; }
go() {
    click $SIDE_X "$(page_y "$1")"
    settle
}
tip() { # the list's entry $1 (from 1)
    click 240 $((141 + 40 * ($1 - 1)))
    settle
}
HEADER="611 369"       # the first tooltip's header label on the designer
HEADER_PENCIL="719 369" # its text button
ADD_BUTTON="361 40"
INSPECTOR_COMBO="1055 100"
# The inspector's row $1 (from 1): its value column.
row_y() { echo $((145 + 21 * ($1 - 1))); }
# The inspector's object $1 (0: the tooltip itself, then its controls by name).
pick_object() {
    click $INSPECTOR_COMBO
    settle 0.5
    xdotool key Home
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    settle
}

# veltora-compile-service on a free loopback port with the options $@; SERVICE_URL names
# it for the studios started after.
start_service() {
    "$BUILD/bin/veltora-compile-service" --listen 127.0.0.1 --port 0 "$@" >"$WORK/service.log" 2>&1 &
    SERVICE_PID=$!
    PIDS+=("$SERVICE_PID")
    for _ in $(seq 50); do grep -q Listening "$WORK/service.log" && break; sleep 0.1; done
    SERVICE_URL=$(sed -n 's|.*Listening on \(http://[^ ]*/\).*|\1|p' "$WORK/service.log")
}
stop_service() {
    kill "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
    SERVICE_URL=""
}
