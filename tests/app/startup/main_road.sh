#!/usr/bin/env bash
# The road a new user takes, with real photographs and hostile files, on a display of its own:
# a first start without a file shows the sample photograph in the viewport; a start with a photo
# opens it; later starts hand over a text named .png, a JPEG cut short, an empty PSD and the
# fault-finding inputs kept in the shared folder, and each one leaves the program running with
# its project and screen as they were. Screenshots land in the output folder.
#   main_road.sh PROGRAM OUTPUT_FOLDER [HOSTILE_FOLDER]
set -euo pipefail

source "$(dirname "$0")/../../tools/own_display.sh" main_road "$@"

program=$(realpath "$1")
out=$(realpath -m "$2")
hostile=${3:-/work/shared/hostile}     # when present: kept inputs that found faults
photos=/usr/lib/python3/dist-packages/skimage/data     # python3-skimage
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-road-XXXXXX)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    [ -n "${QUILL_E2E_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config"
mkdir -p "$HOME" "$work/files"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"
ini="$data/Quillmont 3.ini"

fail() { echo "main_road: $*" >&2; import -window root "$out/main-road-failure.png" 2>/dev/null || true; [ -d "$data/Logs" ] && tail -n 20 "$(ls -t "$data"/Logs/*.txt | head -1)" >&2; exit 1; }
newest_log() { ls -t "$data"/Logs/*.txt | head -1; }
newest_log_has() { grep -qF -- "$1" "$(newest_log)"; }
ini_has() { grep -qF -- "$1" "$ini"; }
alive() { kill -0 "$pid" 2>/dev/null; }
gone() { ! alive; }
main_title() { xdotool getwindowname "$(xdotool search --onlyvisible --name '^Quillmont 3 - ' | head -1)"; }
# The spread of the colours in the middle of the viewport: a blank viewport is one grey.
viewport_spread() {
    import -window root "$1"
    convert "$1" -crop 500x350+350+550 +repage -colorspace gray -format '%[fx:int(1000*standard_deviation)]' info:
}
# The mean tone of the screen's top left corner (the main window's title, menu and tool bar): the
# screen under a window that has never painted is black.
corner_tone() {
    convert "$1" -crop 300x150+0+0 +repage -colorspace gray -format '%[fx:int(1000*mean)]' info:
}
# (a box over the viewport, the size question say, is no picture: it has its own spread of tones;
# it is looked for after the screenshot too, since it may come up while the screenshot is taken.
# Without a compositor a box just closed stays on the screen until the windows under it paint, so
# the main window must have painted too: a busy machine showed the closed size question over a
# black screen)
shows_picture() {
    ! window_named '^Object resize$' && [ "$(viewport_spread "$1")" -gt 40 ] && [ "$(corner_tone "$1")" -gt 300 ] &&
        ! window_named '^Object resize$'
}
# Closes every box the program shows (Escape: a warning is read, a question is declined).
close_boxes() {
    local w
    for _ in $(seq 50); do
        answering_resize true   # a picture that could be read asks its size first
        w=$(xdotool search --onlyvisible --name '^(Quillmont|Loading image)$' 2>/dev/null | head -1 || true)
        if [ -z "$w" ]; then
            sleep 0.5
            w=$(xdotool search --onlyvisible --name '^(Quillmont|Loading image)$' 2>/dev/null | head -1 || true)
            [ -z "$w" ] && return 0
        fi
        send_key "$w" Escape || true
        sleep 0.3
    done
    return 1
}
accept_agreement() {
    local w
    w=$(xdotool search --onlyvisible --name '^Quillmont$' 2>/dev/null | head -1 || true)
    [ -n "$w" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$w")"
    xdotool mousemove --window "$w" $((WIDTH - 1 - 140)) $((HEIGHT - 1 - 31)) click 1 2>/dev/null || true
    poll 30 newest_log_has "EULAWindow done"
}
quit_program() {
    local w
    for _ in $(seq 30); do
        gone && return 0
        w=$(xdotool search --onlyvisible --name '^Quillmont 3 - ' 2>/dev/null | head -1 || true)
        [ -n "$w" ] && send_key "$w" ctrl+q || true
        sleep 0.5
        # "Save it before closing?": No. A box still open is closed first.
        w=$(xdotool search --onlyvisible --name '^Quillmont$' 2>/dev/null | head -1 || true)
        [ -n "$w" ] && send_key "$w" n || true
        close_boxes || true
        poll 20 gone && return 0
    done
    return 1
}

# 1. The first start without a file: the sample photograph is in the viewport, no style clicked.
"$program" &
pid=$!
poll 300 window_named '^Quillmont$' || fail "no agreement window"
poll 10 newest_log_has "EULAWindow done" || poll 20 accept_agreement || fail "the agreement was not accepted"
poll 450 answering_resize newest_log_has "Startup sequence finished." || fail "start-up did not finish"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"
poll 100 shows_picture "$out/main-road-1-sample.png" || fail "the viewport does not show the sample photograph"
quit_program || fail "the program did not quit"
pid=""

# 2. A start with a real photograph (a cat) opens it.
cat="$photos/chelsea.png"
"$program" "$cat" &
pid=$!
poll 450 answering_resize newest_log_has "Startup sequence finished." || fail "the start with a photo did not finish"
poll 150 answering_resize ini_has "$cat" || fail "the photo was not opened"
poll 100 answering_resize shows_picture "$out/main-road-2-cat.png" || fail "the viewport does not show the photo"
# The same part of two screenshots, the viewport and the panel beside it, is the same.
same_region() {
    local d
    d=$(compare -metric AE -fuzz 5% "$1[1180x860+0+280]" "$2[1180x860+0+280]" null: 2>&1 || true)
    [ "${d%% *}" -lt 2000 ]
}
# The photo's screen, once it has settled: two screenshots half a second apart agree. Right after
# start-up a busy machine may still be laying out or painting what the first one shows.
settled() {
    import -window root "$out/main-road-2-cat-before.png"
    sleep 0.5
    shows_picture "$out/main-road-2-cat.png" || return 1
    same_region "$out/main-road-2-cat-before.png" "$out/main-road-2-cat.png"
}
poll 100 answering_resize settled || fail "the photo's screen does not settle"
rm -f "$out/main-road-2-cat-before.png"
title=$(main_title)

# 3. Files that cannot be read, and the kept fault-finding inputs, handed over by later starts.
printf 'Shopping: milk, eggs, bread.\n' > "$work/files/notes.png"
convert "$photos/coffee.png" "$work/files/coffee.jpg"
head -c $(( $(stat -c %s "$work/files/coffee.jpg") / 2 )) "$work/files/coffee.jpg" > "$work/files/cut short.jpg"
: > "$work/files/empty.psd"
unreadable=("$work/files/notes.png" "$work/files/cut short.jpg" "$work/files/empty.psd")
others=()
for f in "$hostile"/*; do
    case "$f" in *.jpg|*.png|*.psd|*.svg) others+=("$f") ;; esac
done
# The same part of the screen, against the photo's screenshot: what the user saw is still there.
# (a box that a busy machine brings up after close_boxes gave up waiting is closed first)
same_screen() {
    close_boxes || return 1
    import -window root "$1"
    same_region "$out/main-road-2-cat.png" "$1"
}
hand_over() {
    "$program" "$1" || fail "the later start with $(basename "$1") did not end with 0"
    sleep 1
    close_boxes || fail "the boxes for $(basename "$1") do not close"
    alive || fail "the program is gone after $(basename "$1")"
}
for f in "${unreadable[@]}" "${others[@]}"; do
    hand_over "$f"
    if [[ " ${unreadable[*]} " == *" $f "* ]]; then
        [ "$(main_title)" = "$title" ] || fail "$(basename "$f") changed the project: $(main_title)"
        ini_has "$f" && fail "$(basename "$f") is among the recent images"
        poll 50 same_screen "$out/main-road-3-after-$(basename "$f" | tr ' .' _-).png" || fail "the screen changed for $(basename "$f")"
    fi
done
newest_log_has "Cannot load image file" || fail "the log names no refused file"
# The kept fault-finding inputs may be read or refused; the program survives them.
import -window root "$out/main-road-4-after-fault-inputs.png"
ini_has "$cat" || fail "the photo is no longer among the recent images"

quit_program || fail "the program did not quit after the hostile files"
pid=""
echo "main_road: passed"
