#!/usr/bin/env bash
# The Windows module under Wine, driven by the Windows host tool, against the
# Linux module driven by the Linux one.
# Usage: windows_module_test.sh CASE LINUX_TOOL LINUX_MODULE WINDOWS_BUILD_DIR [OTHER_BITNESS_MODULE]
set -euo pipefail
case_name=$1 linux_tool=$2 linux_module=$3 windows_build=$4
windows_tool=$windows_build/host/vexmora-host.exe
windows_module=$windows_build/plugin/Vexmora.dll
: "${WINEPREFIX:?the Wine prefix fixture sets WINEPREFIX}"
export WINEDEBUG=-all

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

on_windows() { wine "$windows_tool" "$@" | tr -d '\r'; }
windows_path() { winepath -w "$1"; }
fail() { echo "FAILED: $*"; exit 1; }
registry_key='HKCU\Software\Orbanel\Vexmora'
forget_registry() { wine reg delete "$registry_key" /f >/dev/null 2>&1 || true; }

# A module of its own in a folder of its own, so a bank file can lie beside it.
private_windows_module() {
    mkdir -p "$work/dll"
    cp "$windows_module" "$work/dll/Vexmora.dll"
    windows_path "$work/dll/Vexmora.dll"
}

# Byte at an offset of a file, as a decimal number.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

case $case_name in
identity)
    "$linux_tool" info "$linux_module" >"$work/linux.txt"
    on_windows info "$(windows_path "$windows_module")" >"$work/windows.txt"
    for fact in 'effect_name: "Vexmora"' 'vendor_string: "Orbanel"' 'unique_id_chars: "3938"' \
        'num_inputs: 2' 'num_outputs: 2' 'num_programs: 128' 'num_params: 12' 'vst_version: 2300' \
        'output_pin.1.label: "Vexmora 2"'; do
        grep -qxF "$fact" "$work/windows.txt" || fail "the Windows module does not say $fact"
    done
    diff -u "$work/linux.txt" "$work/windows.txt" || fail "the two modules answer differently"
    # The Windows build has no LV2 host: it says so instead of looking for a file.
    status=0
    on_windows info urn:orbanel:vexmora >/dev/null 2>"$work/lv2.txt" || status=$?
    [ "$status" = 1 ] && grep -q 'hosts VST 2 modules only, not LV2 plug-ins' "$work/lv2.txt" ||
        fail "the Windows tool did not refuse an LV2 plug-in with its reason"
    echo "both modules answer the same $(wc -l <"$work/linux.txt") facts"
    ;;
bank-file)
    forget_registry
    # A bank made by the Linux module, with a renamed program and a learned controller.
    "$linux_tool" chunk "$linux_module" --bank --save "$work/bank.bin"
    printf 'Wine Bank\0' | dd of="$work/bank.bin" bs=1 seek=$((432 + 3 * 72)) conv=notrunc status=none
    printf '\x15' | dd of="$work/bank.bin" bs=1 seek=$((36 + 8)) conv=notrunc status=none
    dll=$(private_windows_module)
    cp "$work/bank.bin" "$work/dll/Vexmora.bnk"
    on_windows info "$dll" >"$work/info.txt"
    grep -qxF 'program.3.name: "Wine Bank"' "$work/info.txt" || fail "the bank file was not loaded"
    on_windows chunk "$dll" --bank --save "$(windows_path "$work/loaded.bin")"
    cmp "$work/bank.bin" "$work/loaded.bin" || fail "the loaded image differs from the bank file"
    echo "the bank file beside the DLL is the image after construction"
    ;;
registry)
    forget_registry
    # One value through each bitness's view of the registry: both modules
    # of a user share the learned controllers, whichever wrote them.
    wine reg add "$registry_key" /v MidiCC-Rate /t REG_DWORD /d 8 /f /reg:32 >/dev/null
    wine reg add "$registry_key" /v 'MidiCC-Mix  ' /t REG_DWORD /d 22 /f /reg:64 >/dev/null
    dll=$(private_windows_module)
    on_windows chunk "$dll" --bank --save "$(windows_path "$work/bank.bin")"
    forget_registry
    [ "$(byte_at "$work/bank.bin" $((36 * 1 + 8)))" = 7 ] || fail "Rate did not get controller 7 from the registry"
    [ "$(byte_at "$work/bank.bin" $((36 * 3 + 8)))" = 21 ] || fail "Mix did not get controller 21 from the registry"
    [ "$(byte_at "$work/bank.bin" $((36 * 0 + 8)))" = 0 ] || fail "Tuning got a controller it was never given"
    echo "registry values from both views restored the controller assignments"
    ;;
chunks)
    forget_registry
    "$linux_tool" chunk "$linux_module" --bank --save "$work/linux.bin"
    printf 'Round Trip\0' | dd of="$work/linux.bin" bs=1 seek=$((432 + 5 * 72)) conv=notrunc status=none
    on_windows chunk "$(windows_path "$windows_module")" --bank --load "$(windows_path "$work/linux.bin")" \
        --save "$(windows_path "$work/windows.bin")"
    "$linux_tool" chunk "$linux_module" --bank --load "$work/windows.bin" --save "$work/back.bin"
    cmp "$work/linux.bin" "$work/windows.bin" || fail "the bank chunk changed on its way through Windows"
    cmp "$work/linux.bin" "$work/back.bin" || fail "the bank chunk changed on its way back"
    "$linux_tool" chunk "$linux_module" --program 5 --save "$work/program.bin"
    on_windows chunk "$(windows_path "$windows_module")" --program 5 --save "$(windows_path "$work/wprogram.bin")"
    cmp "$work/program.bin" "$work/wprogram.bin" || fail "the program chunks of the two modules differ"
    [ "$(stat -c %s "$work/program.bin")" = 72 ] || fail "a program chunk is not 72 bytes"
    echo "bank and program chunks round-trip byte for byte"
    ;;
sound)
    # The output is chaotic: one differing bit grows into another waveform, so
    # equal digests mean the two builds do every operation alike. At the two
    # uncommon rates the C library's pow rounds differently with and without
    # fused multiply-adds; the follower's coefficients do not use it.
    for settings in "--program 0" "--program 1" "--program 2" "--program 3" "--program 4" "--program 5" \
        "--program 6" "--program 7" "--program 8" "--program 9 --input silence" "--program 3 --rate 48000 --block 37" \
        "--program 4 --param Fix=1 --param Gating=0 --block 64" \
        "--program 2 --param Random=1 --param Feedback=1 --param Stereo=1 --rate 96000 --block 4096" \
        "--program 0 --rate 3548" "--program 5 --rate 32959 --block 100"; do
        read -r -a options <<<"$settings --seconds 3"
        [[ " ${options[*]} " == *" --input "* ]] || options+=(--input noise)
        "$linux_tool" digest "$linux_module" "${options[@]}" >"$work/linux.txt"
        on_windows digest "$(windows_path "$windows_module")" "${options[@]}" >"$work/windows.txt"
        grep -qx 'non_finite: 0' "$work/linux.txt" || fail "non-finite output with $settings"
        diff -u "$work/linux.txt" "$work/windows.txt" || fail "the two modules sound different with $settings"
    done
    echo "both modules render the same bits for the ten factory sounds and their variations"
    ;;
render)
    # A 24-bit input the Linux module made, run through both modules by both
    # tools: the Windows tool's own WAV reader and writer give the same file.
    "$linux_tool" render "$linux_module" --silence 0.5 --program 3 --format pcm24 -o "$work/in.wav" >/dev/null
    "$linux_tool" render "$linux_module" -i "$work/in.wav" --program 2 -o "$work/linux.wav" >"$work/linux.txt"
    on_windows render "$(windows_path "$windows_module")" -i "$(windows_path "$work/in.wav")" --program 2 \
        -o "$(windows_path "$work/windows.wav")" >"$work/windows.txt" || fail "the Windows render failed"
    grep -qx 'format: pcm24' "$work/windows.txt" || fail "the Windows render did not keep the input's format"
    cmp "$work/linux.wav" "$work/windows.wav" || fail "the two renders differ"
    diff -u "$work/linux.txt" "$work/windows.txt" || fail "the two reports differ"
    status=0
    on_windows render "$(windows_path "$windows_module")" --silence 1 -o "$(windows_path "$work/out.flac")" \
        >/dev/null 2>"$work/flac.txt" || status=$?
    [ "$status" = 2 ] && grep -q 'this build writes WAV files only' "$work/flac.txt" ||
        fail "the Windows tool did not refuse FLAC"
    echo "both tools render the same WAV file"
    ;;
paths)
    # Under Wine a Linux path is taken as readily as a Windows one, for the
    # module and for every file.
    on_windows info "$windows_module" >"$work/linux-path.txt" || fail "a Linux path to the module was not taken"
    on_windows info "$(windows_path "$windows_module")" >"$work/windows-path.txt"
    cmp -s "$work/linux-path.txt" "$work/windows-path.txt" || fail "the two paths gave different answers"
    on_windows render "$windows_module" --silence 0.25 -o "$work/linux.wav" >/dev/null || fail "a Linux output path failed"
    on_windows render "$windows_module" -i "$work/linux.wav" -o "$(windows_path "$work/windows.wav")" >/dev/null ||
        fail "a Linux input path failed"
    [ -s "$work/linux.wav" ] && [ -s "$work/windows.wav" ] || fail "the renders wrote nothing"
    on_windows chunk "$windows_module" --bank --save "$work/bank.bin" >/dev/null
    [ "$(stat -c %s "$work/bank.bin")" = 9648 ] || fail "a Linux path for a chunk failed"
    echo "Linux and Windows paths alike"
    ;;
bitness)
    # The tool of the other bitness is named, not a Windows error number.
    other_module=$5
    status=0
    on_windows info "$(windows_path "$other_module")" >/dev/null 2>"$work/other.txt" || status=$?
    [ "$status" = 1 ] || fail "a module of the other bitness did not fail with 1"
    grep -q 'module, and this vexmora-host is the .*-bit Windows one: run the .*-bit vexmora-host.exe' "$work/other.txt" ||
        fail "the message does not name the tool to use: $(cat "$work/other.txt")"
    if grep -q 'error 193' "$work/other.txt"; then fail "the message is a bare error number"; fi
    on_windows info "$linux_module" >/dev/null 2>"$work/linux.txt" || true
    grep -q 'it is a 64-bit Linux module.*run the Linux vexmora-host' "$work/linux.txt" ||
        fail "the Linux module was not named as one: $(cat "$work/linux.txt")"
    "$linux_tool" info "$windows_module" >/dev/null 2>"$work/from-linux.txt" || true
    grep -q "it is a .*-bit Windows module, and this vexmora-host is the 64-bit Linux one: run the .*, under Wine) on it" \
        "$work/from-linux.txt" || fail "the Linux tool did not name the Windows tool: $(cat "$work/from-linux.txt")"
    cat "$work/other.txt"
    ;;
*) fail "unknown case $case_name" ;;
esac
