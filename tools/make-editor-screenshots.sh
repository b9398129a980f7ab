#!/bin/bash
# Pictures of the studio's editors and dialogs for docs/ (the studio-*.png files that
# docs/studio.md shows beside the pages): the real VeltoraStudio under openbox on a private
# 1920 x 1080 Xvfb display, its window at 40,40 with a client area of 1280 x 800, on the
# English kinds example (or a copy of it whose tooltips point at the tool bar), driven by
# xdotool and taken from the screen by veltora-screen-grab. Each picture shows the dialog
# over the window it was opened from.
#   tools/make-editor-screenshots.sh [build-dir] [out-dir]
# SHOT_PASSES (default "light dark composited") narrows the set: light pictures, those
# after a switch to the dark look, and those under xcompmgr -n (*-composited.png);
# SHOT_DISPLAY picks the display (default :58); what it drives: tools/screenshot-driving.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs}
EXAMPLE=$BUILD/share/veltora/Examples/TooltipKinds_EN.vlproj
mkdir -p "$OUT/studio"
. "$ROOT/tools/screenshot-session.sh"
. "$ROOT/tools/screenshot-driving.sh"
start_desktop 1920x1080

# A copy of the example whose tooltips point at the tool bar's Play button instead of
# the screen's centre, so that a window at the centre stays in sight.
POINTING=$WORK/PointingTour.vlproj
sed 's|<ScreenCenter>true</ScreenCenter>|<TipPointerLeft>328</TipPointerLeft><TipPointerTop>82</TipPointerTop>|' \
    "$EXAMPLE" >"$POINTING"

# Picture files for the multi-resolution image editor and a sound for the audio dialog.
python3 - "$WORK" <<'PY'
import math, struct, sys, wave, zlib
work = sys.argv[1]
def badge(n):
    # A blue badge with a white "i", 4 x 4 samples a pixel.
    rows = []
    for y in range(n):
        row = bytearray([0])
        for x in range(n):
            cov = white = 0
            for sy in range(4):
                for sx in range(4):
                    u, v = (x + (sx + 0.5) / 4) / n * 32, (y + (sy + 0.5) / 4) / n * 32
                    if (u - 16) ** 2 + (v - 16) ** 2 <= 196:
                        cov += 1
                        white += (14.5 <= u <= 17.5 and 13 <= v <= 25) or (u - 16) ** 2 + (v - 9) ** 2 <= 4
            w = white / cov if cov else 0
            row += bytes([round(c * (1 - w) + 255 * w) for c in (0x1E, 0x88, 0xE5)] + [cov * 255 // 16])
        rows.append(bytes(row))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    with open("%s/info-%d.png" % (work, n), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))
for n in (96, 24):
    badge(n)
# Three seconds of a fading three-note chime.
with wave.open(work + "/Chime.wav", "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(20000 * math.exp(-1.5 * i / 22050) *
                  sum(math.sin(2 * math.pi * f * i / 22050) for f in (880, 1320, 1760)) / 3))
                  for i in range(3 * 22050)))
PY

# Types the name $1 into the file dialog that came up and takes it.
choose_file() {
    settle 1.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    settle 1.5
}
# Clicks the inspector's row $1 and then the button in its value (at x $2).
row_button() {
    click "$MAIN" 1130 "$(row_y "$1")"
    settle 0.5
    click "$MAIN" "$2" "$(row_y "$1")"
}
FILL_ROW=2 STROKE_ROW=6 # of the tooltip's body
BODY=10                # the body in the inspector's list of the first tooltip
NEXT_PICTURE=7         # the Next button's picture in that list
IMAGE=6                # the picture of the third tooltip (rectangular)
STAR="M12 2L15 9L22 9L16.5 13.5L18.5 21L12 16.5L5.5 21L7.5 13.5L2 9L9 9Z"

# The design page with the first tooltip's header label picked.
design_page() {
    tip 1
    pick_object 0
    click "$MAIN" $HEADER
    settle
    shot "studio-design-page-$1.png" 1000 "$MAIN"
}
library_popup() {
    click "$MAIN" $ADD_BUTTON
    settle 1.5
    shot "studio-library-popup$1.png" 1000 "$MAIN"
    xdotool key Escape
    settle
}
# The body's fill in the brush designer on its gradient page ($1: the file's suffix);
# leaves the designer open, its id in $DESIGNER.
fill_designer() {
    tip 1
    pick_object $BODY
    row_button $FILL_ROW 1027
    DESIGNER=$(active)
    shot "studio-brush-designer$1.png" 1000 "$MAIN" "$DESIGNER"
}
# The multi-resolution image editor of the rectangular tooltip's picture with rows of
# 48, 96 and 24 pixels, the 96 one selected; leaves it open, its id in $EDITOR.
multires_editor() {
    tip 3
    pick_object $IMAGE
    row_button 7 1040
    EDITOR=$(active)
    for n in 96 24; do
        click "$EDITOR" 29 20
        choose_file "$WORK/info-$n.png"
    done
    click "$EDITOR" 40 125
    settle
    shot "studio-multires-bitmap-editor$1.png" 700 "$EDITOR"
}
# The audio dialog playing a sound file.
audio_dialog() {
    click "$MAIN" 611 40
    id=$(active)
    click "$id" 129 22
    settle 0.5
    click "$id" 60 55
    choose_file "$WORK/Chime.wav"
    click "$id" 60 163
    settle 1.2
    shot "studio-audio-settings$1.png" 600 "$id"
    xdotool key Escape
    settle
}
# The dimmed background editor of the first tooltip with a custom hole, and the SVG path
# editor opened from it with a star; leaves both open, the editor's id in $SVG.
svg_over_dimmed() {
    tip 1
    click "$MAIN" 685 40
    DIMMED=$(active 2)
    click "$DIMMED" 17 19
    settle 0.5
    click "$DIMMED" 320 115
    settle 0.5
    xdotool type Custom
    xdotool key Return
    settle
    click "$DIMMED" 475 160
    SVG=$(active)
    click "$SVG" 400 300
    xdotool type --delay 5 "$STAR"
    settle
}
# The colour popup of the code editor's background, a light yellow picked ($1: the
# file's suffix, $2: its page, 1 or 2).
colour_popup() {
    go code
    click "$MAIN" 810 59
    settle
    click "$MAIN" 963 277
    settle 0.5
    [ "$2" = 2 ] && click "$MAIN" 911 90
    settle
    shot "studio-colour-popup$1.png" 1000 "$MAIN"
    xdotool key Escape
    settle
}
# The same popup in German, where the tool groups take two rows: as it opens.
colour_popup_german() {
    go code
    click "$MAIN" 957 55
    settle
    shot studio-colour-popup-german.png 1000 "$MAIN"
    xdotool key Escape
    settle
}
# Chooses entry $2 (typed) in the settings page's combo at $1.
settings_choice() {
    go settings
    click "$MAIN" $1
    settle 0.5
    xdotool type "$2"
    xdotool key Return
    settle 2
}
THEME_COMBO="347 281"
LANGUAGE_COMBO="375 460"
RTF_DESCRIPTION_ROW=14 # of the fifth tooltip (rich text)

# The fifth tooltip's rich text in the rich-text editor over the design page ($1: the
# file's suffix).
rich_text_editor() {
    tip 5
    pick_object 0
    row_button $RTF_DESCRIPTION_ROW 1258
    id=$(active 2)
    shot "studio/rich-text-editor$1.png" 1920 "$MAIN" "$id"
    xdotool key Escape
    settle
}
# The dimmed background editor of the third tooltip with a rectangular hole that follows
# another program's window, whole ("Full Size"), the whole screen ($1: the file's suffix).
dimmed_over_window() {
    mkfifo "$WORK/anchor.in"
    "$BUILD/bin/veltora-test-window" --class Budget --title "Budget 2027" --geometry 520x320+1340+640 \
        --color F3E3A0 <"$WORK/anchor.in" >/dev/null 2>&1 &
    local anchor=$!
    # The window stays while its input is open.
    exec 9>"$WORK/anchor.in"
    tip 3
    click "$MAIN" 685 40
    id=$(active 2)
    click "$id" 17 19
    click "$id" 320 115
    settle 0.5
    xdotool type Rectangle
    xdotool key Return
    settle 0.5
    click "$id" 231 333
    click "$id" 288 394
    xdotool type Budget
    click "$id" 433 456
    click "$id" 158 553
    settle 2
    shot "studio/dimmed-editor$1.png" 0
    xdotool key Escape
    exec 9>&-
    wait "$anchor" 2>/dev/null || true
    rm -f "$WORK/anchor.in"
    settle
}

light_pictures() {
    start_studio "$EXAMPLE"
    design_page light
    # The kinds example's rich-text tooltip on the design page, and its text in the
    # rich-text editor, first: the text editors open where the last one was left, and the
    # help pages' picture of this editor is cut from this one at its first place.
    tip 5
    pick_object 0
    part 0 0 1280 800 studio/example-rich-text.png
    rich_text_editor ""
    # The first tooltip's header label's text in the text editor, with its text settings.
    tip 1
    pick_object 0
    click "$MAIN" $HEADER
    settle
    click "$MAIN" $HEADER_PENCIL
    id=$(active)
    shot studio-text-editor.png 1000 "$MAIN" "$id"
    xdotool key Escape
    settle
    # A set row's "..." at the inspector's default width.
    pick_object 0
    click "$MAIN" 1130 "$(row_y 2)"
    settle
    part 842 60 428 300 studio-inspector-set-row.png
    library_popup ""
    # The tooltip list's context menu on the second tooltip.
    tip 2
    click "$MAIN" 240 162 3
    settle
    shot studio-tooltip-list.png 1000 "$MAIN"
    xdotool key Escape
    settle
    # The path of the Next button's picture in the SVG path editor.
    tip 1
    pick_object $NEXT_PICTURE
    row_button 5 1040
    id=$(active)
    shot studio-svg-path-editor.png 1000 "$MAIN" "$id"
    xdotool key Escape
    settle
    # The body's fill: the brush designer, and a gradient point's colour in the colour
    # dialog over it.
    fill_designer ""
    click "$DESIGNER" 131 258
    settle 0.5
    click "$DESIGNER" 189 55
    id=$(active)
    shot studio-colour-dialog.png 1000 "$MAIN" "$DESIGNER" "$id"
    xdotool key Escape
    settle
    xdotool key Escape
    settle
    # The body's stroke, dashed and 4 thick.
    row_button $STROKE_ROW 1027
    id=$(active)
    click "$id" 397 369
    settle 0.5
    xdotool type Dash
    xdotool key Return
    click "$id" 392 401
    xdotool key ctrl+a
    xdotool type 4
    xdotool key Tab
    settle
    shot studio-brush-designer-stroke.png 1000 "$MAIN" "$id"
    xdotool key Escape
    settle
    multires_editor ""
    # The built-in images beside it.
    click "$EDITOR" 402 20
    settle
    read -r x y w h < <(bounds "$EDITOR")
    grab studio-multires-builtin-images.png 700 "$x" "$y" $((w + 180)) "$h"
    xdotool key Escape
    settle 0.5
    xdotool key Escape
    settle
    audio_dialog ""
    # The animation dialog growing its preview from the bottom-right corner, 3 s, looping.
    click "$MAIN" 649 40
    id=$(active)
    click "$id" 285 20
    settle 0.5
    xdotool type Grow
    xdotool key Return
    settle 0.5
    click "$id" 230 77
    xdotool key ctrl+a
    xdotool type 3.0
    xdotool key Tab
    click "$id" 29 160
    click "$id" 200 237
    settle 0.5
    xdotool type BottomRight
    xdotool key Return
    settle 1.5
    shot studio-animation-settings.png 600 "$id"
    xdotool key Escape
    settle
    # The SVG path editor over the dimmed background editor; its preview filled green
    # through the Fill button's brush designer.
    svg_over_dimmed
    shot studio-svg-editor-over-dimmed-editor.png 1000 "$MAIN" "$DIMMED" "$SVG"
    click "$SVG" 811 46
    id=$(active)
    click "$id" 211 303
    xdotool key ctrl+a
    xdotool type "#FF2E8B57"
    xdotool key Tab
    settle
    shot studio-svg-preview-fill-brush.png 1000 "$SVG" "$id"
    xdotool key Return
    settle
    shot studio-svg-path-editor-preview-buttons.png 1000 "$SVG"
    xdotool key Escape
    settle
    xdotool key Escape
    settle
    dimmed_over_window -shaped
    # The click picker waiting over the desktop for the third tooltip's point.
    tip 3
    click "$MAIN" 540 40
    settle 2
    shot "studio/click-picker.png" 0
    xdotool key Escape
    settle
    # The about box over the welcome page, opened by the welcome line.
    go welcome
    click "$MAIN" 390 51
    settle 1.5
    part 0 0 1280 800 studio/about-light.png
    xdotool key Escape
    settle
    # The first tooltip's Next button on the designer with a countdown of 100 seconds.
    go design
    tip 1
    pick_object 0
    click "$MAIN" 1130 "$(row_y 10)"
    settle 0.5
    xdotool key ctrl+a
    xdotool type 100
    xdotool key Return
    settle
    part 397 318 430 300 studio/design-countdown-next-button.png
    # The code page: Find and Replace, the least window size, the colour popup.

    go code
    xdotool key ctrl+f
    id=$(active)
    xdotool type Balloon
    settle 0.5
    shot studio-find-dialog.png 1000 "$MAIN" "$id"
    xdotool key Escape
    settle
    xdotool windowsize "$MAIN" 648 540
    settle 2
    shot studio-code-page-narrow.png 648 "$MAIN"
    xdotool windowsize "$MAIN" 1280 800
    settle 2
    colour_popup "" 1
    # German, chosen on the settings page while the studio runs.
    settings_choice "$LANGUAGE_COMBO" German
    go code
    shot studio-code-page-german.png 1000 "$MAIN"
    colour_popup_german
    stop_studio

    # The inspector after the design page was shown, a restart and a switch to German.
    start_studio "$EXAMPLE"
    tip 1
    restart_studio "$EXAMPLE"
    settings_choice "$LANGUAGE_COMBO" German
    go design
    tip 1
    shot studio/design-inspector-after-restart-de.png 1000 "$MAIN"
    stop_studio

    # The update dialog against a service that knows a newer version.
    start_service --current-version 1.2.0 --version-date 2027-02-01
    start_studio ""
    go settings
    click "$MAIN" 222 620
    settle 3
    part 0 0 1280 800 studio/update-dialog.png
    xdotool key Escape
    stop_studio
    stop_service

    # Play with Progress on the tour that points at the tool bar: the window counting the
    # tooltips stands at the screen's centre.
    start_studio "$POINTING"
    xdotool key shift+F9
    settle 1.5
    xdotool key Return
    settle 1.5
    shot "studio-play-with-progress.png" 1600
    stop_studio
}

# The dark look chosen on the settings page while the studio runs.
dark_pictures() {
    start_studio "$EXAMPLE"
    settings_choice "$THEME_COMBO" Dark
    go design
    design_page dark
    library_popup -dark
    stop_studio
}

composited_pictures() {
    start_compositor
    start_studio "$EXAMPLE"
    design_page light-composited
    library_popup -composited
    fill_designer -composited
    click "$DESIGNER" 93 23
    settle
    shot studio-brush-designer-solid-composited.png 1000 "$MAIN" "$DESIGNER"
    xdotool key Escape
    settle
    multires_editor -composited
    xdotool key Escape
    settle
    audio_dialog -composited
    svg_over_dimmed
    shot studio-svg-path-editor-preview-buttons-composited.png 1000 "$SVG"
    click "$SVG" 903 47
    id=$(active)
    shot studio-svg-preview-stroke-brush-composited.png 1000 "$MAIN" "$DIMMED" "$SVG" "$id"
    xdotool key Escape
    settle
    xdotool key Escape
    settle
    xdotool key Escape
    settle
    rich_text_editor -composited
    dimmed_over_window -composited
    # Last: it changes the code editor's background, which the text editors share.
    colour_popup -composited 2
    stop_studio
    stop_compositor
}

for pass in ${SHOT_PASSES:-light dark composited}; do
    "${pass}_pictures"
done
