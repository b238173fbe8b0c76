# Sourced by the end-to-end scripts, with the helpers they share below. Unless already inside, runs
# the calling script again on a display of its own and exits with its status. Xvfb picks a free
# number itself, so runs side by side never meet.
#   source own_display.sh NAME "$@"     (NAME names the script in its messages)
if [ -z "${QUILL_E2E_INNER:-}" ]; then
    own_display_name=$1; shift
    displayfile=$(mktemp /tmp/quill-e2e-display-XXXXXX)
    # No auto-repeat (-r): a key the server holds down (see send_key) must not type on by itself.
    Xvfb -displayfd 3 -nolisten tcp -r -screen 0 1600x1200x24 3>"$displayfile" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
    [ -s "$displayfile" ] || { echo "$own_display_name: no display" >&2; kill "$xvfb" 2>/dev/null; exit 1; }
    rc=0
    QUILL_E2E_INNER=1 DISPLAY=":$(head -1 "$displayfile")" "$0" "$@" || rc=$?
    kill "$xvfb" 2>/dev/null || true
    rm -f "$displayfile"
    exit $rc
fi

# The scripts' shared waits: poll TRIES COMMAND... retries the command every 0.1 s until it
# succeeds (false after TRIES tries); window_named NAME is true while a window of that title shows.
poll() {
    local tries=$1; shift
    for _ in $(seq "$tries"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}
window_named() { xdotool search --onlyvisible --name "$1" | head -1 | grep -q .; }

# send_key WINDOW KEY: presses and releases KEY in that window. xdotool picks the way for the press
# and for the release apiece: the server's test keyboard while the window has the focus, an event
# sent to the window otherwise. A box that closes on the press hands the focus on before the
# release, which then goes to the closed box: the server holds the key down, and with auto-repeat
# it would type into the next box. The keyup after it lets go of such a key through the test
# keyboard (the server drops the release of a key that is up).
send_key() {
    local rc=0
    xdotool key --window "$1" "$2" 2>/dev/null || rc=$?
    xdotool keyup "$2" 2>/dev/null || true
    return $rc
}

# log_has TEXT: the program's log ("$data"/Logs, the calling script's data folder) holds the text.
log_has() { grep -qF -- "$1" "$data"/Logs/*.txt; }

# A picture opened from the command line asks the object resize question ("resizecanvaswheninsert",
# on by default) before start-up ends: answering_resize CHECK... presses Return (OK, the size as it
# is) in that dialog when it shows, then runs the check; for poll.
answering_resize() {
    local w
    w=$(xdotool search --onlyvisible --name '^Object resize$' 2>/dev/null | head -1 || true)
    [ -n "$w" ] && send_key "$w" Return
    "$@"
}

# Clicks the first start's agreement "Accept" (180 pixels left of the content's right edge, 41
# above its bottom) and waits for the log to say it was taken. A busy machine may map the window
# before its final size or take the click before the button is live: callers repeat it with poll.
click_accept() {
    local w
    w=$(xdotool search --onlyvisible --name '^Quillmont$' 2>/dev/null | head -1 || true)
    [ -n "$w" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$w")"
    xdotool mousemove --window "$w" $((WIDTH - 1 - 140)) $((HEIGHT - 1 - 31)) click 1 2>/dev/null || true
    poll 30 log_has "EULAWindow done"
}

# click_host_button PICTURE: clicks the plug-in mode frame's host button that shows PICTURE (a file
# of "$icons"). The frame's bottom strip is the first row of its grey (C0C0C0) in the middle column
# of the main window (X, Y, WIDTH, HEIGHT from xdotool's geometry); the button is searched on it.
click_host_button() {
    local picture=$1 row top at
    import -window root "$work/shot.png"
    row=$(convert "$work/shot.png" -crop "1x${HEIGHT}+$((X + WIDTH / 2))+${Y}" +repage txt:- \
          | grep -i '#C0C0C0' | head -1 | sed -n 's/^0,\([0-9]*\):.*/\1/p')
    [ -n "$row" ] || return 1
    top=$((Y + row))
    convert "$work/shot.png" -crop "${WIDTH}x40+${X}+${top}" +repage "$work/strip.png"
    convert "$icons/$picture" -background '#C0C0C0' -flatten "$work/button.png"
    at=$(compare -metric RMSE -subimage-search "$work/strip.png" "$work/button.png" null: 2>&1 | sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p')
    [ -n "$at" ] || return 1
    set -- $at
    xdotool mousemove $((X + $1 + 16)) $((top + $2 + 16)) click 1
}
