#!/usr/bin/env bash
# run.sh [--benchmark | --screenshot FILE]: drives the built page
# (build/web, scripts/build-web.sh) in Debian's headless Chromium with
# page_test.mjs: its tests, or a measurement, or a picture of the page.
# puppeteer-core, pinned by package-lock.json, is installed by npm ci into
# build/web/driver (no browser is downloaded), again only when the lock
# file changes. The native expectations come from lumivortex-render of the
# optimised build, or of LUMIVORTEX_RENDER.
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${LUMIVORTEX_RENDER:-build/release/tools/render/lumivortex-render}
[[ -x $native ]] || { echo "run.sh: $native is missing (build the optimised tree first)" >&2; exit 1; }
[[ -f build/web/index.html ]] || { echo "run.sh: build/web is missing (scripts/build-web.sh)" >&2; exit 1; }
# Debian's npm; Node builds from elsewhere bring their own.
command -v npm >/dev/null || { echo "run.sh: npm is missing (apt-get install npm)" >&2; exit 1; }

driver=build/web/driver
mkdir -p "$driver"
if ! cmp -s tests/web/package-lock.json "$driver/package-lock.json" || [[ ! -d $driver/node_modules ]]; then
  cp tests/web/package.json tests/web/package-lock.json "$driver/"
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$driver" --no-audit --no-fund --loglevel=error
fi
exec node tests/web/page_test.mjs --page build/web --driver "$driver" --native "$native" \
  --chromium "$(command -v chromium)" "$@"
