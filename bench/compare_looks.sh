#!/bin/sh
# The shipped looks beside the nearest G'MIC and ImageMagick commands.
#
#   bench/compare_looks.sh [build folder]    (RUNS=3, WARMUP=1, SIZES="2 24", LOOKS=. by default)
#
# First bench_looks renders every shipped look at 2 and 24 MP on 1 and 8 workers and prints s/MP
# (in the process: the source's tiles cached, the look's tiles only). Then each peer command runs
# under farm-bench interleaved with the same program only reading and writing the picture (A: the
# command, B: the plain read and write, A B A B ...), on a photo-like PNG of the same size made by
# ImageMagick; the difference of the medians is the command's own time. G'MIC takes its own
# threads (commands with optional arguments get "," so that they take their defaults and not
# the next word), ImageMagick is held to one (-limit thread 1) and to all (8). Installs the peers through
# scripts/bootstrap's Debian packages when missing.
set -eu
build=${1:-build}
runs=${RUNS:-3}
warmup=${WARMUP:-1}
sizes=${SIZES:-"2 24"}
out=${OUT:-/tmp/quill-compare-looks}
mkdir -p "$out"

for tool in gmic convert farm-bench; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs gmic and imagemagick)"; exit 1; }
done

echo "== bench_looks"
[ "${LOOKS:-.}" = none ] || "$build/bench/bench_looks" --benchmark_filter="${LOOKS:-.}" 2>&1 | grep '^Look/' | sed 's/iterations:1\/real_time//'

peer_gmic="cartoon ,|pencilbw ,|sketchbw ,|halftone ,|blur_linear 25,0"
peer_im="-paint 4|-charcoal 2|-motion-blur 0x25+0"

for mp in $sizes; do
    if [ "$mp" = 24 ]; then w=6000; h=4000; else w=1732; h=1155; fi
    picture="$out/photo-$mp.png"
    [ -f "$picture" ] || convert -size ${w}x$h -seed 7 plasma:fractal -blur 0x2 "$picture"
    echo "== $mp MP ($w x $h)"
    IFS='|'
    for c in $peer_gmic; do
        unset IFS
        echo "-- gmic $c"
        # shellcheck disable=SC2086
        farm-bench -n "$runs" --warmup "$warmup" --timeout 1800 --vs "gmic $picture -o $out/b.png" -- gmic "$picture" $c -o "$out/a.png" 2>&1 | grep -E 'wall|cpu|ratio' || true
        IFS='|'
    done
    for c in $peer_im; do
        unset IFS
        for threads in 1 8; do
            echo "-- convert $c, $threads thread(s)"
            # shellcheck disable=SC2086
            farm-bench -n "$runs" --warmup "$warmup" --timeout 1800 --vs "convert -limit thread $threads $picture $out/b.png" -- convert -limit thread "$threads" "$picture" $c "$out/a.png" 2>&1 | grep -E 'wall|cpu|ratio' || true
        done
        IFS='|'
    done
    unset IFS
done
