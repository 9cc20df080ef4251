#!/usr/bin/env bash
# cmake --install into a fresh prefix: the tool runs from there, its manual
# page reads, and the module sits in lib/vst.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
fail() { echo "FAILED: $*"; exit 1; }
[ -f "$prefix/lib/vst/Vexmora.so" ] || fail "no lib/vst/Vexmora.so"
"$prefix/bin/vexmora-host" --version | grep -q '^vexmora-host ' || fail "the installed tool does not run"
"$prefix/bin/vexmora-host" programs "$prefix/lib/vst/Vexmora.so" | grep -q 'Rombo' || fail "the installed module does not load"
page=$prefix/share/man/man1/vexmora-host.1
grep -q '^\.SH EXIT STATUS' "$page" || fail "no manual page"
if command -v man >/dev/null; then
    man --warnings -l "$page" 2>&1 >/dev/null | grep . && fail "the manual page has faults"
fi
echo "installed and working under $prefix"
