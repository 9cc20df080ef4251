#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program, its manual page, the
# desktop entry and its icon land where a desktop looks for them.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
fail() { echo "FAILED: $*"; exit 1; }
"$prefix/bin/vexmora" --version | grep -q '^vexmora 1\.' || fail "the installed program does not run"
page=$prefix/share/man/man1/vexmora.1
grep -q '^\.SH EXIT STATUS' "$page" || fail "no manual page"
if command -v man >/dev/null; then
    man --warnings -l "$page" 2>&1 >/dev/null | grep . && fail "the manual page has faults"
fi
entry=$prefix/share/applications/vexmora.desktop
grep -qx 'Exec=vexmora' "$entry" || fail "no desktop entry"
grep -qx 'Icon=vexmora' "$entry" || fail "the desktop entry names no icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "the desktop entry is not valid"; fi
icon=$prefix/share/icons/hicolor/128x128/apps/vexmora.png
head -c 8 "$icon" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "no PNG icon"
echo "installed under $prefix"
