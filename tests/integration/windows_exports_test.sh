#!/usr/bin/env bash
# What a host's loader reads in a Windows module before calling it: the
# machine it is built for, the entry points it exports by name (exactly
# these), and the DLLs it needs, which must all come with Windows: a module
# that needs the compiler's run-time DLLs does not load where they are missing.
# Usage: windows_exports_test.sh MODULE FORMAT EXPORT...
set -euo pipefail
module=$1 format=$2
shift 2
fail() { echo "FAILED: $*"; exit 1; }

headers=$(objdump -p "$module") || fail "objdump cannot read $module"
found_format=$(objdump -f "$module" | sed -n 's/.*file format //p')
[ "$found_format" = "$format" ] || fail "$module is $found_format, not $format"

exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' <<<"$headers" | sort | xargs)
expected=$(printf '%s\n' "$@" | sort | xargs)
[ "$exports" = "$expected" ] || fail "the module exports \"$exports\", not \"$expected\""

system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll
  oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll "
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u | xargs)
[ -n "$imports" ] || fail "no imports listed: objdump's output has changed"
for dll in $imports; do
    [[ $system_dlls == *" $dll "* ]] || fail "the module needs $dll, which does not come with Windows"
done
echo "$found_format module exporting $exports, needing only $imports"
