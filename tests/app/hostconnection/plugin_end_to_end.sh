#!/usr/bin/env bash
# The program in plug-in mode end to end on a display of its own: "Quillmont runasplugin" and the
# scripted plug-in side (quill_bridge_peer) as the host. A first invocation shows the host image
# with the frame's host buttons (screenshot) and its result comes back when the user applies; a
# second one with the stored style from the host's last-filter command comes back by itself; a
# third returns with "Apply & Exit" and the program ends after the plug-in's exit.
#   plugin_end_to_end.sh PROGRAM PEER OUTPUT_FOLDER
set -euo pipefail

source "$(dirname "$0")/../../tools/own_display.sh" plugin_end_to_end "$@"

program=$(realpath "$1")
peer=$(realpath "$2")
out=$(realpath -m "$3")
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-plugin-e2e-XXXXXX)
pid=""
peerpid=""
cleanup() {
    [ -n "$peerpid" ] && kill -9 "$peerpid" 2>/dev/null || true
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -n "${QUILL_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# Pipes and locks of this run only: a private runtime folder and names with the process id.
export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config" XDG_RUNTIME_DIR="$work/run"
export QUILLMONT_BRIDGE_SUFFIX="_e2e$$"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"
# The standard layout, whose editor tabs show what plug-in mode offers.
mkdir -p "$data"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="layout.gui.mode" val="std"/>\n</PROPERTIES>\n' > "$data/Quillmont 3.ini"

fail() { echo "plugin_end_to_end: $*" >&2; [ -d "$data/Logs" ] && tail -n 30 "$data"/Logs/*.txt >&2; [ -f "$work/peer.txt" ] && cat "$work/peer.txt" >&2; exit 1; }
peer_has() { grep -qF -- "$1" "$work/peer.txt"; }

"$program" runasplugin &
pid=$!
poll 300 bash -c "ls '$data'/Logs/*.txt" || fail "no log"
poll 100 log_has "EULAWindow done" || poll 20 click_accept || true
poll 450 answering_resize log_has "Startup sequence finished." || fail "start-up did not finish"
log_has "Plug-in mode is not available" && fail "the bridge is not installed"

# 1. The first invocation: it waits for "PipeMessageStarted", sends a 1000 x 600 RGB image.
"$peer" --suffix "$QUILLMONT_BRIDGE_SUFFIX" --script invoke --wait-started --width 1000 --height 600 --mode 3 --planes 3 \
    --out "$work/result.raw" --style-out "$work/style.bin" --wait-result 120000 > "$work/peer.txt" 2>&1 &
peerpid=$!
poll 300 log_has "createObjectInMessageThread 10" || fail "the host image was not opened"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"
main=$(xdotool search --onlyvisible --name '^Quillmont 3 - ' | head -1)
sleep 2
import -window root "$out/plugin-mode-main-window.png"

# "Apply": the frame's host button with the "save" picture.
icons="$(dirname "$(realpath "$0")")/../../../resources/data/032-interface"
eval "$(xdotool getwindowgeometry --shell "$main")"
click_host_button save.png && poll 100 peer_has "got PipeMessageTilingStarted" || fail "Apply did not start the return"
poll 600 peer_has "sent PipeMessageExit" || fail "the result did not come back"
wait "$peerpid" || fail "the peer failed"
peerpid=""
peer_has "got PipeMessageTilingFinished after 4 tiles" || fail "not 4 result tiles"
peer_has "got PipeMessageFinalRenderingFinished exit 0 style" || fail "no style"
kill -0 "$pid" || fail "the program ended after a plain return"
[ "$(stat -c %s "$work/result.raw")" -eq 1800000 ] || fail "the result is not 1000 x 600 x 3 bytes"
# Without a style the result is the host's own picture (the peer's pattern), pixel for pixel.
/usr/bin/python3 - "$work/result.raw" <<'PY' || fail "the result is not the host's picture"
import sys
data = open(sys.argv[1], 'rb').read()
for x, y in ((0, 0), (999, 599), (600, 100), (511, 512), (512, 511)):
    for p in range(3):
        if data[(y * 1000 + x) * 3 + p] != (x * 7 + y * 3 + p * 50) & 0xff:
            sys.exit("pixel %d,%d plane %d" % (x, y, p))
PY

# 2. Again with the stored style, from the host's last-filter command: applied and returned by
#    itself (after a plain Apply the program stays).
ini="$data/Quillmont 3.ini"
cp "$work/style.bin" "$work/stored.bin"
"$peer" --suffix "$QUILLMONT_BRIDGE_SUFFIX" --script invoke --width 1000 --height 600 --mode 3 --planes 3 \
    --style "$work/stored.bin" --origin 1 --out "$work/result2.raw" --wait-result 120000 > "$work/peer.txt" 2>&1 &
peerpid=$!
poll 600 peer_has "sent PipeMessageExit" || fail "the stored style's result did not come back by itself"
wait "$peerpid" || true
peerpid=""
log_has "createObjectInMessageThread 7" || fail "the stored style was not applied"
peer_has "got PipeMessageFinalRenderingFinished exit 0 style" || fail "no style the second time"
kill -0 "$pid" || fail "the program ended"

# 3. "Apply & Exit": the result goes back with the exit flag, and the program ends after the
#    plug-in's exit through its normal shut-down.
"$peer" --suffix "$QUILLMONT_BRIDGE_SUFFIX" --script invoke --width 600 --height 400 --mode 3 --planes 3 \
    --wait-result 120000 > "$work/peer.txt" 2>&1 &
peerpid=$!
poll 300 peer_has "sent 2 tiles" || fail "the third invocation did not start"
sleep 3
click_host_button apply_and_exit.png && poll 100 peer_has "got PipeMessageTilingStarted" || fail "Apply & Exit did not start the return"
poll 600 peer_has "sent PipeMessageExit" || fail "the third result did not come back"
wait "$peerpid" || true
peerpid=""
peer_has "got PipeMessageFinalRenderingFinished exit 1 style" || fail "no exit flag"
poll 150 bash -c "! kill -0 $pid" || fail "the program did not end after the plug-in's exit"
wait "$pid" 2>/dev/null || true
pid=""
log_has "shutdown finished" || fail "the shut-down did not finish"
echo "plugin_end_to_end: passed"
