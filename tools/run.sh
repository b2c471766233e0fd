#!/usr/bin/env bash
# Installs what is missing, builds, and starts HueDuel in build/run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
cd build/run
exec ./HueDuel
