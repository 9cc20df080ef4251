#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test,
# the Windows ones under Wine included. Ends with ctest's summary line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}

usage() {
    cat <<TEXT
usage: scripts/test.sh [--help]
Sets up a Debian 12 machine, builds everything (the three modules, the LV2
bundle, the standalone program, the host tool and every test) and runs every
test through ctest, the Windows ones under Wine; without a DISPLAY it starts a
private Xvfb for the editor tests.
Variables:
  VEXMORA_BUILD_DIR=FOLDER   the build folder (default: build/)
  VEXMORA_JOBS=N             at most N parallel build jobs and tests (default: every core)
TEXT
}
for argument in "$@"; do
    case $argument in
    -h | --help) usage; exit 0 ;;
    *) echo "test.sh: unknown argument \"$argument\"" >&2; usage >&2; exit 2 ;;
    esac
done

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"

# The editor tests open real windows. Without a display (CI, a terminal
# session) they get a private virtual one for the whole run, stopped on exit.
if [ -z "${DISPLAY:-}" ]; then
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
    # Xvfb writes its display number once it accepts connections.
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "test.sh: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"
fi

# A message box of the real module would wait for an answer nobody gives;
# tests answer through the fake system's script instead.
export VEXMORA_NO_DIALOGS=1

jobs=${VEXMORA_JOBS:-$(nproc)}

# The aarch64 build's tests start its programs as a user's shell would; the
# kernel hands them to qemu-user through binfmt_misc. Debian's
# qemu-user-static registers that where systemd or binfmt-support runs; a
# container has neither, so it is registered here from the same file.
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    [ -e /proc/sys/fs/binfmt_misc/register ] ||
        "${as_root[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    "${as_root[@]}" sh -c 'cat /usr/lib/binfmt.d/qemu-aarch64.conf >/proc/sys/fs/binfmt_misc/register'
fi
echo "== aarch64 build, under qemu-user"
# A few tests measure time or share a display, a JACK server or a Wine prefix
# with others (the standalone's minute without an xrun, the editor sessions
# under Wine): one that fails is run once more at once, before it
# counts as failed; a fault that stays fails both runs.
retry=(--repeat until-pass:2)
(cd "$build/linux-arm64" && ctest --output-on-failure -j "$jobs" "${retry[@]}") || arm64_failed=1

echo "== x86_64 build"
cd "$build/linux"
ctest --output-on-failure -j "$jobs" "${retry[@]}"
[ -z "${arm64_failed:-}" ] || { echo "test.sh: tests of the aarch64 build failed (above)" >&2; exit 1; }
