#!/usr/bin/env bash
# Styles > "Save Current Style" in the running program, on a display of its own: the command opens
# the 850 x 540 "Save Style" dialog over the main window with the photo's preview to frame; a name
# and OK save the style into the style database's folder. Screenshots land in the output folder.
#   save_style_end_to_end.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

source "$(dirname "$0")/../../tools/own_display.sh" save_style "$@"

program=$(realpath "$1")
out=$(realpath -m "$2")
photos=/usr/lib/python3/dist-packages/skimage/data     # python3-skimage
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-savestyle-XXXXXX)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -n "${QUILL_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config"
mkdir -p "$HOME"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"

fail() { echo "save_style: $*" >&2; import -window root "$out/save-style-failure.png" 2>/dev/null || true; [ -d "$data/Logs" ] && tail -n 20 "$(ls -t "$data"/Logs/*.txt | head -1)" >&2; exit 1; }
newest_log_has() { grep -qF -- "$1" "$(ls -t "$data"/Logs/*.txt | head -1)"; }
dialog() { xdotool search --onlyvisible --name '^Save Style$' 2>/dev/null | head -1; }
dialog_shown() { [ -n "$(dialog)" ]; }
dialog_gone() { [ -z "$(dialog)" ]; }
style_saved() { [ -f "$data/StyleDB/Styles/Cat Portrait.style" ]; }

# The standard layout, whose Styles menu holds the command.
mkdir -p "$data"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="layout.gui.mode" val="std"/>\n</PROPERTIES>\n' > "$data/Quillmont 3.ini"

"$program" "$photos/chelsea.png" &
pid=$!
poll 300 window_named '^Quillmont$' || fail "no agreement window"
poll 10 newest_log_has "EULAWindow done" || poll 20 click_accept || fail "the agreement was not accepted"
poll 450 answering_resize newest_log_has "Startup sequence finished." || fail "start-up did not finish"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"
main=$(xdotool search --onlyvisible --name '^Quillmont 3 - ' | head -1)
sleep 2

# The menu bar's "File" (its first entry, top left of the content), then four menus to the right
# ("Styles"), its first item: "Save Current Style".
open_save_style() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool key Escape 2>/dev/null || true
    xdotool mousemove --window "$main" 20 "${MENU_Y:-38}" click 1
    sleep 0.5
    xdotool key Right Right Right Right
    sleep 0.3
    xdotool key Down Return
    poll 50 dialog_shown
}
poll 5 open_save_style || fail "Save Current Style did not open the dialog"
w=$(dialog)
eval "$(xdotool getwindowgeometry --shell "$w")"
[ "$WIDTH" -ge 850 ] && [ "$HEIGHT" -ge 540 ] || fail "the dialog is ${WIDTH}x${HEIGHT}"
sleep 1
import -window root "$out/save-style-dialog.png"

# A click into the name field (below "Name", right of the explanation), a name and Return (OK).
# A loaded machine may take the click before the field takes the keys: then OK finds no name and
# the dialog stays, and the name is typed again over whatever reached the field.
name_and_ok() {
    xdotool mousemove --window "$w" 325 98 click 1
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "Cat Portrait"
    sleep 0.3
    xdotool key Return
    poll 100 dialog_gone
}
name_and_ok || name_and_ok || name_and_ok || fail "OK did not close the dialog"
poll 50 style_saved || fail "no style file was written"
import -window root "$out/save-style-after.png"

kill "$pid" 2>/dev/null || true
pid=""
echo "save_style: passed"
