#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (arguments: a file to open). The editor runs in
# the caller's directory, so a relative name is the caller's file.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
bash "$checkout/scripts/build.sh"
exec "$checkout/build/bin/velmo16" "$@"
