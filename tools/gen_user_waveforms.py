#!/usr/bin/env python3
"""Generates synth/UserWaveformData.cpp: the fifteen built-in user waveforms.

Each waveform is one cycle of 4096 samples built from a small formula (additive
partials, formant bursts, hard-sync and phase-modulation shapes). One shape
parameter is scanned until the cycle has the wanted number of sign changes;
then the positive and the negative half-waves are scaled separately to the
wanted maximum and minimum (the larger magnitude being 0.997). Samples are
stored as 16-bit integers q, decoded as q / 32767 * 0.997.

Sign changes are counted over the 4096 samples in order, not wrapping around,
skipping samples that are exactly 0.

Run once from the repository root:  python3 tools/gen_user_waveforms.py
"""
import math
import sys

N = 4096
PEAK = 0.997
TWO_PI = 2.0 * math.pi


def sign_changes(values):
    count, last = 0, 0
    for v in values:
        s = (v > 0) - (v < 0)
        if s == 0:
            continue
        if last != 0 and s != last:
            count += 1
        last = s
    return count


def additive(partials):
    """partials: list of (harmonic, amplitude, phase in cycles)."""
    def f(t):
        return sum(a * math.sin(TWO_PI * (h * t + p)) for h, a, p in partials)
    return f


# Families: each takes the scanned parameter x and returns f(t) on [0, 1).
def organ(x):  # fundamental with a strong third and a little fifth partial
    return additive([(1, 1.0, 0), (3, x, 0), (5, 0.18, 0)])


def reed(x):  # nasal reed: second and fourth partials
    return additive([(1, 1.0, 0), (2, 0.35, 0), (4, x, 0.0), (6, 0.1, 0)])


def formant(m, decay, phase):  # vowel-like burst: decaying resonance per cycle
    def fam(x):
        def f(t):
            env = math.exp(-decay * x * t) * (1.0 - t) ** 0.5
            return env * math.cos(TWO_PI * (m * t + phase)) + 0.25 * math.sin(TWO_PI * t)
        return f
    return fam


def octave_body(x):  # sine with a strong octave: the classic kick body
    return additive([(1, 1.0, 0), (2, x, 0), (3, 0.12, 0.5)])


def sync_buzz(x):  # hard-synced sine, slave ratio x, under a falling ramp
    def f(t):
        return math.sin(TWO_PI * x * t) * (1.0 - 0.6 * t)
    return f


def even_shape(partials_fn):
    def fam(x):
        return additive(partials_fn(x))
    return fam


def pm(carrier_phase, ratio, tilt):  # phase modulation: bright, metallic
    def fam(x):
        def f(t):
            return math.sin(TWO_PI * (t + carrier_phase) + x * math.sin(TWO_PI * ratio * t)) + tilt * math.sin(TWO_PI * t)
        return f
    return fam


# (name, family, scan start, scan stop, scan steps, min, max, sign changes)
TABLES = [
    ("organ", organ, 0.2, 2.0, 400, -0.9690, 0.9970, 5),
    ("reed", reed, 0.2, 3.0, 600, -0.8570, 0.9970, 7),
    ("vowel A", formant(13, 1.0, 0.0), 0.5, 6.0, 200, -0.9141, 0.9970, 26),
    ("octave body", octave_body, 0.3, 2.0, 400, -0.9970, 0.7643, 3),
    ("sync buzz", sync_buzz, 11.0, 14.0, 600, -0.9970, 0.9692, 25),
    ("hollow", even_shape(lambda x: [(1, 1.0, 0.25), (3, x, 0.25), (2, 0.3, 0)]), 0.2, 3.0, 600,
     -0.9970, 0.7273, 6),
    ("square five", even_shape(lambda x: [(1, 1.0, 0.25), (3, 0.33, 0.25), (5, x, 0.25)]), 0.1, 3.0,
     600, -0.9970, 0.9476, 10),
    ("round saw", even_shape(lambda x: [(1, 1.0, 0), (2, x, 0), (3, 0.2, 0)]), 0.2, 2.0, 400,
     -0.9970, 0.8440, 3),
    ("growl", even_shape(lambda x: [(1, 1.0, 0), (2, x, 0), (4, 0.15, 0.5), (5, 0.08, 0)]), 0.9, 2.0, 400,
     -0.9970, 0.7803, 3),
    ("nasal", even_shape(lambda x: [(1, 1.0, 0), (5, x, 0), (3, 0.2, 0)]), 0.1, 3.0, 600,
     -0.9970, 0.7691, 9),
    ("vowel O", formant(19, 1.5, 0.25), 0.4, 6.0, 300, -0.9970, 0.9304, 37),
    ("vowel E", formant(20, 1.5, 0.25), 0.2, 6.0, 300, -0.7773, 0.9970, 33),
    ("pluck", even_shape(lambda x: [(1, 1.0, 0), (2, x, 0), (3, 0.3, 0), (4, 0.1, 0)]), 0.2, 2.0,
     400, -0.9425, 0.9970, 3),
    ("metal", pm(0.25, 7, 0.3), 2.0, 40.0, 1500, -0.9970, 0.9970, 112),
    ("bell", pm(0.25, 5, 0.2), 2.0, 40.0, 1500, -0.9970, 0.9970, 104),
]


def shape(table_no, name, fam, lo, hi, steps, vmin, vmax, changes):
    """Scans the shape parameter; of the values that meet the character, takes
    the middle one, away from the edges where a lobe just appears."""
    found = []
    for i in range(steps + 1):
        x = lo + (hi - lo) * i / steps
        f = fam(x)
        raw = [f(k / N) for k in range(N)]
        if sign_changes(raw) != changes:
            if found:
                break  # first contiguous run only
            continue
        pos = max(raw)
        neg = -min(raw)
        if pos <= 0 or neg <= 0:
            continue
        scaled = [v * (vmax / pos) if v > 0 else v * (-vmin / neg) for v in raw]
        # Rounding keeps the sign of every non-zero sample, so small lobes survive.
        q = [int(round(v / PEAK * 32767)) or ((v > 0) - (v < 0)) for v in scaled]
        dec = [v / 32767 * PEAK for v in q]
        if sign_changes(dec) != changes:
            continue
        if round(min(dec), 4) != vmin or round(max(dec), 4) != vmax:
            continue
        found.append((q, x))
    if not found:
        sys.exit("User%d (%s): no parameter gives %d sign changes" % (table_no, name, changes))
    return found[len(found) // 2]


def main():
    out = []
    out.append("// Generated by tools/gen_user_waveforms.py; do not edit by hand.")
    out.append("// Fifteen built-in single-cycle user waveforms, 4096 samples each, stored")
    out.append("// as q with value = q / 32767 * 0.997.")
    out.append('#include "synth/UserWaveformData.h"')
    out.append("")
    out.append("namespace Grindwerk {")
    out.append("")
    out.append("// Sixteen samples a row, as generated.")
    out.append("// clang-format off")
    out.append("const std::int16_t kBuiltInUserWaveforms[15][4096] = {")
    for n, spec in enumerate(TABLES, start=1):
        q, x = shape(n, *spec)
        out.append("    // User%d: %s (shape parameter %.4f)" % (n, spec[0], x))
        out.append("    {")
        for row in range(0, N, 16):
            out.append("        " + ", ".join(str(v) for v in q[row:row + 16]) + ",")
        out.append("    },")
        print("User%-2d %-12s x=%.4f" % (n, spec[0], x))
    out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append("} // namespace Grindwerk")
    with open("synth/UserWaveformData.cpp", "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
