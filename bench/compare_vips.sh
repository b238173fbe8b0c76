#!/bin/sh
# The photo pipeline side by side: a 24-megapixel JPEG resized to 50 %, brightness 10 and contrast 15,
# gamma 20 (10^0.2), saturation 25 and a 30-degree rotation, once through the image source (the cold
# pipeline of bench_imagesource: opening the file, decoding, preparing and every 256 x 256 tile, on one
# thread) and once through the libvips command-line tools, each step a `vips` call with its result in
# a memory-backed folder. Prints the best of RUNS runs of each and the ratio; libvips is timed with its
# default threads and with one. Then the peak resident size of each side over the same runs as its
# times: the benchmark process's (its counter peak_MB) and the largest of the libvips steps' (GNU
# time's %M over the chain).
#
#   bench/compare_vips.sh [build folder]      (RUNS=5 bench/compare_vips.sh for more runs)
#
# THREADS (1) is the render's thread count the image source's whole-picture work goes side by side
# on (its tiles are still asked for on one thread); THREADS=8 is a render on eight workers.
#
# libvips-tools is installed when `vips` is missing; it is never needed by the build or the tests.
set -eu

build=${1:-build}
runs=${RUNS:-3}
threads=${THREADS:-1}
bench="$build/bench/bench_imagesource"

if [ ! -x "$bench" ]; then
    echo "no $bench: build the target bench_imagesource first" >&2
    exit 1
fi

if ! command -v vips >/dev/null 2>&1; then
    echo "installing libvips-tools for the comparison" >&2
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y libvips-tools >/dev/null; else sudo apt-get install -y libvips-tools >/dev/null; fi
fi

# The image source's cold pipeline; the benchmark writes the photograph on its first run.
json=$(mktemp)
"$bench" --benchmark_filter="BM_ImageSourceColdPipeline/threads:$threads/" --benchmark_repetitions="$runs" \
         --benchmark_format=json >"$json" 2>/dev/null
quill=$(python3 - "$json" <<'EOF'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
print("%.1f %.0f" % (min(b["real_time"] for b in runs), max(b.get("peak_MB", 0) for b in runs)))   # ms, MB
EOF
)
quillPeak=${quill#* }
quill=${quill% *}
rm -f "$json"

photo=/tmp/quill-bench-24mp.jpg
[ -f "$photo" ] || { echo "the benchmark did not leave $photo" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR_FOR_VIPS:-/dev/shm}/quill-vips.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {   # "ms MB": the best wall time of $runs runs of the chain and the largest peak resident
             # size of a step in those same runs, with VIPS_CONCURRENCY=$1 (empty: default)
    python3 - "$1" "$runs" "$work/rss" <<'EOF'
import os, subprocess, sys, time
env = dict(os.environ)
env.pop("VIPS_CONCURRENCY", None)
if sys.argv[1]:
    env["VIPS_CONCURRENCY"] = sys.argv[1]
best, peak = None, 0
for _ in range(int(sys.argv[2])):
    # The resource use of a waited-for shell carries the largest of its children's peaks.
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", sys.argv[3], "sh", "-c", os.environ["CHAIN"]], check=True, env=env)
    elapsed = (time.perf_counter() - start) * 1000.0
    best = elapsed if best is None else min(best, elapsed)
    peak = max(peak, int(open(sys.argv[3]).read().split()[-1]) // 1024)
print("%.1f %d" % (best, peak))
EOF
}

# Brightness and contrast: (c + 25.5 - 128) x 1.15 + 128 = 1.15 c + 10.125.
CHAIN=$(cat <<EOF
vips resize "$photo" "$work/a.v" 0.5 &&
vips linear "$work/a.v" "$work/b.v" 1.15 10.125 --uchar &&
vips gamma "$work/b.v" "$work/c.v" --exponent 1.5849 &&
vips sRGB2HSV "$work/c.v" "$work/d.v" &&
vips linear "$work/d.v" "$work/e.v" "1 1.25 1" "0 0 0" --uchar &&
vips HSV2sRGB "$work/e.v" "$work/f.v" &&
vips rotate "$work/f.v" "$work/g.v" 30
EOF
)
export CHAIN

vipsDefault=$(measure "")
vipsOne=$(measure 1)
vipsDefaultPeak=${vipsDefault#* }
vipsDefault=${vipsDefault% *}
vipsOnePeak=${vipsOne#* }
vipsOne=${vipsOne% *}

python3 - "$quill" "$vipsDefault" "$vipsOne" "$(vips --version)" "$quillPeak" "$vipsDefaultPeak" "$vipsOnePeak" "$threads" <<'EOF'
import sys
quill, default, one, version = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
quillPeak, defaultPeak, onePeak = (float(v) for v in sys.argv[5:8])
side = "image source, cold, %s thread%s" % (sys.argv[8], "" if sys.argv[8] == "1" else "s")
print("photo pipeline, 24 MP JPEG -> 50 %, tone, 30 degrees (best of runs, ms)")
print("%-34s %9s %9s" % ("", "ms", "ratio"))
print("%-34s %9.0f %9s" % (side, quill, ""))
print("%-34s %9.0f %9.2f" % (version + ", default threads", default, quill / default))
print("%-34s %9.0f %9.2f" % (version + ", one thread", one, quill / one))
print("ratio = image source time / libvips time (at most 1.2 wanted)")
print()
print("peak resident size of the process (MB; libvips: the largest of its steps)")
print("%-34s %9.0f %9s" % (side, quillPeak, ""))
print("%-34s %9.0f %9.2f" % (version + ", default threads", defaultPeak, quillPeak / defaultPeak))
print("%-34s %9.0f %9.2f" % (version + ", one thread", onePeak, quillPeak / onePeak))
print("ratio = image source peak / libvips peak (at most 2 wanted)")
EOF
