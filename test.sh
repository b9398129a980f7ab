#!/usr/bin/env bash
# Starts what the tests need (Xvfb, a PulseAudio null sink) unless already running,
# runs every test with ctest, stops what it started, and fails when any test fails.
set -uo pipefail
cd "$(dirname "$0")"
BUILD="${VELTORA_BUILD_DIR:-build}"   # another build folder, e.g. the sanitizer build
[ -d "$BUILD" ] || { echo "$BUILD/ is missing: run ./setup.sh first" >&2; exit 1; }
tools/check-include-direction.sh || exit 1
tools/check-format.sh || exit 1   # every source file as .clang-format lays it out

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${PULSE_STARTED:-}" ] && pulseaudio --kill 2>/dev/null
  return 0
}
trap cleanup EXIT

# A display for tests that need real windows.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    started+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    break
  done
fi

# A PulseAudio null sink so audio and speech really play.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/veltora-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if command -v pulseaudio >/dev/null && ! pactl info >/dev/null 2>&1; then
  pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullsink" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 && PULSE_STARTED=1
  for _ in $(seq 30); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300 "$@" || exit
QT_QPA_PLATFORM=offscreen "$BUILD/bin/qvlang-tool" check || exit # every form's translation lists match its code
# studio.qvl has the texts the forms' code sets now (else: the update-translations target)
if command -v python3 >/dev/null; then
  tools/qvlang/studio-translations.sh check "$BUILD/bin/qvlang-tool" studio/translations/texts.py studio/translations/studio.qvl
else
  echo "studio.qvl check skipped: python3 is not installed"
fi
