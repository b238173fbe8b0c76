#!/usr/bin/env python3
"""Times the pixel kernels against their nearest OpenCV operations on one 4096 x 4096 RGBA picture.

Each kernel runs through its program in bench/ (Google Benchmark, one thread) with the picture
handed over in QUILL_BENCH_INPUT, and the OpenCV operation runs in this process with one thread
(cv2.setNumThreads (1)) on the same pixels. The table gives megapixels per second of both (source
megapixels for the resizes) and the ratio Quillmont / OpenCV: above 1 Quillmont is faster.

    python3 bench/compare_opencv.py [--build build] [--markdown] [--only WORD]

The bench programs must be built first (cmake --build build --target bench_kernels_neighbourhood
bench_kernels_colourtone bench_kernels_geometry bench_blend). OpenCV comes from Debian's
python3-opencv, which the script installs with apt-get when it is missing; neither the build nor
the tests need it.
"""

import argparse
import json
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time

SIDE = 4096
SYSTEM_PYTHON = "/usr/bin/python3"


def import_opencv():
    """cv2 and numpy, installing Debian's python3-opencv (and moving to Debian's Python) if need be."""
    try:
        import cv2
        import numpy
        return cv2, numpy
    except ImportError:
        pass

    if os.environ.get("QUILL_COMPARE_REEXEC") != "1":
        probe = [SYSTEM_PYTHON, "-c", "import cv2, numpy"]
        if not (os.path.exists(SYSTEM_PYTHON) and subprocess.run(probe, capture_output=True).returncode == 0):
            print("compare_opencv: installing python3-opencv with apt-get", file=sys.stderr)
            sudo = [] if os.geteuid() == 0 else ["sudo"]
            env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
            subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "python3-opencv"],
                           check=True, env=env)
        os.environ["QUILL_COMPARE_REEXEC"] = "1"
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)

    sys.exit("compare_opencv: OpenCV cannot be imported even after installing python3-opencv")


def make_picture(np):
    """A photograph stand-in: gradients with grain and a chequer of soft edges, opaque as photographs
    are; BGRA bytes, which is how the program keeps its 0xAARRGGBB words."""
    rng = np.random.default_rng(20240511)
    y, x = np.mgrid[0:SIDE, 0:SIDE].astype(np.float32)
    grain = rng.integers(0, 24, size=(SIDE, SIDE), dtype=np.int32).astype(np.float32)
    red = 128 + 100 * np.sin(x / 331.0) * np.cos(y / 517.0) + grain
    green = (x + y) / (2 * SIDE) * 200 + grain + 40 * ((x // 64 + y // 64) % 2)
    blue = 255 - y / SIDE * 180 + grain * 0.5

    bgra = np.empty((SIDE, SIDE, 4), dtype=np.uint8)
    for i, channel in enumerate((blue, green, red)):
        bgra[:, :, i] = np.clip(channel, 0, 255).astype(np.uint8)
    bgra[:, :, 3] = 255
    return bgra


def kernels(cv2, np):
    """(label, bench program, benchmark name, OpenCV operation on (picture, second picture))."""
    sharpen = np.array([[0, -1, 0], [-1, 5, -1], [0, -1, 0]], dtype=np.float32)
    gamma = np.array([min(255, int(255.0 * (i / 255.0) ** (1.0 / 1.8))) for i in range(256)], dtype=np.uint8)
    half, double = (SIDE // 2, SIDE // 2), (SIDE * 2, SIDE * 2)
    hood, tone, geometry = "bench_kernels_neighbourhood", "bench_kernels_colourtone", "bench_kernels_geometry"
    return [
        ("Gaussian 11 taps", hood, "GaussianBlur/5", lambda p, q: cv2.GaussianBlur(p, (11, 11), 5)),
        ("Gaussian 41 taps", hood, "GaussianBlur/20", lambda p, q: cv2.GaussianBlur(p, (41, 41), 20)),
        ("Box 3", hood, "BoxBlur/1", lambda p, q: cv2.blur(p, (3, 3))),
        ("Box 21", hood, "BoxBlur/10", lambda p, q: cv2.blur(p, (21, 21))),
        ("Box 101", hood, "BoxBlur/50", lambda p, q: cv2.blur(p, (101, 101))),
        ("Median 5 (disc)", hood, "MedianFilter/2", lambda p, q: cv2.medianBlur(p, 5)),
        ("Median 21 (disc)", hood, "MedianFilter/10", lambda p, q: cv2.medianBlur(p, 21)),
        ("Resize to half", geometry, "Resize/0", lambda p, q: cv2.resize(p, half, interpolation=cv2.INTER_LINEAR)),
        ("Resize to double", geometry, "Resize/1", lambda p, q: cv2.resize(p, double, interpolation=cv2.INTER_LINEAR)),
        ("Sharpen 3x3", hood, "Sharpen", lambda p, q: cv2.filter2D(p, -1, sharpen)),
        ("Brightness/contrast", tone, "BrightnessContrast", lambda p, q: cv2.convertScaleAbs(p, alpha=1.3, beta=27.9)),
        ("Normal blend 75 %", "bench_blend", "BlendImages/mode:1/side:4096/real_time",
         lambda p, q: cv2.addWeighted(p, 0.75, q, 0.25, 0.0)),
        ("Gamma table", tone, "Gamma", lambda p, q: cv2.LUT(p, gamma)),
    ]


def time_opencv(operation, picture, second, rounds=3, least_seconds=0.4):
    """Best megapixels per second of `rounds` batches, each running at least `least_seconds`."""
    operation(picture, second)  # warm up: first-call allocations and dispatch
    best = 0.0
    for _ in range(rounds):
        runs, start = 0, time.perf_counter()
        while True:
            operation(picture, second)
            runs += 1
            elapsed = time.perf_counter() - start
            if elapsed >= least_seconds and runs >= 2:
                break
        best = max(best, runs * SIDE * SIDE / 1.0e6 / elapsed)
    return best


def time_quillmont(program, name, input_path, rounds=3):
    """Best megapixels per second of the benchmark's repetitions."""
    pattern = "^" + name + "$"
    command = [program, "--benchmark_filter=" + pattern, "--benchmark_format=json",
               "--benchmark_repetitions=%d" % rounds, "--benchmark_min_time=0.4"]
    env = dict(os.environ, QUILL_BENCH_INPUT=input_path)
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit("compare_opencv: %s failed:\n%s" % (" ".join(command), result.stderr))
    runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs:
        sys.exit("compare_opencv: %s ran no benchmark named %s" % (program, name))
    return max(b["MP/s"] for b in runs)


def machine():
    model = platform.processor() or "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d logical CPUs, %s" % (model, os.cpu_count() or 0, platform.platform())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"),
                        help="the CMake build folder (default: build beside bench/)")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    parser.add_argument("--only", help="run only the kernels whose label contains this word")
    args = parser.parse_args()

    cv2, np = import_opencv()
    cv2.setNumThreads(1)

    bench = os.path.join(os.path.abspath(args.build), "bench")
    table = [k for k in kernels(cv2, np) if not args.only or args.only.lower() in k[0].lower()]
    for program in sorted({k[1] for k in table}):
        if not os.access(os.path.join(bench, program), os.X_OK):
            sys.exit("compare_opencv: %s is not built: cmake --build %s --target %s" % (program, args.build, program))

    picture = make_picture(np)
    second = np.ascontiguousarray(picture[::-1])  # the blend's destination: the picture upside down
    folder = tempfile.mkdtemp(prefix="quill-compare-")
    try:
        input_path = os.path.join(folder, "picture.bgra")
        picture.tofile(input_path)

        rows = []
        if not args.markdown:
            print("%-22s %10s %10s %7s" % ("kernel", "Quillmont", "OpenCV", "ratio"))
        for label, program, name, operation in table:
            ours = time_quillmont(os.path.join(bench, program), name, input_path)
            theirs = time_opencv(operation, picture, second)
            rows.append((label, ours, theirs, ours / theirs))
            if not args.markdown:
                print("%-22s %10.1f %10.1f %7.2f" % rows[-1], flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print()
    print("Machine: " + machine() + "; OpenCV " + cv2.__version__ + ", one thread; 4096 x 4096 RGBA, MP/s.")
    if args.markdown:
        print()
        print("| Kernel | Quillmont MP/s | OpenCV MP/s | Ratio |")
        print("| --- | ---: | ---: | ---: |")
        for label, ours, theirs, ratio in rows:
            print("| %s | %.1f | %.1f | %.2f |" % (label, ours, theirs, ratio))


if __name__ == "__main__":
    main()
