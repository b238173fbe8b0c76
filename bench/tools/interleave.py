#!/usr/bin/env python3
"""Times two whole commands side by side: A B A B ... after warm-up runs, each under a time bound.

    bench/tools/interleave.py [-n RUNS] [--warmup N] [--timeout S] --vs "B command" -- A command...

Prints for A, for B and for A/B the minimum, median and maximum of the wall seconds, the CPU
seconds (user + system of the command and the children it waited for) and the peak resident
memory of the largest process (MB; about 15 MB at least, the timer's own pages that the
started child counts until it runs the command), with the load average before and after. B is split on
spaces; A is taken as given. Interleaving makes both commands see the same load."""
import argparse, os, shlex, statistics, subprocess, sys, time

def run (command, timeout):
    start = time.monotonic()
    child = subprocess.Popen (command, stdout = subprocess.DEVNULL, stderr = subprocess.DEVNULL, close_fds = False)   # spawned, so the peak is the command's own
    while True:
        pid, status, usage = os.wait4 (child.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.monotonic() - start > timeout:
            child.kill()
            os.wait4 (child.pid, 0)
            sys.exit (f"interleave: {command[0]} ran past {timeout} s")
        time.sleep (0.005)
    wall = time.monotonic() - start
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0

def row (name, values, unit):
    return f"{name:>8} {unit:<9} min {min (values):9.3f}  median {statistics.median (values):9.3f}  max {max (values):9.3f}"

def main():
    parser = argparse.ArgumentParser (description = __doc__, formatter_class = argparse.RawDescriptionHelpFormatter)
    parser.add_argument ("-n", type = int, default = 5)
    parser.add_argument ("--warmup", type = int, default = 1)
    parser.add_argument ("--timeout", type = float, default = 600)
    parser.add_argument ("--vs", required = True)
    parser.add_argument ("command", nargs = argparse.REMAINDER)
    args = parser.parse_args()
    a = args.command[1:] if args.command[:1] == ["--"] else args.command
    b = shlex.split (args.vs)
    if not a:
        parser.error ("no command A")

    print (f"load average before: {' '.join (open ('/proc/loadavg').read().split()[:3])}")
    for _ in range (args.warmup):
        run (a, args.timeout); run (b, args.timeout)
    results = { "A": [], "B": [] }
    for _ in range (args.n):
        results["A"].append (run (a, args.timeout))
        results["B"].append (run (b, args.timeout))
    print (f"load average after: {' '.join (open ('/proc/loadavg').read().split()[:3])}, {args.n} pairs")
    for i, unit in enumerate (("wall s", "cpu s", "peak MB")):
        for side in ("A", "B"):
            print (row (side, [r[i] for r in results[side]], unit))
        print (row ("A/B", [x[i] / y[i] if y[i] > 0 else float ("nan") for x, y in zip (results["A"], results["B"])], unit))

if __name__ == "__main__":
    main()
