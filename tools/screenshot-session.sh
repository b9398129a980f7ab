# What the screenshot scripts share, sourced once ROOT, BUILD and OUT are set: the
# programs (checked to be built), the display ($SHOT_DISPLAY, default :58) and how to start
# it, a work folder, the list of helper processes to stop, and window helpers (xwininfo on
# $DISPLAY).
STUDIO=$BUILD/bin/VeltoraStudio
GRAB=$BUILD/bin/veltora-screen-grab
DISP=${SHOT_DISPLAY:-:58}
for tool in "$STUDIO" "$GRAB"; do [ -x "$tool" ] || { echo "no $tool (build first)" >&2; exit 1; }; done
mkdir -p "$OUT"
WORK=$(mktemp -d)
PIDS=()
STUDIO_PID=""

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
# Xvfb with a screen of $1 ("1920x1080") on the display, with openbox on it; both go on
# PIDS.
start_display() {
    Xvfb "$DISP" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
    PIDS+=($!)
    export DISPLAY=$DISP
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 1
}
# The settings file a first start would write in $HOME, with the look $1 (0 light, 1
# dark) and the language index $2 (1 English, 2 German, 3 Russian, 4 Spanish); no update
# check, so no picture depends on what answers on the network.
settings() {
    local dir=$HOME/.config/Ornavel/VeltoraStudio
    mkdir -p "$dir"
    cat >"$dir/VeltoraStudio.config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<VeltoraStudioAppSettings><Properties><AppThemeIndex>$1</AppThemeIndex><AppLanguageIndex>$2</AppLanguageIndex><UpdatesCheckSettings><Properties><AutoCheckUpdates>0</AutoCheckUpdates></Properties></UpdatesCheckSettings></Properties></VeltoraStudioAppSettings>
XML
}
