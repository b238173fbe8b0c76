#!/usr/bin/env bash
# The plug-in end to end with the real program on a display of its own: one stand-alone start
# writes the program's location; qlm-testhost then runs the plug-in, which starts
# "Quillmont runasplugin", shows the host image with the frame's host buttons (screenshot), and
# returns the result when "Apply" is pressed; the host's repeat command returns the same by itself.
#   host_end_to_end.sh PROGRAM TESTHOST PLUGIN OUTPUT_FOLDER
set -euo pipefail

source "$(dirname "$0")/../tools/own_display.sh" host_end_to_end "$@"

program=$(realpath "$1")
testhost=$(realpath "$2")
plugin=$(realpath "$3")
out=$(realpath -m "$4")
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-host-e2e-XXXXXX)
hostpid=""
cleanup() {
    [ -n "$hostpid" ] && kill -9 "$hostpid" 2>/dev/null || true
    # The program the plug-in started (a child of the host): the process with this run's own
    # configuration folder in its environment.
    for e in /proc/[0-9]*/environ; do
        if grep -qzx "QUILLMONT_CONFIG_ROOT=$work/config" "$e" 2>/dev/null; then
            p=${e#/proc/}; p=${p%/environ}
            [ "$p" != "$$" ] && [ "$p" != "$BASHPID" ] && kill -9 "$p" 2>/dev/null || true
        fi
    done
    [ -n "${QUILL_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config" XDG_RUNTIME_DIR="$work/run"
export QUILLMONT_BRIDGE_SUFFIX="_hoste2e$$" QUILLMONT_PLUGIN_BOXES=print
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"
mkdir -p "$data"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="layout.gui.mode" val="std"/>\n</PROPERTIES>\n' > "$data/Quillmont 3.ini"

fail() { echo "host_end_to_end: $*" >&2; [ -d "$data/Logs" ] && tail -n 30 "$data"/Logs/*.txt >&2; [ -f "$work/host.txt" ] && cat "$work/host.txt" >&2; exit 1; }
host_has() { grep -qF -- "$1" "$work/host.txt"; }
# Whether the program that the plug-in started (it has this run's configuration folder) still runs.
program_running() {
    for e in /proc/[0-9]*/environ; do
        p=${e#/proc/}; p=${p%/environ}
        grep -qzx "QUILLMONT_CONFIG_ROOT=$work/config" "$e" 2>/dev/null || continue
        tr '\0' ' ' < "/proc/$p/cmdline" 2>/dev/null | grep -q "runasplugin" && return 0
    done
    return 1
}

# One stand-alone start writes "qlmlocation.64".
"$program" &
standalone=$!
poll 300 grep -q qlmlocation.64 "$data/QuillmontPlugin.ini" || fail "no program location written"
kill -9 "$standalone"; wait "$standalone" 2>/dev/null || true
rm -f "$data"/Logs/*.txt

# A 1000 x 600 photograph-like picture of our own.
convert -size 1000x600 gradient:'#204080-#e0c060' -swirl 90 "$work/photo.png"

# 1. From the menu: the plug-in starts the program, which shows the host image.
"$testhost" --plugin "$plugin" --in "$work/photo.png" --out "$work/result.png" --state "$work/state" > "$work/host.txt" 2>&1 &
hostpid=$!
poll 300 bash -c "ls '$data'/Logs/*.txt" || fail "the program was not started"
poll 100 log_has "EULAWindow done" || poll 20 click_accept || true
poll 600 log_has "createObjectInMessageThread 10" || fail "the host image was not opened"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"
main=$(xdotool search --onlyvisible --name '^Quillmont 3 - ' | head -1)
sleep 2
import -window root "$out/plugin-host-main-window.png"

icons="$(dirname "$(realpath "$0")")/../../resources/data/032-interface"
eval "$(xdotool getwindowgeometry --shell "$main")"
click_host_button save.png || fail "no Apply button"
poll 900 host_has "result " || fail "the host got no result"
wait "$hostpid" || true
hostpid=""
host_has "result 0" || fail "the invocation failed"
host_has "recordInfo 2" || fail "the style was not recorded"
# Without a style the final render is the host's own picture.
[ "$(compare -metric AE -fuzz 0.5% "$work/photo.png" "$work/result.png" null: 2>&1)" = "0" ] || fail "the result differs from the render"
cp "$work/result.png" "$out/plugin-host-result.png"

# 2. The host's repeat command: the stored style comes back without interaction.
"$testhost" --plugin "$plugin" --in "$work/photo.png" --out "$work/result2.png" --state "$work/state" --repeat > "$work/host.txt" 2>&1 &
hostpid=$!
poll 900 host_has "result " || fail "the repeated invocation did not return by itself"
wait "$hostpid" || true
hostpid=""
host_has "result 0" || fail "the repeated invocation failed"
[ "$(compare -metric AE -fuzz 0.5% "$work/result.png" "$work/result2.png" null: 2>&1)" = "0" ] || fail "the repeated result differs"
program_running || fail "the program ended after a plain Apply"

# 3. From the menu with "Apply & Exit": the program ends after the result went back.
"$testhost" --plugin "$plugin" --in "$work/photo.png" --out "$work/result3.png" --state "$work/state" > "$work/host.txt" 2>&1 &
hostpid=$!
poll 600 log_has "createObjectInMessageThread 10" || fail "the third host image was not opened"
sleep 3
click_host_button apply_and_exit.png || fail "no Apply & Exit button"
poll 900 host_has "result " || fail "the host got no third result"
wait "$hostpid" || true
hostpid=""
host_has "result 0" || fail "the third invocation failed"
poll 200 bash -c "! $(declare -f program_running); work='$work'; program_running" || fail "the program did not end after Apply & Exit"

# 4. Repeat with the exit setting on: the plug-in starts the program again, which applies the
#    stored style by itself (origin 1) and ends.
"$testhost" --plugin "$plugin" --in "$work/photo.png" --out "$work/result4.png" --state "$work/state" --repeat > "$work/host.txt" 2>&1 &
hostpid=$!
poll 1200 host_has "result " || fail "the restarted program did not return by itself"
wait "$hostpid" || true
hostpid=""
host_has "result 0" || fail "the fourth invocation failed"
poll 200 bash -c "! $(declare -f program_running); work='$work'; program_running" || fail "the program did not end after the repeated run"
[ "$(compare -metric AE -fuzz 0.5% "$work/result.png" "$work/result4.png" null: 2>&1)" = "0" ] || fail "the fourth result differs"
echo "host_end_to_end: passed"
