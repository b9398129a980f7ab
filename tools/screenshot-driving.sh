# What the scripts that drive the studio share, sourced after screenshot-session.sh: the
# studio started with a fresh HOME in a window of 1280 x 800 at 40,40 (its MAIN window),
# clicks, picks and pictures by places in that window, and the compile service.
# The active window once a dialog opened by the click or key before has come up.
active() {
    settle "${1:-1.5}"
    xdotool getactivewindow
}
# Takes the part x,y,w,h of the main window's client area into $OUT/$5.
part() {
    local x y w h
    read -r x y w h < <(geometry "$MAIN")
    grab "$5" 0 $((x + $1)) $((y + $2)) "$3" "$4"
}
RUN=0
# The studio with a fresh HOME on project $1 (none when empty), in the language $2 (index,
# English by default) and the look $3 (0 light, the default, or 1 dark), its window at 40,40 with a client area of
# 1280 x 800; MAIN is its window. The service address (unless SERVICE_URL names one) is
# one where nothing answers.
start_studio() {
    if [ -z "${KEEP_HOME:-}" ]; then
        RUN=$((RUN + 1))
        export HOME=$WORK/home-$RUN QT_QPA_PLATFORM=xcb LANG=C.UTF-8
        unset XDG_CONFIG_HOME
        settings "${3:-0}" "${2:-1}"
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
    click "$MAIN" $SIDE_X "$(page_y "$1")"
    settle
}
tip() { # the list's entry $1 (from 1)
    click "$MAIN" 240 $((122 + 40 * ($1 - 1)))
    settle
}
HEADER="611 438"        # the first tooltip's header label on the designer
HEADER_PENCIL="719 438" # its text button
ADD_BUTTON="361 40"
INSPECTOR_COMBO="1055 100"
# The inspector's row $1 (from 1): its value column.
row_y() { echo $((145 + 21 * ($1 - 1))); }
# The inspector's object $1 (0: the tooltip itself, then its controls by name).
pick_object() {
    click "$MAIN" $INSPECTOR_COMBO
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
