#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (arguments: a file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/velmo16 "$@"
