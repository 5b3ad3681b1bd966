#!/usr/bin/env bash
# Installs what is needed, builds Orvel and starts it. Without a display it runs on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build --target Orvel

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/Orvel "$@"
elif command -v xvfb-run >/dev/null; then
  echo "No display found: Orvel runs on a virtual X display (Xvfb). Stop it with Ctrl+C."
  exec xvfb-run -a -s "-screen 0 1440x900x24" ./build/bin/Orvel "$@"
else
  echo "No display found: Orvel runs on Qt's offscreen platform. Stop it with Ctrl+C."
  QT_QPA_PLATFORM=offscreen exec ./build/bin/Orvel "$@"
fi
