#!/usr/bin/env bash
# The program on a display of its own opens a project whose mask holds a recorded painting (the
# project named on the command line, opened as File > Open Project opens it) and shows the
# painting replayed: the photo a quarter visible over the white canvas, fully where the painting
# filled the mask white. The screenshot is kept.
#   painted_project.sh PROGRAM PROJECT OUTPUT_FOLDER
set -euo pipefail

source "$(dirname "$0")/../tools/own_display.sh" painted_project "$@"

program=$(realpath "$1")
project=$(realpath "$2")
out=$(realpath -m "$3")
mkdir -p "$out"
work=$(mktemp -d /tmp/quill-painted-XXXXXX)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" QUILLMONT_CONFIG_ROOT="$work/config"
mkdir -p "$HOME"
data="$QUILLMONT_CONFIG_ROOT/Marvek/Quillmont 3 64"
cp "$project" "$work/painted.prj"

fail() { echo "painted_project: $*" >&2; [ -d "$data/Logs" ] && tail -n 20 "$data"/Logs/*.txt >&2; exit 1; }

"$program" "$work/painted.prj" &
pid=$!
poll 300 window_named '^Quillmont$' || fail "no agreement window"
poll 10 log_has "EULAWindow done" || poll 20 click_accept || fail "the agreement was not accepted"
poll 450 answering_resize log_has "Startup sequence finished." || fail "start-up did not finish"
poll 150 window_named '^Quillmont 3 - ' || fail "no main window"

# The share of the screen in the faded navy of the replayed mask, and in the photo's own navy
# (the rectangle fill, 130 x 130 pixels of the photo).
share() { convert "$out/painted-project-main-window.png" -fuzz 3% -fill red -opaque "$1" -fill black +opaque red -format '%[fx:mean.r]' info:; }
shows_painting() {
    import -window root "$out/painted-project-main-window.png"
    awk -v faded="$(share 'rgb(191,191,223)')" -v plain="$(share 'rgb(0,0,128)')" 'BEGIN { exit !(faded > 0.01 && plain > 0.003) }'
}
poll 150 shows_painting || fail "the viewport does not show the replayed mask painting (see $out/painted-project-main-window.png)"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "painted_project: passed"
