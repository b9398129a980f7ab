#!/usr/bin/env bash
# Installs every package the system needs (idempotent) and builds into build/.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang lld libclang-rt-14-dev clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev
  qt6-multimedia-dev flite1-dev libicu-dev
  qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6svg6 qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  zlib1g-dev libssl-dev openssl libzip-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-shape0-dev libxcb-res0-dev
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth openbox xcompmgr xdotool x11-utils pulseaudio pulseaudio-utils
  fonts-dejavu-core fonts-liberation2 locales
  pandoc python3-docx poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Tests format numbers under a German locale to prove texts stay locale-independent.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# The player's key lives outside the source tree; make one from random bytes when
# none is given.
KEY_FILE="${VELTORA_PLAYER_KEY_FILE:-${XDG_CONFIG_HOME:-$HOME/.config}/veltora/player.key}"
if [ ! -s "$KEY_FILE" ]; then
  mkdir -p "$(dirname "$KEY_FILE")"
  (umask 077 && openssl rand -base64 32 > "$KEY_FILE")
  echo "Made a new player key in $KEY_FILE"
fi

# ccache's cache outlives the clone: hash paths relative to the clone, so a fresh clone at
# another path hits what an earlier one compiled.
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DVELTORA_PLAYER_KEY_FILE=$KEY_FILE" "${LAUNCHER[@]}" "$@"
cmake --build build --parallel "$(nproc)"
