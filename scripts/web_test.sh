#!/usr/bin/env bash
# Plays the web build in headless Chromium (tests/web/), after scripts/web.sh made build-web/site
# and scripts/build.sh the native game whose picture the browser's is held against.
# playwright-core comes from npm at the version tests/web/package-lock.json pins, installed once
# into build-web/web-test/ (again only when the lock file changes); it drives Debian's chromium.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/deps.sh
source "$root/scripts/deps.sh"

hr_ensure_packages chromium
# A node that came with its own npm (not Debian's packages) is as good; Debian's npm conflicts
# with such a node, so the packages are asked for only when a command is missing.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    hr_ensure_packages nodejs npm
fi

site="$root/build-web/site"
native="$root/build/hammer-run"
if [[ ! -f "$site/index.html" ]]; then
    echo "no site in $site: run scripts/web.sh first" >&2
    exit 1
fi
if [[ ! -x "$native" ]]; then
    echo "no native game at $native: run scripts/build.sh first" >&2
    exit 1
fi

modules="$root/build-web/web-test"
if ! cmp -s "$root/tests/web/package-lock.json" "$modules/package-lock.json"; then
    rm -rf "$modules"
    mkdir -p "$modules"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi

started=$SECONDS
HR_WEB_SITE="$site" HR_NATIVE_GAME="$native" NODE_PATH="$modules/node_modules" \
    node --test-reporter=tap "$root/tests/web/browser_test.js"
echo "browser tests took $((SECONDS - started)) s"
