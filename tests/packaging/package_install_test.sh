#!/usr/bin/env bash
# The Debian package installed as a user installs it: `apt install ./vexmora_….deb`
# into a fresh Debian 12 (debootstrap), the programs run there with nothing
# but what the package's dependencies brought, the hosts' own scanners find
# each plug-in in the system's folders, and removing the package leaves none
# of its files behind.
# Usage: package_install_test.sh LINUX_BUILD_DIR
# Needs root (debootstrap, chroot) and Debian's mirror; exits 77 (skipped)
# without root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "skipped: debootstrap and chroot need root"; exit 77; }
mirror=${VEXMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d)
root=$work/debian12
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

package=$(bash "$top/packaging/make_deb.sh" "$1" "$work")
started=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; fail "debootstrap"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
in_debian() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
cp "$package" "$root/tmp/"
in_debian apt-get update -q >/dev/null
in_debian env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$(basename "$package")" \
    >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; fail "apt install"; }
echo "installed into a fresh Debian 12 in $(($(date +%s) - started)) s"

# The programs run on the system the package made.
for module in /usr/lib/vst/Vexmora.so /usr/lib/lv2/Vexmora.lv2 /usr/lib/vst3/Vexmora.vst3 /usr/lib/clap/Vexmora.clap; do
    [ -e "$root$module" ] || continue
    report=$(in_debian vexmora-host info "$module") || fail "vexmora-host info $module"
    grep -q 'Vexmora' <<<"$report" || fail "vexmora-host does not name Vexmora in $module"
    echo "vexmora-host info $module: $(grep -c . <<<"$report") lines"
done
# The desktop entry's command, with no JACK server there: the program starts,
# says so and exits 3.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vexmora.desktop")
status=0
in_debian timeout 20 $command >"$work/standalone.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 3 ] || { cat "$work/standalone.log"; fail "\"$command\" from the desktop entry exited $status, not 3 (no JACK server)"; }
grep -qi 'jack' "$work/standalone.log" || fail "the program does not say what it is missing"
echo "the desktop entry's \"$command\" starts and says: $(head -n 1 "$work/standalone.log")"

# The hosts' own scanners, on the system folders the package filled.
ardour=/usr/lib/ardour7
home=$work/home
mkdir -p "$home"
if [ -x "$ardour/ardour-vst-scanner" ]; then
    (cd "$home" && env -u XDG_CACHE_HOME HOME="$home" LD_LIBRARY_PATH="$ardour" \
        timeout 120 "$ardour/ardour-vst-scanner" -f "$root/usr/lib/vst/Vexmora.so" </dev/null >/dev/null)
    grep -rqs 'name="Vexmora"' "$home/.cache" || fail "Ardour's VST 2 scanner did not find the module"
    echo "Ardour's VST 2 scanner: Vexmora found in /usr/lib/vst"
fi
if [ -x "$ardour/ardour-vst3-scanner" ] && [ -e "$root/usr/lib/vst3/Vexmora.vst3" ]; then
    (cd "$home" && env -u XDG_CACHE_HOME HOME="$home" LD_LIBRARY_PATH="$ardour" \
        timeout 120 "$ardour/ardour-vst3-scanner" "$root/usr/lib/vst3/Vexmora.vst3" </dev/null >/dev/null)
    find "$home/.cache" -name '*.v3i' -exec grep -qs 'name="Vexmora"' {} + || fail "Ardour's VST 3 scanner did not find the bundle"
    echo "Ardour's VST 3 scanner: Vexmora found in /usr/lib/vst3"
fi
LV2_PATH=$root/usr/lib/lv2 lv2ls | grep -qx 'urn:orbanel:vexmora' || fail "lv2ls does not list the bundle"
echo "lv2ls: urn:orbanel:vexmora found in /usr/lib/lv2"
qtractor_scan=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ -x "$qtractor_scan" ] && [ -e "$root/usr/lib/clap/Vexmora.clap" ]; then
    line=$(echo "CLAP:$root/usr/lib/clap/Vexmora.clap" | QT_QPA_PLATFORM=offscreen timeout 60 "$qtractor_scan" 2>/dev/null | grep '^CLAP|' || true)
    [[ $line == 'CLAP|Vexmora|'* ]] || fail "Qtractor's scanner did not list the CLAP module: \"$line\""
    echo "Qtractor's scanner: $line"
fi

# Removal leaves nothing of the package.
dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print substr($6, 2)}' >"$work/files.txt"
in_debian apt-get remove --purge -y -q vexmora >/dev/null 2>&1 || fail "apt remove"
left=$(while read -r file; do if [ -e "$root$file" ]; then echo "$file"; fi; done <"$work/files.txt")
[ -z "$left" ] || fail "removal left: $left"
for folder in /usr/lib/vst /usr/lib/vst3 /usr/lib/clap /usr/lib/lv2/Vexmora.lv2; do
    [ ! -e "$root$folder" ] || fail "removal left the folder $folder"
done
echo "removed: none of its $(wc -l <"$work/files.txt") files is left"
