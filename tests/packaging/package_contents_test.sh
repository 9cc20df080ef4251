#!/usr/bin/env bash
# The Debian package as a user's package manager sees it: exactly the files
# listed in expected_files.txt (a new file is a conscious change to that
# list), its metadata and desktop files valid, and lintian without an error
# or a warning.
# Usage: package_contents_test.sh LINUX_BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

package=$(bash "$top/packaging/make_deb.sh" "$1" "$output")
echo "built $(basename "$package"), $(stat -c %s "$package") bytes"

dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print substr($6, 2)}' | sort >"$output/files.txt"
if ! diff -u "$here/expected_files.txt" "$output/files.txt"; then
    fail "the package's files differ from tests/packaging/expected_files.txt (- expected, + packaged)"
fi

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = vexmora ] || fail "package name"
[ "$(field Version)" = "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")" ] || fail "version"
field Depends | grep -q 'libc6 (>= ' || fail "no computed dependency on the C library: $(field Depends)"
grep -q '^## '"$(field Version)"' ' "$top/CHANGELOG.md" || fail "CHANGELOG.md has no entry for $(field Version)"

mkdir "$output/tree"
dpkg-deb -x "$package" "$output/tree"
appstreamcli validate --no-net --pedantic "$output/tree/usr/share/metainfo/"*.xml || fail "AppStream metadata"
desktop-file-validate "$output/tree/usr/share/applications/vexmora.desktop" || fail "desktop entry"
grep -q 'Liberation' "$output/tree/usr/share/doc/vexmora/copyright" || fail "the font's licence is not in the copyright file"

# Lintian's errors and warnings; its informational tags are listed, not failed.
report=$(cd "$output" && lintian --info \
    "$package" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$report" ] || echo "$report"
echo "$report" | grep -E '^(E|W): ' && fail "lintian reports errors or warnings"
echo "the package holds the $(wc -l <"$output/files.txt") expected files; lintian, appstreamcli and desktop-file-validate are clean"
