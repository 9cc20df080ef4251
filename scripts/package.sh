#!/usr/bin/env bash
# Builds what a user installs, into build/packages/: the Debian package
# (vexmora_VERSION_ARCH.deb, every Linux format in the system's plug-in
# folders), the Windows installer (vexmora-VERSION-windows-setup.exe, both
# bitnesses) and a zip of the same Windows files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
case ${1:-} in
"") ;;
-h | --help)
    echo "usage: scripts/package.sh   (set up, build, then package into \$VEXMORA_BUILD_DIR/packages)"
    exit 0 ;;
*) echo "package.sh: unknown argument \"$1\"" >&2; exit 2 ;;
esac

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
bash "$top/packaging/make_deb.sh" "$build/linux" "$build/packages"
bash "$top/packaging/windows/make_windows_installer.sh" "$build/windows" "$build/windows64" "$build/packages"
