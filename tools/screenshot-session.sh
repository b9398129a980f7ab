# What the screenshot scripts share, sourced once ROOT, BUILD and OUT are set: the
# programs (checked to be built), the display ($SHOT_DISPLAY, default :58), a work folder,
# the list of helper processes to stop, and window helpers (xwininfo on $DISPLAY).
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
