#!/usr/bin/env bash
# The edge-table entry of asan.supp hides the class library's overlapping copy and nothing else:
# a copy past its block in the same function, and an overlapping copy in any other, are reported.
#   suppression_scope.sh PROGRAM SUPPRESSIONS
set -uo pipefail
program=$1
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:suppressions=$2"
status=0

expect() {
    local mode=$1 wanted=$2 output
    output=$("$program" "$mode" 2>&1)
    if [ "$wanted" = quiet ]; then
        grep -q "not reported" <<< "$output" || { echo "$mode: reported although suppressed:"; echo "$output"; status=1; }
    else
        grep -q "ERROR: AddressSanitizer: $wanted" <<< "$output" || { echo "$mode: expected $wanted, got:"; echo "$output"; status=1; }
    fi
}

expect overlap-in-edge-table quiet
expect overflow-in-edge-table heap-buffer-overflow
expect overlap-elsewhere memcpy-param-overlap
exit $status
