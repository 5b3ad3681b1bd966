#!/usr/bin/env bash
# Installs every Debian 12 package the build, the app and the tests need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git clang-format
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-multimedia-dev qt6-qpa-plugins
  # the tray icon is an SVG, drawn by the SVG icon engine
  libqt6svg6
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qt-labs-folderlistmodel
  qml6-module-qt-labs-qmlmodels qml6-module-qtquick-shapes qml6-module-qtqml-statemachine qml6-module-qtmultimedia
  qml6-module-qttest
  # storage, formats and protocols
  libsqlite3-dev sqlite3 zlib1g-dev libzip-dev libical-dev libgumbo-dev
  qtkeychain-qt6-dev qcoro-qt6-dev libsecret-1-dev libhttp-parser-dev
  # note export: WebP and TIFF images, and links between notes of a combined PDF
  qt6-image-formats-plugins libqpdf-dev
  # code blocks: highlight.js
  libjs-highlight.js
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # scripts/memcheck.sh
  valgrind
  # reading exported PDFs back in tests
  poppler-utils qpdf
  # running without a display, fonts and icons
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-material-design-icons-iconfont
  fonts-inter fonts-jetbrains-mono
  dbus-x11 gnome-keyring
  # host tests: each in a session bus of its own
  dbus-daemon
  # the host's idle time and front window on X11; the tests' window manager and input (XTest and xdotool)
  libxss-dev libxtst-dev openbox xdotool
  # meeting transcription: PocketSphinx with its en-US model, reading and resampling recordings; the tests
  # speak with espeak-ng and write CAF files with sox
  libpocketsphinx-dev pocketsphinx-en-us libsndfile1-dev libsoxr-dev espeak-ng sox libsox-fmt-base
  # live recording: the system audio from the sound server's monitor (no sound server is installed)
  libpulse-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
