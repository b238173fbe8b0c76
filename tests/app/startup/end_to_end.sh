#!/usr/bin/env bash
# The program end to end on a display of its own: the first start with an image (agreement,
# splash, main window), a second start that hands its image to the running program, a normal
# quit, and a corrupt style database. Keys and windows through xdotool.
#   end_to_end.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

source "$(dirname "$0")/../../tools/own_display.sh" end_to_end "$@"

program=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-e2e-XXXXXX)
[ -z "${QUILL_E2E_KEEP:-}" ] || echo "end_to_end: the run's files stay in $work"
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -n "${QUILL_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config"
mkdir -p "$HOME" "$work/pictures/a" "$work/pictures/b"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"
ini="$data/Quillmont 3.ini"

fail() {
    echo "end_to_end: $*" >&2
    import -window root "$out/end-to-end-failure.png" 2>/dev/null || true   # what the screen showed
    [ -d "$data/Logs" ] && tail -n 20 "$data"/Logs/*.txt >&2
    exit 1
}

# Sends the key to the visible window of that name until the check holds (a window may come and
# go between the search and the key), each press waiting WAIT tenths of a second for it, TRIES times.
press_every() {
    local wait=$1 tries=$2 pattern=$3 key=$4; shift 4
    for _ in $(seq "$tries"); do
        local w
        w=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1 || true)
        [ -n "$w" ] && send_key "$w" "$key" || true
        if poll "$wait" "$@"; then return 0; fi
    done
    return 1
}
# Up to 10 seconds, pressing every 0.3 s.
press_until() { press_every 3 30 "$@"; }
# For keys that answer a box: a second press must not reach the box (or window) that comes after
# it on a loaded machine, so each press waits up to 5 seconds for the check; up to 45.
press_once_until() { press_every 50 9 "$@"; }
ini_has() { grep -qF -- "$1" "$ini"; }

convert -size 640x480 xc:orange "$work/pictures/a/first photo.jpg"
convert -size 32x24 xc:navy "$work/pictures/b/second.png"

# 1. The first start, with a path relative to its working directory.
(cd "$work/pictures/a" && exec "$program" "first photo.jpg") &
pid=$!
poll 300 window_named '^Quillmont$' || fail "no agreement window"
# "Accept" sits 180 pixels left of the content's right edge, 41 above its bottom. A busy machine
# may map the window before its final size or take the click before the button is live, so the
# click is repeated until the log says the agreement is done.
poll 10 log_has "EULAWindow done" || poll 20 click_accept || fail "the agreement was not accepted"
poll 450 answering_resize log_has "Startup sequence finished." || fail "start-up did not finish"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"
poll 150 ini_has "first photo.jpg" || fail "LastUsedObjects does not name the first image"
# The photo fills the canvas in the middle of the viewport once its preview has rendered.
shows_photo() {
    import -window root "$out/end-to-end-main-window.png"
    local rgb
    rgb=$(convert "$out/end-to-end-main-window.png" -format '%[fx:int(255*p{600,700}.r)] %[fx:int(255*p{600,700}.g)] %[fx:int(255*p{600,700}.b)]' info:)
    set -- $rgb
    [ "$1" -ge 245 ] && [ "$2" -ge 155 ] && [ "$2" -le 175 ] && [ "$3" -le 10 ]   # orange, within JPEG rounding
}
# The project holding the image is what counts (LastUsedObjects above); the preview may still be
# on its way, so the screenshot waits for it a little but does not insist.
poll 90 shows_photo || echo "end_to_end: the screenshot was taken before the preview showed the photo"

# 2. A second start hands its image to the running program and ends at once with 0.
(cd "$work/pictures/b" && "$program" second.png) || fail "the second start did not end with 0"
kill -0 "$pid" || fail "the first program is gone"
poll 150 answering_resize ini_has "$work/pictures/b/second.png" || fail "the running program did not open the second image"
[ "$(ls "$data"/Logs/*.txt | wc -l)" -eq 1 ] || fail "the second start wrote a log of its own"

# 3. A normal quit: the log ends with the shut-down.
gone() { ! kill -0 "$pid" 2>/dev/null; }
asked_or_gone() { gone || window_named '^Quillmont$'; }
# Quits with ctrl+q; a project with unsaved changes asks "The current Project has been changed.
# Save it before closing?", answered No ("n", the box's letter shortcut).
# A busy message thread (the address checker's build under load, still drawing the strip's
# thumbnails) takes its keys late: each press waits up to 2 s for its answer, 30 s in all.
quit_program() {
    press_every 20 15 '^Quillmont 3 - ' ctrl+q asked_or_gone || return 1
    gone || press_every 20 15 '^Quillmont$' n gone
}
# The second image is an unsaved change.
quit_program || fail "the program did not quit"
wait "$pid" || true
pid=""
texts=$(tr -d '\r' < "$(ls "$data"/Logs/*.txt)" | grep -v '^$' | sed 's/^\[[0-9]*\]\[[^]]*\] //')
[ "$(printf '%s\n' "$texts" | tail -n 1)" = "Style database deallocated" ] || fail "the log does not end with the database"
[ "$(printf '%s\n' "$texts" | grep '^shutdown' | tail -n 1)" = "shutdown finished" ] || fail "the shut-down did not finish"
ini_has 'name="layout.gui.mode"' || fail "no layout key"
ini_has 'name="language"' || fail "no language key"

# 4. A single change, then a crash 12 s later: the change came within 10 s of the autosave clock's
#    start, so nothing was written at the change itself; its write followed when the 10 s were up.
#    The next start runs on its own (the dead program's lock went with it), asks "Quillmont
#    AutoSave", and Yes brings the work back with its picture showing at once.
newest_log_has() { grep -qF -- "$1" "$(ls -t "$data"/Logs/*.txt | head -1)"; }
more_logs_than() { [ "$(ls "$data"/Logs/*.txt | wc -l)" -gt "$1" ]; }
# The middle of the viewport (in the screenshot NAME) has the colour R G B, within JPEG rounding.
middle_is() {
    import -window root "$out/$1"
    local rgb
    rgb=$(convert "$out/$1" -format '%[fx:int(255*p{600,700}.r)] %[fx:int(255*p{600,700}.g)] %[fx:int(255*p{600,700}.b)]' info:)
    set -- $rgb "$2" "$3" "$4"
    [ $(( ($1 - $4) * ($1 - $4) + ($2 - $5) * ($2 - $5) + ($3 - $6) * ($3 - $6) )) -le 300 ]
}
autosave="$data/autosave.prj"
logs_before=$(ls "$data"/Logs/*.txt | wc -l)
"$program" "$work/pictures/b/second.png" &
pid=$!
poll 150 more_logs_than "$logs_before" || fail "the restart wrote no log"
poll 450 answering_resize newest_log_has "Startup sequence finished." || fail "the restart did not finish its start-up"
# The change: a second start hands over the orange photo, which takes the unchanged project's
# place (the simple layout holds one picture). Undo (and with it the autosave) starts a second
# after the start-up, as a user's first change would come.
sleep 2
"$program" "$work/pictures/a/first photo.jpg" || fail "the hand-over start did not end with 0"
poll 300 answering_resize middle_is end-to-end-changed.png 255 165 0 || fail "the handed-over photo does not show"
sleep 12
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
[ -f "$autosave" ] || fail "the change 12 s before the crash was not autosaved"
logs_before=$(ls "$data"/Logs/*.txt | wc -l)
"$program" &
pid=$!
poll 150 more_logs_than "$logs_before" || fail "the start after kill -9 handed over to a dead program"
poll 450 window_named '^Quillmont AutoSave$' || fail "no autosave question"
question=$(xdotool search --onlyvisible --name '^Quillmont AutoSave$' | head -1)
# "Yes"; only a reload is followed by its notice, a box of the same title.
notice_shown() { w=$(xdotool search --onlyvisible --name '^Quillmont AutoSave$' | head -1); [ -n "$w" ] && [ "$w" != "$question" ]; }
answer_yes() { send_key "$question" Return || true; poll 50 notice_shown; }
poll 9 answer_yes || fail "the autosaved project was not reloaded"
notice_gone() { ! window_named '^Quillmont AutoSave$'; }
press_once_until '^Quillmont AutoSave$' Return notice_gone || fail "the reload's notice was not closed"
poll 450 newest_log_has "Startup sequence finished." || fail "the start after kill -9 did not finish"
# The recovered change shows in the viewport's middle without a press of Render.
poll 150 middle_is end-to-end-recovered.png 255 165 0 || fail "the recovered change does not show"
# A recovered autosave counts as unsaved work, also after an autosave write: 10 s on, a second
# start hands over a picture, whose question to save the recovered work first is cancelled
# (Escape); the work stays, and Ctrl+Q asks again; No quits.
sleep 10
convert -size 64x48 xc:navy "$work/pictures/b/third.png"
"$program" "$work/pictures/b/third.png" || fail "the hand-over start did not end with 0"
poll 450 window_named '^Quillmont$' || fail "the hand-over did not ask to save the recovered work"
asked_gone() { ! window_named '^Quillmont$'; }
press_once_until '^Quillmont$' Escape asked_gone || fail "the save question was not cancelled"
poll 30 middle_is end-to-end-kept.png 255 165 0 || fail "the cancelled hand-over did not keep the recovered work"
press_once_until '^Quillmont 3 - ' ctrl+q window_named '^Quillmont$' || fail "Ctrl+Q quit the recovered work without asking"
press_once_until '^Quillmont$' n asked_gone || fail "the save question was not answered No"
poll 450 gone || fail "the program did not quit after the restart"
pid=""

# 5. A corrupt style database: the start-up message, the program ends, the file stays as it was.
db="$data/StyleDB/StyleDatabase.xml"
printf '<?xml version="1.0"?><styledb><categorytree><node' > "$db"
cp "$db" "$work/corrupt.xml"
"$program" &
pid=$!
poll 450 log_has "FileOperations::load failed" || fail "the corrupt database was not read"
poll 150 window_named '^Quillmont$' || fail "no start-up message for the corrupt database"
press_until '^Quillmont$' Return log_has "The stlye database could not be loaded [xr=16]" || fail "no log line for the corrupt database"
poll 300 bash -c "! kill -0 $pid" || { [ -n "${QUILL_E2E_KEEP:-}" ] && gdb -p $pid -batch -ex "thread apply all bt" 2>/dev/null | grep "^#\|^Thread" | head -60 >&2; fail "the program did not end after the message"; }
pid=""
cmp -s "$db" "$work/corrupt.xml" || fail "the corrupt database was changed"
echo "end_to_end: passed"
