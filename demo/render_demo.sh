#!/usr/bin/env bash
# Renders the ten distinct factory sounds (the editor's programs 1 to 10)
# through the built module, from silence and from two short musical inputs
# that the demo makes itself, with a spectrogram of each on a logarithmic
# frequency axis, an index page that lists them, and a table of their levels
# in dBFS. Fails if any output is not finite, or is silent although its input
# was not.
# Usage: demo/render_demo.sh BUILD_DIR OUT_DIR
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
host=$build/host/vexmora-host
module=$build/plugin/Vexmora.so
generator=$build/demo/vexmora-demo-input
spectrogram_tool=$build/demo/vexmora-demo-spectrogram
for needed in "$host" "$module" "$generator" "$spectrogram_tool"; do
    [ -e "$needed" ] || { echo "render_demo: $needed is missing; build the tree first" >&2; exit 1; }
done

seconds=9
programs=10
inputs=(silence pluck drums)
silent_below=-80 # a peak under -80 dBFS counts as silence

describe_input() {
    case $1 in
    silence) echo "silence" ;;
    pluck) echo "plucked-string phrase" ;;
    drums) echo "drum loop" ;;
    esac
}

html_escape() {
    local text=${1//&/&amp;}
    text=${text//</&lt;}
    text=${text//>/&gt;}
    printf '%s' "${text//\"/&quot;}"
}

slug() {
    local text
    text=$(printf '%s' "$1" | tr 'A-Z' 'a-z' | tr -c 'a-z0-9' '-' | sed 's/--*/-/g; s/^-//; s/-$//')
    printf '%s' "${text:-program}"
}

# A value of the render's report.
reported() { sed -n "s/^$1: //p" <<<"$2"; }

# A linear level in dBFS, one decimal.
decibels() { awk -v v="$1" 'BEGIN { if (v > 0) printf "%.1f\n", 20 * log(v) / log(10); else print "-inf" }'; }

spectrogram() { "$spectrogram_tool" "$1" "$2"; }

# Program names as the module reports them.
names=()
while IFS= read -r line; do
    if [[ $line =~ ^program\.([0-9]+)\.name:\ \"(.*)\"$ ]] && [ "${BASH_REMATCH[1]}" -lt $programs ]; then
        names[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    fi
done < <("$host" info "$module")
[ ${#names[@]} -eq $programs ] || { echo "render_demo: the module named ${#names[@]} of $programs programs" >&2; exit 1; }

mkdir -p "$out/inputs" "$out/renders"
"$generator" pluck "$out/inputs/pluck.wav"
"$generator" drums "$out/inputs/drums.wav"
for input in pluck drums; do
    spectrogram "$out/inputs/$input.wav" "$out/inputs/$input.png"
done

failures=()
rows=()
wav_count=2
png_count=2
printf '%-3s %-18s %-8s %10s %10s  %s\n' "#" "program" "input" "peak dBFS" "RMS dBFS" "check"
for ((program = 0; program < programs; program++)); do
    name=${names[$program]}
    number=$((program + 1)) # as the editor's menu shows it
    for input in "${inputs[@]}"; do
        base="renders/$number-$(slug "$name")-$input"
        source_args=(-i "$out/inputs/$input.wav")
        [ "$input" = silence ] && source_args=(--silence "$seconds")
        report=$("$host" render "$module" -o "$out/$base.wav" --program "$program" "${source_args[@]}")
        spectrogram "$out/$base.wav" "$out/$base.png"
        wav_count=$((wav_count + 1))
        png_count=$((png_count + 1))

        peak=$(decibels "$(reported peak "$report")")
        rms=$(decibels "$(reported rms "$report")")
        non_finite=$(reported non_finite_samples "$report")
        check=ok
        if [ "$non_finite" != 0 ]; then
            check="$non_finite samples not finite"
            failures+=("$base: $check")
        elif [ "$peak" = -inf ] || awk -v p="$peak" -v limit="$silent_below" 'BEGIN { exit !(p < limit) }'; then
            check=silent
            [ "$input" = silence ] || failures+=("$base: silent from $(describe_input "$input")")
        fi
        printf '%-3s %-18s %-8s %10s %10s  %s\n' "$number" "$name" "$input" "$peak" "$rms" "$check"
        rows+=("<tr><td>$number</td><td>$(html_escape "$name")</td><td>$(describe_input "$input")</td>
<td>$peak</td><td>$rms</td><td>$check</td>
<td><audio controls preload=\"none\" src=\"$base.wav\"></audio><br><a href=\"$base.wav\">$base.wav</a></td>
<td><a href=\"$base.png\"><img src=\"$base.png\" width=\"400\" alt=\"spectrogram\"></a></td></tr>")
    done
done

# What a host sees in each module and the digests of the three modules'
# renders, where scripts/demo.sh has put them.
info_links=""
for system in "linux Linux" "windows 32-bit Windows" "windows64 64-bit Windows"; do
    read -r folder title <<<"$system"
    [ -e "$out/info-$folder.txt" ] && info_links+="<a href=\"info-$folder.txt\">What a host sees in the $title module</a><br>"
done
[ -e "$out/digests.txt" ] &&
    info_links+="<a href=\"digests.txt\">The same sounds through the three modules: digests of every output bit</a><br>"

{
    cat <<HTML
<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Vexmora factory sounds</title>
<style>
body { font-family: sans-serif; margin: 2em; }
table { border-collapse: collapse; }
td, th { border: 1px solid #ccc; padding: 4px 8px; vertical-align: middle; }
</style></head>
<body>
<h1>Vexmora factory sounds</h1>
<p>Programs 1 to 10 of the factory bank, numbered as the editor's menu shows them (the host
tool counts from 0), each rendered for $seconds seconds at 44.1 kHz from silence and from two
inputs the demo makes itself. Peak and RMS levels are in dBFS. The spectrograms run from
20&nbsp;Hz at the bottom to 20&nbsp;kHz at the top on a logarithmic axis, with faint lines at
100&nbsp;Hz, 1&nbsp;kHz and 10&nbsp;kHz; each shows 70 dB, from black to the white of its loudest point.</p>
$info_links
<h2>Inputs</h2>
<table>
<tr><th>input</th><th>audio</th><th>spectrogram</th></tr>
HTML
    for input in pluck drums; do
        echo "<tr><td>$(describe_input $input)</td>"
        echo "<td><audio controls preload=\"none\" src=\"inputs/$input.wav\"></audio><br><a href=\"inputs/$input.wav\">inputs/$input.wav</a></td>"
        echo "<td><a href=\"inputs/$input.png\"><img src=\"inputs/$input.png\" width=\"400\" alt=\"spectrogram\"></a></td></tr>"
    done
    cat <<HTML
</table>
<h2>Renders</h2>
<table>
<tr><th>#</th><th>program</th><th>input</th><th>peak dBFS</th><th>RMS dBFS</th><th>check</th><th>audio</th><th>spectrogram</th></tr>
HTML
    printf '%s\n' "${rows[@]}"
    echo "</table></body></html>"
} >"$out/index.html"

echo "written to $out: $wav_count WAV files, $png_count spectrograms, index.html"
if [ ${#failures[@]} -gt 0 ]; then
    printf 'render_demo: %s\n' "${failures[@]}" >&2
    exit 1
fi
