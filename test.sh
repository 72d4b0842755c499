#!/usr/bin/env bash
# Builds Qor-8 and runs every test through CTest (headless).
#   ./test.sh             normal build in build/
#   ./test.sh --sanitize  address/undefined-behaviour build in build-asan/
set -euo pipefail
QOR8_ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$QOR8_ROOT"
. scripts/common.sh

qor8_install_packages

dir=build; args=()
if [ "${1:-}" = "--sanitize" ]; then dir=build-asan; args=(-DQOR8_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); fi

qor8_configure "$dir" "${args[@]}"
qor8_build "$dir"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300
