#!/bin/bash
# Pictures of the studio's welcome page at its first start for docs/studio: the real
# VeltoraStudio under openbox on a private Xvfb display of 1366 x 768 (first window
# 911 x 540), 1600 x 1000 (1067 x 667) and 800 x 600 (the least window size, 648 x 540),
# in English and German, with a fresh HOME whose settings name only the language, no
# update check, and recent files and favourites (long names among them, their files
# present); no window bounds are stored, so the studio takes its first-start size.
# Then the whole 1920 x 1080 screen at a first start with no settings file at all
# (first-start-1920x1080.png), without and with xcompmgr -n (*-composited.png): the
# update check runs against an address where nothing answers, so its tile shows the
# error glyph.
#   tools/make-welcome-screenshots.sh [build-dir] [out-dir]
# SHOT_LANGS (default "en de") narrows the languages; SHOT_DISPLAY picks the display
# (default :58).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/studio}
EXAMPLE=$BUILD/share/veltora/Examples/TooltipKinds_EN.vlproj
. "$ROOT/tools/screenshot-session.sh"

# A list of the settings file: one entry per file name.
entries() {
    local n=0 f
    for f in "$@"; do
        echo "<o_$n><Properties><FileName>$f</FileName></Properties></o_$n>"
        n=$((n + 1))
    done
}

for screen in 1366x768 1600x1000 800x600; do
    start_desktop "$screen"
    for lang in ${SHOT_LANGS:-en de}; do
        case $lang in en) index=1 ;; de) index=2 ;; ru) index=3 ;; es) index=4 ;; esac
        for list in recent favourites; do
            # The favourites once, at the size of the most common laptop screen.
            [ "$list" = favourites ] && [ "$screen" != 1366x768 ] && continue
            export HOME=$WORK/home-$screen-$lang-$list QT_QPA_PLATFORM=xcb LANG=C.UTF-8
            unset XDG_CONFIG_HOME
            tours="$HOME/Documents/Guided tours for the accounting department"
            recent=("$tours/Quarterly closing with the new ledger and the approval workflow.vlproj"
                "$tours/Invoice entry.vlproj" "$HOME/Documents/Onboarding for new colleagues.vlproj"
                "$HOME/Desktop/Quick start.vlproj")
            favourites=("$tours/Invoice entry.vlproj"
                "$tours/Quarterly closing with the new ledger and the approval workflow.vlproj")
            mkdir -p "$tours" "$HOME/Desktop"
            for f in "${recent[@]}"; do cp "$EXAMPLE" "$f"; done
            unfold_recent=1 unfold_favourites=0
            [ "$list" = favourites ] && unfold_recent=0 unfold_favourites=1
            settings 0 "$index" "<RecentFiles Type=\"TRecentlyUsedFiles\">$(entries "${recent[@]}")</RecentFiles>
<Favorites Type=\"TRecentlyUsedFiles\">$(entries "${favourites[@]}")</Favorites>
<WelcomePageRecentExpanded>$unfold_recent</WelcomePageRecentExpanded><WelcomePageFavoritesExpanded>$unfold_favourites</WelcomePageFavoritesExpanded>"
            "$STUDIO" >"$WORK/studio-$screen-$lang.log" 2>&1 &
            STUDIO_PID=$!
            main=$(window "^Veltora Studio")
            # The pointer off the window, so that no tile shows its hover frame.
            xdotool mousemove 0 0
            settle 3
            tag=""
            [ "$lang" = en ] || tag="-$lang"
            [ "$list" = favourites ] && tag="$tag-favourites"
            shot "welcome-first-start-$screen$tag.png" 0 "$main"
            if [ "$screen" = 800x600 ]; then
                # The lists below the tiles: the page scrolled down by clicks below the
                # handle of its scroll bar, at the window's right edge.
                read -r _ _ cw ch < <(geometry "$main")
                for _ in 1 2 3 4; do click "$main" $((cw - 5)) $((ch - 40)); settle 0.3; done
                xdotool mousemove 0 0
                settle
                shot "welcome-first-start-$screen$tag-scrolled.png" 0 "$main"
            fi
            stop_studio
        done
    done
    stop_helpers
done

# The first start on a 1920 x 1080 screen, the whole screen.
for suffix in "" -composited; do
    start_desktop 1920x1080
    [ -n "$suffix" ] && start_compositor
    export HOME=$WORK/home-1920x1080$suffix QT_QPA_PLATFORM=xcb LANG=C.UTF-8
    unset XDG_CONFIG_HOME
    mkdir -p "$HOME"
    # Port 9 (discard): nothing answers the update check, whatever runs on this machine.
    VELTORA_SERVICE_URL=http://127.0.0.1:9/ "$STUDIO" >"$WORK/studio-1920x1080$suffix.log" 2>&1 &
    STUDIO_PID=$!
    window "^Veltora Studio" >/dev/null
    xdotool mousemove 0 0
    settle 4
    shot "first-start-1920x1080$suffix.png" 0
    stop_helpers
done
