#!/usr/bin/env bash
# The set-up scripts' --help names every variable the README's quick start
# names for them, and every one each script (with build.sh, which both run)
# reads.
# Usage: scripts_help_test.sh SOURCE_FOLDER
set -euo pipefail
top=$1
fail() { echo "FAILED: $*"; exit 1; }

readme_variables=$(sed -n '/^## Quick start/,/^## /p' "$top/README.md" | grep -o 'VEXMORA_[A-Z_]*' | sort -u)
[ -n "$readme_variables" ] || fail "the README's quick start names no variable"
for script in demo test; do
    help=$(bash "$top/scripts/$script.sh" --help)
    read_by_script=$(cat "$top/scripts/$script.sh" "$top/scripts/build.sh" | grep -o '\${VEXMORA_[A-Z_]*' | tr -d '${' | sort -u)
    wanted=$read_by_script
    [ "$script" = demo ] && wanted=$(printf '%s\n%s\n' "$readme_variables" "$read_by_script" | sort -u)
    for variable in $wanted; do
        grep -q "$variable" <<<"$help" || fail "$script.sh --help does not name $variable"
    done
    echo "$script.sh --help names" $wanted
done
