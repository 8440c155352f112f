#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (widget tests on the offscreen platform,
# whole-program runs under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)"
