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

repeats=${REPEATS:-3}
looks=${LOOKS:-.*}

if [ "$looks" != none ]; then
    echo "== bench_looks (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
    mp_filter=$(echo "$sizes" | tr ' ' '|')
    json="$out/looks.json"
    "$build/bench/bench_looks" --benchmark_filter="^Look/($looks)/mp:($mp_filter)/" \
        --benchmark_repetitions="$repeats" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=false --benchmark_out="$json" --benchmark_out_format=json 2>&1 \
        | grep '^Look/' | grep -v '_\(mean\|median\|stddev\|cv\) ' | sed 's/iterations:1\/\(repeats:[0-9]*\/\)\?real_time//'
    echo "== speed-up, medians of $repeats interleaved runs (load average after: $(cut -d' ' -f1-3 /proc/loadavg))"
    python3 - "$json" <<'PY'
import json, re, statistics, sys
runs, order = {}, {}
for b in json.load (open (sys.argv[1]))["benchmarks"]:
    if b.get ("run_type") != "iteration" or "s/MP" not in b:
        continue
    m = re.match (r"Look/(.+)/mp:(\d+)/workers:(\d+)", b["run_name"])
    if m:
        order.setdefault ((m.group (1), int (m.group (2))), (b.get ("family_index", 0), int (m.group (2))))
        runs.setdefault ((m.group (1), int (m.group (2))), {}).setdefault (int (m.group (3)), []).append ((b["s/MP"], b.get ("cpu/wall", 0.0)))
print ("| look | MP | s/MP, 1 worker | s/MP, 8 workers | speed-up | cpu/wall, 8 workers |")
print ("| --- | ---: | ---: | ---: | ---: | ---: |")
for (look, mp), by in sorted (runs.items(), key = lambda item: order[item[0]]):
    if 1 not in by or 8 not in by:
        continue
    one = statistics.median (s for s, _ in by[1])
    eight = statistics.median (s for s, _ in by[8])
    util = statistics.median (c for _, c in by[8])
    print (f"| {look} | {mp} | {one:.4f} | {eight:.4f} | {one / eight:.1f} | {util:.1f} |")
PY
fi
[ "${PEERS:-1}" != 0 ] || exit 0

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
