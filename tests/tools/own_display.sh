# Sourced by the end-to-end scripts: unless already inside, runs the calling script again on a
# display of its own and exits with its status. Xvfb picks a free number itself, so runs side by
# side never meet.
#   source own_display.sh NAME "$@"     (NAME names the script in its messages)
if [ -z "${QUILL_E2E_INNER:-}" ]; then
    own_display_name=$1; shift
    displayfile=$(mktemp /tmp/quill-e2e-display-XXXXXX)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$displayfile" 2>/dev/null &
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
