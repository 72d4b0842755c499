#!/usr/bin/env bash
# Builds Qor-8 and starts the launcher in the operator's data folder.
set -euo pipefail
QOR8_ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$QOR8_ROOT"
. scripts/common.sh

# Before anything is installed or built: without a display the launcher cannot start.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Qor-8 is a desktop program; start it under a display, for example:" >&2
  echo "  xvfb-run -a ./run.sh      (virtual display, no window to see)" >&2
  echo "or run it from a desktop session or with 'ssh -X'." >&2
  exit 1
fi

qor8_install_packages
qor8_configure build
qor8_build build "${QOR8_PROGRAM_TARGETS[@]}"

bin="$QOR8_ROOT/build/bin"
sim="$QOR8_ROOT/build/lib/libdaqx-sim.so"
if [ -z "${QOR8_DAQX_LIBRARY:-}" ] && [ -f "$sim" ]; then export QOR8_DAQX_LIBRARY="$sim"; fi

home=${QOR8_HOME:-$HOME/Qor8}
mkdir -p "$home"
cd "$home"

exec "$bin/Qor8"
