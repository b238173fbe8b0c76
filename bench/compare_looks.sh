#!/bin/sh
# The shipped looks beside the nearest G'MIC and ImageMagick commands.
#
#   bench/compare_looks.sh [build folder]    (RUNS=3, WARMUP=1, SIZES="2 24", LOOKS=.*, REPEATS=3,
#                                             PEERS=1 by default)
#
# First bench_looks renders every shipped look at 2 and 24 MP on 1 and 8 workers and prints s/MP
# (in the process: the source's tiles cached, the look's tiles only), REPEATS times each, the runs
# of one look interleaved in random order (1 and 8 workers alternate in one process, so both see
# the same load); then a table per look and size: the median s/MP on 1 and on 8 workers, the
# speed-up (1 / 8) and the median CPU utilisation during the 8-worker render (process CPU time /
# wall time: about 1 for a stage that runs on one thread), with the load average before and
# after. LOOKS is a regular expression over the look names ("Grey|Negative"); LOOKS=none skips
# bench_looks, PEERS=0 the peers. Then each peer command runs
# under bench/tools/interleave.py interleaved with the same program only reading and writing the picture (A: the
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

for tool in gmic convert python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs gmic and imagemagick)"; exit 1; }
done

repeats=${REPEATS:-3}
looks=${LOOKS:-.*}

if [ "$looks" != none ]; then
    echo "== bench_looks (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
    mp_filter=$(echo "$sizes" | tr ' ' '|')
    log="$out/looks.txt"
    "$build/bench/bench_looks" --benchmark_filter="^Look/($looks)/mp:($mp_filter)/" \
        --benchmark_repetitions="$repeats" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=false 2>&1 | grep '^Look/' | grep -v '_\(mean\|median\|stddev\|cv\) ' \
        | sed 's/iterations:1\/\(repeats:[0-9]*\/\)\?real_time//' | tee "$log"
    "$build/bench/bench_looks" --benchmark_list_tests > "$out/order.txt" 2>/dev/null
    echo "== speed-up, medians of $repeats interleaved runs (load average after: $(cut -d' ' -f1-3 /proc/loadavg))"
    python3 - "$log" "$out/order.txt" <<'PY'
import re, statistics, sys
scale = { "": 1.0, "k": 1e3, "m": 1e-3, "u": 1e-6, "n": 1e-9 }
def counter (line, name):
    m = re.search (r"(?:^|\s)" + re.escape (name) + r"=([0-9.e+-]+)([kmun]?)", line)
    return float (m.group (1)) * scale[m.group (2)] if m else 0.0
runs = {}
for line in open (sys.argv[1]):
    m = re.match (r"Look/(.+)/mp:(\d+)/workers:(\d+)/", line)
    if m:
        runs.setdefault ((m.group (1), int (m.group (2))), {}).setdefault (int (m.group (3)), []).append ((counter (line, "s/MP"), counter (line, "cpu/wall")))
order = []
for line in open (sys.argv[2]):
    m = re.match (r"Look/(.+)/mp:", line)
    if m and m.group (1) not in order:
        order.append (m.group (1))
print ("| look | MP | s/MP, 1 worker | s/MP, 8 workers | speed-up | cpu/wall, 8 workers |")
print ("| --- | ---: | ---: | ---: | ---: | ---: |")
for (look, mp), by in sorted (runs.items(), key = lambda item: (order.index (item[0][0]) if item[0][0] in order else 999, item[0][1])):
    if 1 not in by or 8 not in by:
        continue
    one = statistics.median (s for s, _ in by[1])
    eight = statistics.median (s for s, _ in by[8])
    util = statistics.median (c for _, c in by[8])
    print (f"| {look} | {mp} | {one:.4f} | {eight:.4f} | {one / eight:.1f} | {util:.1f} |")
PY
fi
[ "${PEERS:-1}" != 0 ] || exit 0

# The nearest command of each tool for the heavy looks (bench/README.md pairs them): the painted
# looks against `kuwahara` (the watercolours) and `cubism` (the dab looks) and `-paint`, the cutouts
# against `poster_edges` and `-posterize`, the pencils and sketches against `pencilbw`, `sketchbw`,
# `hardsketchbw`, `-charcoal` and `-sketch`, the cartoons against `cartoon` and a Kuwahara poster,
# the screens against `halftone`, `ditheredbw` and an ordered dither, Motion against the two
# motion blurs. PEER_GMIC and PEER_IM replace the lists ("|" between commands).
peer_gmic=${PEER_GMIC:-"kuwahara 5|cubism ,|poster_edges ,|cartoon ,|pencilbw ,|sketchbw ,|hardsketchbw ,|halftone ,|ditheredbw ,|blur_linear 25,0"}
peer_im=${PEER_IM:-"-paint 4|-posterize 8|-kuwahara 3 -posterize 8|-charcoal 2|-sketch 0x20+120|-ordered-dither h6x6o|-motion-blur 0x25+0"}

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
        python3 "$(dirname "$0")/tools/interleave.py" -n "$runs" --warmup "$warmup" --timeout 1800 --vs "gmic $picture -o $out/b.png" -- gmic "$picture" $c -o "$out/a.png" 2>&1 | grep -E 'wall|cpu|peak|load' || true
        IFS='|'
    done
    for c in $peer_im; do
        unset IFS
        for threads in 1 8; do
            echo "-- convert $c, $threads thread(s)"
            # shellcheck disable=SC2086
            python3 "$(dirname "$0")/tools/interleave.py" -n "$runs" --warmup "$warmup" --timeout 1800 --vs "convert -limit thread $threads $picture $out/b.png" -- convert -limit thread "$threads" "$picture" $c "$out/a.png" 2>&1 | grep -E 'wall|cpu|peak|load' || true
        done
        IFS='|'
    done
    unset IFS
done
