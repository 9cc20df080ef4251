#!/usr/bin/env bash
# The Windows module's editor under Wine, driven by the Windows host tool,
# against the Linux module's editor driven by the Linux one: the same script
# gives the same automation and the same pixels, each window compared on its
# own (the editor's and every open pop-up's).
# Usage: windows_editor_test.sh CASE LINUX_TOOL LINUX_MODULE WINDOWS_BUILD_DIR PICTURE_REGIONS PICTURE_FOLDER
#   CASE: sequence (the scripted session), sequence-2x (the same at twice the
#   size, every place doubled), question (a Yes/No question from the command
#   menu), several (editors side by side in one process) or small-screen (the
#   programs menu on a screen too low for it to open beside its row)
set -euo pipefail
case_name=$1 linux_tool=$2 linux_module=$3 windows_build=$4 picture_regions=$5 pictures=$6
windows_tool=$windows_build/host/vexmora-host.exe
windows_module=$windows_build/plugin/Vexmora.dll
pair_test=$windows_build/tests/windows/vexmora_editor_pair_test.exe
: "${WINEPREFIX:?the Wine prefix fixture sets WINEPREFIX}"
export WINEDEBUG=-all

work=$(mktemp -d)
source "$(dirname "$0")/../support/wine_display.sh"
fail() { echo "FAILED: $*"; exit 1; }

# A display of our own: the scripts move the pointer, which must not meet
# another test's pointer on a shared display. Wide enough for three editors
# side by side, and tall enough for the programs menu at twice the size.
screen=2560x1600
[ "$case_name" = small-screen ] && screen=1024x600
wine_display "$screen" "$work"

on_windows() { wine "$@" | tr -d '\r'; }
windows_path() { winepath -w "$1"; }

case $case_name in
sequence | sequence-2x)
    scale=1 sides=(linux windows)
    if [ "$case_name" = sequence-2x ]; then
        scale=2 sides=(linux-2x windows-2x)
        export VEXMORA_SCALE=2
    fi
    mkdir -p "$pictures/${sides[0]}" "$pictures/${sides[1]}"
    # A wheel step before any click, slider 0 dragged, Fix switched on, a slider wheeled
    # with and without Shift, a Control-click, the learn menu, the command menu with its programs submenu,
    # the about view shown and hidden again.
    script=(--wheel 300,99,1 --drag 120,27,400,27 --click 19,65 --wheel 300,135,2 --shift --wheel 300,171,-3
            --control --click 300,207
            --click 300,63,3 --shot learn-menu.png --key Escape
            --click 25,10 --shot command-menu.png
            --click 60,165 --shot programs-menu.png --key Escape
            --click 25,10 --click 60,33 --shot about.png --click 300,200 --shot editor.png)
    # At twice the size every place doubles: the coordinates of clicks and
    # drags, and of wheel steps (not their count, nor a click's button).
    scaled_places() {  # the numbers of one step's argument ($2) for option $1
        local IFS=, numbers index
        read -r -a numbers <<<"$2"
        for index in "${!numbers[@]}"; do
            case $1,$index in --click,2 | --wheel,2) ;; *) numbers[index]=$((numbers[index] * scale)) ;; esac
        done
        echo "${numbers[*]}"
    }
    with_folder() {  # the script with the pictures written into folder $1 (as the tool names it)
        local option=
        for word in "${script[@]}"; do
            case $word in
            *.png) echo "$1/$word" ;;
            --*) option=$word; echo "$word" ;;
            *) case $option in --click | --drag | --wheel) scaled_places "$option" "$word" ;; *) echo "$word" ;; esac ;;
            esac
        done
    }
    mapfile -t linux_script < <(with_folder "$pictures/${sides[0]}")
    mapfile -t windows_script < <(with_folder "$(windows_path "$pictures/${sides[1]}")")
    linux_script+=(--shots "$pictures/${sides[0]}")
    windows_script+=(--shots "$(windows_path "$pictures/${sides[1]}")")
    "$linux_tool" edit "$linux_module" "${linux_script[@]}" >"$work/linux.txt" || fail "the Linux editor session failed"
    on_windows "$windows_tool" edit "$(windows_path "$windows_module")" "${windows_script[@]}" >"$work/windows.txt" ||
        { cat "$work/windows.txt"; fail "the Windows editor session failed"; }

    # Both tools describe each step alike (the pictures' paths apart).
    steps() { grep '^step ' "$1" | sed -E 's#^(step [0-9]+: shot ).*[/\\]#\1#'; }
    diff -u <(steps "$work/linux.txt") <(steps "$work/windows.txt") || fail "the two tools describe the steps differently"
    # A picture of the editor, 675 x 399 RGB, is some 800 kB uncompressed.
    [ "$(stat -c %s "$pictures/windows/editor.png")" -lt 400000 ] || fail "the Windows tool's pictures are not compressed"

    # Within a gesture (begin-edit to end-edit) only its first and last
    # values count: how many lie between depends on how often each tool's
    # pointer moves were seen, which is a matter of timing, not of the editor.
    automation() {
        grep -E '^(automate|begin-edit|end-edit) ' "$1" | awk '
            $1 == "begin-edit" { gesture = $2; seen = 0; last = ""; print; next }
            $1 == "end-edit" { if (last != "") print last; gesture = ""; last = ""; print; next }
            $1 == "automate" && gesture != "" && $2 == gesture { if (seen++ == 0) print; else last = $0; next }
            { print }' || true
    }
    automation "$work/linux.txt" >"$work/linux-automation.txt"
    automation "$work/windows.txt" >"$work/windows-automation.txt"
    [ -s "$work/linux-automation.txt" ] || fail "the Linux editor sent no automation"
    diff -u "$work/linux-automation.txt" "$work/windows-automation.txt" ||
        fail "the two editors sent different automation"
    echo "both editors sent the same $(wc -l <"$work/linux-automation.txt") automation calls"
    ! grep -q '^painting stalled' "$work/windows.txt" || fail "the Windows editor stopped painting during a step"

    # Picture lines: "picture PATH WxH+X+Y", X,Y its corner in editor
    # coordinates; the Windows tool lists the windows it shows before each
    # picture. Every step has a picture (--shots), the named ones too.
    corner() { sed -E 's/.*[0-9]+x[0-9]+([+-][0-9]+)([+-][0-9]+)$/\1,\2/; s/\+//g'; }
    awk '
        /^step / { n = 0 }
        /^window / { region[n++] = $3 }
        /^picture / { name = $2; sub(/.*[\/\\]/, "", name); printf "%s %s", name, $3
                      for (i = 0; i < n; i++) printf " %s", region[i]; printf "\n" }' "$work/windows.txt" \
        >"$work/windows-pictures.txt"
    compared=0
    pictured=0
    while read -r name geometry regions; do
        [ -n "$regions" ] || fail "the Windows tool listed no windows for $name"
        read -r -a region_list <<<"$regions"
        linux_line=$(grep -E "^picture .*/$name " "$work/linux.txt") || fail "no Linux picture $name"
        "$picture_regions" "$pictures/${sides[0]}/$name" "$(corner <<<"$linux_line")" "${region_list[@]}" \
            >"$work/$name-linux.txt"
        "$picture_regions" "$pictures/${sides[1]}/$name" "$(corner <<<"$geometry")" "${region_list[@]}" \
            >"$work/$name-windows.txt"
        diff -u "$work/$name-linux.txt" "$work/$name-windows.txt" || fail "the pictures $name differ"
        ! grep -q outside "$work/$name-linux.txt" || fail "a window of $name lies outside the Linux picture"
        compared=$((compared + ${#region_list[@]}))
        pictured=$((pictured + 1))
    done <"$work/windows-pictures.txt"
    steps=$(grep -c '^step ' "$work/windows.txt")
    [ "$pictured" -eq "$steps" ] || fail "$pictured pictures for $steps steps"
    echo "the pictures of both editors are equal in all $compared windows of $pictured pictures; they lie in $pictures"
    ;;
question)
    # "MidiForget" asks first; the question blocks the command, never the
    # editor's painting, and only the answer lets the choice reach the host.
    on_windows "$windows_tool" edit "$(windows_path "$windows_module")" --click 25,10 --click 60,69 \
        --shot "$(windows_path "$work/question.png")" --key n --shot "$(windows_path "$work/answered.png")" \
        >"$work/windows.txt" || { cat "$work/windows.txt"; fail "the Windows editor session failed"; }
    ! grep -q '^painting stalled' "$work/windows.txt" || { cat "$work/windows.txt"; fail "painting stopped"; }
    answered_at=$(grep -n '^automate 15 2$' "$work/windows.txt" | cut -d: -f1) || fail "the command never reached the host"
    asked_at=$(grep -n '^step 3: ' "$work/windows.txt" | cut -d: -f1)
    [ "$answered_at" -gt "$asked_at" ] || fail "the command went on before the question was answered"
    echo "the editor painted while the question waited for its answer"
    ;;
several)
    mkdir -p "$work/copy"
    cp "$windows_module" "$work/copy/VexmoraCopy.dll"
    on_windows "$pair_test" "$(windows_path "$windows_module")" "$(windows_path "$work/copy/VexmoraCopy.dll")" \
        >"$work/pair.txt" || { cat "$work/pair.txt"; fail "editors side by side"; }
    cat "$work/pair.txt"
    ;;
small-screen)
    # The 128 programs (four columns of 32 rows, 582 pixels high) would open
    # beside "Presets", some 150 pixels down the editor, and run past the
    # bottom of a 600-pixel screen: both editors open them moved up, whole.
    # The Linux tool's window lies at the screen's corner, so its menu must
    # end on the screen's bottom edge; the Windows tool's pictures come from
    # the screen, so its menu, drawn alike, reads the same only where all of
    # it lies on the screen.
    steps=(--click 25,10 --click 41,166)
    "$linux_tool" edit "$linux_module" "${steps[@]}" --shot "$work/linux.png" >"$work/linux.txt" ||
        fail "the Linux editor session failed"
    on_windows "$windows_tool" edit "$(windows_path "$windows_module")" "${steps[@]}" \
        --shot "$(windows_path "$work/windows.png")" >"$work/windows.txt" ||
        { cat "$work/windows.txt"; fail "the Windows editor session failed"; }
    linux_menu=$(grep '^popup ' "$work/linux.txt" | tail -n 1 | cut -d' ' -f2)
    windows_menu=$(grep '^window popup ' "$work/windows.txt" | tail -n 1 | cut -d' ' -f3)
    [[ $linux_menu =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no programs menu on Linux"
    height=${BASH_REMATCH[2]} top=${BASH_REMATCH[4]}
    [ "$height" -eq 582 ] || fail "the Linux programs menu is $height pixels high, not 582"
    [ $((top + height)) -eq 600 ] || fail "the Linux programs menu ends at $((top + height)), not at the screen's bottom"
    [[ $windows_menu =~ ^([0-9]+x[0-9]+)([+-][0-9]+)([+-][0-9]+)$ ]] || fail "no programs menu under Wine"
    [ "${BASH_REMATCH[1]}" = "${linux_menu%%+*}" ] || fail "the menus differ in size: $linux_menu, $windows_menu"
    [ "${BASH_REMATCH[3]}" -lt 100 ] || fail "the Windows programs menu stays beside its row: $windows_menu"
    corner() { grep '^picture ' "$1" | sed -E 's/.*[0-9]+x[0-9]+([+-][0-9]+)([+-][0-9]+)$/\1,\2/; s/\+//g'; }
    "$picture_regions" "$work/linux.png" "$(corner "$work/linux.txt")" "$linux_menu" | cut -d' ' -f2 >"$work/linux-menu.txt"
    "$picture_regions" "$work/windows.png" "$(corner "$work/windows.txt")" "$windows_menu" | cut -d' ' -f2 \
        >"$work/windows-menu.txt"
    diff -u "$work/linux-menu.txt" "$work/windows-menu.txt" || fail "the programs menus differ on the screen"
    echo "both editors open the programs whole on a 600-pixel screen: $linux_menu, under Wine $windows_menu"
    ;;
*) fail "unknown case $case_name" ;;
esac
