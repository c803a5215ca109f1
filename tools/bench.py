#!/usr/bin/env python3
"""Speed and size figures of the instrument, for one build or two side by side.

Run through tools/bench.sh, which builds first. Every figure is measured on
CPU time (this process's children), several times, alternating between the
builds so that a busy machine slows both alike; the median is reported.

  bench.py --build build/release [--baseline build/bench-baseline/Thudmaker.so]
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys

RATE = 44100.0
BLOCK = 512
BLOCK_SECONDS = BLOCK / RATE
HITS = 500  # kick hits of 0.5 s each
HIT_SPACING = 0.5
HIT_LENGTH = 0.4
TAIL = 1.0  # the host's default tail after the last note
RENDER_SECONDS = (HITS - 1) * HIT_SPACING + HIT_LENGTH + TAIL


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def render_seconds(host, plugin, program, notes, out):
    """CPU seconds of one render of the hit list through the command-line host
    (written to /dev/null: the figure is the instrument and the host, not the
    file system)."""
    before = child_cpu()
    subprocess.run([host, "render", "--plugin", plugin, "--program", program, "--notes", notes,
                    "-o", out], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return child_cpu() - before


def run_benchmarks(bench, plugin, pattern, repetitions):
    """Median CPU time (microseconds) and counters of each benchmark matching pattern."""
    env = dict(os.environ, THUD_BENCH_PLUGIN=plugin)
    result = subprocess.run(
        [bench, "--benchmark_filter=" + pattern, "--benchmark_format=json",
         "--benchmark_min_time=0.5", "--benchmark_repetitions=%d" % repetitions],
        check=True, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    runs = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        runs.setdefault(b["run_name"], []).append((b["cpu_time"] * scale, b))
    return {name: (statistics.median(t for t, _ in rs), rs[-1][1]) for name, rs in runs.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--baseline")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    host = os.path.join(build, "host", "thudmaker")
    bench = os.path.join(build, "bench", "bench_plugin")
    builds = [("after", os.path.join(build, "Thudmaker.so"))]
    if args.baseline:
        builds.insert(0, ("before", os.path.abspath(args.baseline)))
    work = os.path.join(build, "bench-run")
    os.makedirs(work, exist_ok=True)
    notes = os.path.join(work, "hits.txt")
    with open(notes, "w") as f:
        f.write("# %d kick hits, %.1f s apart\n" % (HITS, HIT_SPACING))
        for i in range(HITS):
            f.write("36 %.3f %.3f 127\n" % (i * HIT_SPACING, HIT_LENGTH))
    out = os.devnull

    figures = {name: {} for name, _ in builds}
    renders = {name: {} for name, _ in builds}
    benches = {name: {} for name, _ in builds}
    for r in range(args.rounds):
        print("round %d of %d" % (r + 1, args.rounds), file=sys.stderr)
        for name, plugin in builds:
            for program in ("GW Bassdrum", "Gabber Kick 3"):
                renders[name].setdefault(program, []).append(
                    render_seconds(host, plugin, program, notes, out))
            for key, value in run_benchmarks(
                    bench, plugin, "IdleInstance|FusionBassVoices|HeavyVoices|Construct$", 2).items():
                benches[name].setdefault(key, []).append(value)
    for name, plugin in builds:
        # Size and first creation: alone in a fresh process each time.
        memory = [run_benchmarks(bench, plugin, "InstanceMemory", 1)["InstanceMemory/iterations:1"][1]
                  for _ in range(args.rounds)]
        f = figures[name]
        for program, times in renders[name].items():
            f["render " + program] = RENDER_SECONDS / statistics.median(times)
        b = {k: statistics.median(t for t, _ in v) for k, v in benches[name].items()}
        f["idle"] = b["IdleInstance"] / 1e3 / BLOCK_SECONDS
        f["idle nonzero"] = max(v[-1][1]["nonzero"] for k, v in benches[name].items()
                                if k == "IdleInstance")
        f["fusion16"] = BLOCK_SECONDS / (b["FusionBassVoices/16"] * 1e-6)
        f["heavy64"] = BLOCK_SECONDS / (b["HeavyVoices/64/0"] * 1e-6)
        f["heavy64all"] = BLOCK_SECONDS / (b["HeavyVoices/64/1"] * 1e-6)
        f["construct"] = b["Construct"] / 1e3
        f["first construct"] = statistics.median(m["first_construct_ms"] for m in memory)
        f["first instance"] = statistics.median(m["first_instance_bytes"] for m in memory) / 1e6
        f["instance"] = statistics.median(m["instance_bytes"] for m in memory) / 1e6

    rows = [
        ("500 hits of \"GW Bassdrum\" via the host", "render GW Bassdrum", "x real time", "%.0f"),
        ("500 hits of \"Gabber Kick 3\" via the host", "render Gabber Kick 3", "x real time",
         "%.0f"),
        ("idle instance", "idle", "ms CPU per s", "%.3f"),
        ("idle output samples not exactly 0", "idle nonzero", "samples", "%.0f"),
        ("16 held voices of \"Fusion Bass 1\"", "fusion16", "x real time", "%.1f"),
        ("64 heavy voices (Fusion Bass 1, unison 2, saturation, filter sweep)", "heavy64",
         "x real time", "%.1f"),
        ("64 heaviest voices (3 oscillators, both filters each)", "heavy64all", "x real time",
         "%.1f"),
        ("creating an instance (not the first)", "construct", "ms CPU", "%.2f"),
        ("creating the first instance", "first construct", "ms wall", "%.2f"),
        ("heap of the first instance (with shared tables)", "first instance", "MB", "%.2f"),
        ("heap of each further instance", "instance", "MB", "%.2f"),
    ]
    names = [name for name, _ in builds]
    print("| figure | unit | " + " | ".join(names) + (" | ratio |" if len(names) == 2 else " |"))
    print("|---|---|" + "---|" * len(names) + ("---|" if len(names) == 2 else ""))
    for label, key, unit, fmt in rows:
        cells = [fmt % figures[n][key] for n in names]
        line = "| %s | %s | %s |" % (label, unit, " | ".join(cells))
        if len(names) == 2:
            before, after = figures[names[0]][key], figures[names[1]][key]
            line += " %s |" % ("%.2f" % (after / before) if before else "-")
        print(line)


if __name__ == "__main__":
    main()
