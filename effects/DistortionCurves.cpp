// The distortion's transfer curves: names, reverse lookup and the one-time
// construction of the 31 lookup tables (entry k of an N-entry table is the
// curve at input x = k / N).
#include "effects/Distortion.h"

#include "synth/MathConstants.h"
#include "synth/Random.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace Grindwerk {

namespace {

// Index order is the curve type used by TableSize, the builders and curveType. Types 14 and 20
// carry a trailing 1 here, which is why CurveIndex also accepts the plain forms.
const char* const kCurveNames[Distortion::kCurveCount] = {"Linear",
                                                          "Compressor",
                                                          "Hard-Overload",
                                                          "GWSigmoid1-Drive",
                                                          "GWSigmoid2-Drive",
                                                          "GWSigmoid3-Drive",
                                                          "Typhoon-Fuzz",
                                                          "Varn-Fuzz",
                                                          "QRX-Fuzz 1",
                                                          "QRX-Fuzz 2",
                                                          "Soft-Tube-Distort",
                                                          "Tube-Distort",
                                                          "Transistor 1",
                                                          "Full-Clip",
                                                          "Fuzz-Drive1",
                                                          "Hardcore-Fuzz1",
                                                          "Hardcore-Fuzz2",
                                                          "Hardcore-Fuzz3",
                                                          "Hardcore-Fuzz4",
                                                          "Industrial-Fuzz1",
                                                          "Grindwerk-Drive1",
                                                          "Grindwerk-Drive2",
                                                          "Grindwerk-Drive3",
                                                          "Grindwerk-Drive4",
                                                          "ZodavAdudi-Fuzz 1",
                                                          "ZodavAdudi-Fuzz 2",
                                                          "ZodavAdudi-Fuzz 3",
                                                          "Invert-and-Drive",
                                                          "Big-Bad-Drive",
                                                          "Big-Fat-Drive",
                                                          "ViciousViper",
                                                          "AssKicking",
                                                          "TigersBlood",
                                                          "MadDog",
                                                          "Noise-Gate 1"};

// Table size per type; 0 for the formula types.
int TableSize(int type) {
  // The sizes match the fixed loop bounds of the builders: the default of 256 covers types 1, 3 to
  // 12, 14 to 23 and 34. The four zero cases are the formula types.
  switch (type) {
  case 0:
  case 2:
  case 13:
  case 27:
    return 0;
  case 24:
  case 25:
  case 26:
    return 64;
  case 28:
  case 29:
  case 30:
    return 32;
  case 31:
    return 70;
  case 32:
    return 80;
  case 33:
    return 40;
  default:
    return 256;
  }
}

// A draw mapped to [-1, 1).
double SignedDraw() {
  // Each call consumes one RandomDraw, so the number and order of calls decide every later value.
  // A remainder of 15000 gives 0.5.
  return ((RandomDraw() % 20000) - 10000) / 10000.0;
}

double Square(double v) {
  return v * v;
}

// Entries 0..4 of both halves faded in by sin(k / 5 * pi / 2).
void Fade(CurveTable& t) {
  for (int k = 0; k < 5 && k < t.Size(); ++k) {
    // g is 0 at k = 0, so entry 0 of every faded table becomes 0. k = 1 gives about 0.309 and k =
    // 4 about 0.951, and entries from 5 on keep their values.
    const double g = std::sin(k / 5.0 * kPi / 2.0);
    t.positive[k] *= g;
    t.negative[k] *= g;
  }
}

// Each half divided by its largest absolute value (unless that is 0).
void Normalize(std::vector<double>& half) {
  double peak = 0.0;
  for (double v : half)
    peak = std::max(peak, std::fabs(v));
  if (peak == 0.0) return;
  for (double& v : half)
    v /= peak;
}

void Normalize(CurveTable& t) {
  Normalize(t.positive);
  Normalize(t.negative);
}

void Clip(CurveTable& t) {
  for (double& v : t.positive)
    v = std::clamp(v, -1.0, 1.0);
  for (double& v : t.negative)
    v = std::clamp(v, -1.0, 1.0);
}

// Both halves from one function of (k, x).
template <class F> void FillBoth(CurveTable& t, F f) {
  const int n = t.Size();
  for (int k = 0; k < n; ++k) {
    // This relies on StartAsRamps having sized the halves. The negative half holds magnitudes, so
    // writing the same value to both halves makes the curve odd-symmetric.
    const double v = f(k, double(k) / n);
    t.positive[k] = v;
    t.negative[k] = v;
  }
}

// Entries first..last of a half set to one value, span by span in order.
struct Span {
  int first;
  int last;
  double value;
};
void SetSpans(std::vector<double>& half, std::initializer_list<Span> spans) {
  // Later spans overwrite earlier ones: {5, 54, 0} followed by {7, 43, 1} leaves entries 5, 6 and
  // 44 to 54 at 0. Bounds are inclusive and unchecked, so last must be below the half's size.
  for (const Span& span : spans)
    for (int k = span.first; k <= span.last; ++k)
      half[k] = span.value;
}

// Entries first..last of a half multiplied by `factor`.
void Scale(std::vector<double>& half, int first, int last, double factor) {
  // Bounds are inclusive and unchecked, and overlapping calls multiply.
  for (int k = first; k <= last; ++k)
    half[k] = factor * half[k];
}

using Tables = CurveTable[Distortion::kCurveCount];

// Every record starts as the identity ramp in both halves.
void StartAsRamps(Tables& tables) {
  // This runs over all 35 types. The formula types get empty halves and a step of 0 rather than 1
  // / 0, and every table starts with Hermite interpolation until SetInterpolation writes its own.
  for (int type = 0; type < Distortion::kCurveCount; ++type) {
    CurveTable& t = tables[type];
    const int n = TableSize(type);
    t.interpolation = Distortion::kHermite;
    t.step = n > 0 ? 1.0 / n : 0.0;
    t.positive.resize(n);
    t.negative.resize(n);
    for (int k = 0; k < n; ++k)
      t.positive[k] = t.negative[k] = double(k) / n;
  }
}

// 1 "Compressor": above half scale the slope drops to 0.2.
void BuildCompressor(Tables& tables) {
  // x = 0.75 gives 0.75 - 0.25 * 0.8 = 0.55, and the last entry, x = 255/256, stays below 0.6.
  FillBoth(tables[1], [](int, double x) { return x >= 0.5 ? x - (x - 0.5) * 0.8 : x; });
}

// 14 "Fuzz-Drive1": logarithmic rise.
void BuildFuzzDrive(Tables& tables) {
  // k = 0 is special-cased because log(0) is minus infinity. k = 1 (x = 1/256) gives 0, and k = 16
  // (x = 1/16) gives 0.5.
  FillBoth(tables[14],
           [](int k, double x) { return k == 0 ? 0.0 : 1.0 + std::log(x) / std::log(256.0); });
  Fade(tables[14]);
}

// 7 "Varn-Fuzz": a saw of period 179 entries fading into the ramp.
void BuildVarnFuzz(Tables& tables) {
  // k % 179 restarts the saw at k = 179, and the (1 - x) weight shrinks it toward the top. Entry 0
  // (-0.288) is zeroed by Fade.
  FillBoth(tables[7], [](int k, double x) { return ((k % 179) / 179.0 - 0.288) * (1.0 - x) + x; });
  Fade(tables[7]);
}

// 6 "Typhoon-Fuzz".
void BuildTyphoonFuzz(Tables& tables) {
  FillBoth(tables[6], [](int k, double x) {
    double d = 0.144 * std::sin(25 * kPi * x) + x - 0.4777 * std::sin(2.5 * kPi * x) -
               0.1777 * std::cos(77.7 * kPi * x);
    if (k < 25) d += Square(std::sin(kPi * k / 25.0));
    return std::clamp(d, 0.0, 1.0);
  });
  Fade(tables[6]);
}

// 8 "QRX-Fuzz 1" and 9 "QRX-Fuzz 2".
void BuildQrxFuzzes(Tables& tables) {
  // The fixed bound of 256 matches TableSize for types 8 and 9. Only table 9's negative half
  // subtracts the cosine, so that curve is asymmetric; its entry 0 (-0.1777) is zeroed by Fade.
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double h = 0.35777 * std::sin(4 * kPi * x) + x;
    tables[8].positive[k] = tables[8].negative[k] = h;
    tables[9].positive[k] = h;
    tables[9].negative[k] = h - 0.1777 * std::cos(3 * kPi * x);
  }
  Fade(tables[8]);
  Fade(tables[9]);
}

// 11 "Tube-Distort" (rises to 0.97 at half scale, then folds back) and 10
// "Soft-Tube-Distort".
void BuildTubes(Tables& tables) {
  FillBoth(tables[11], [](int k, double) {
    // k = 127 gives about 0.962, k = 128 jumps to exactly 0.97 on the second branch, and k = 255
    // falls to about 0.729. Neither tube table is faded; both formulas are already 0 at x = 0.
    return k < 128 ? 0.97 * k / 128.0 : (1.0 - (k - 128) / 128.0) * 0.2425 + 0.7275;
  });
  FillBoth(tables[10], [](int, double x) { return x + std::sin(kPi * x) * (1.0 - x); });
}

// 3, 4, 5 "GWSigmoid" drives.
void BuildSigmoidDrives(Tables& tables) {
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double m = 1.0 - x;
    // y is clamped to [0, 1] but z is not. Table 5 pairs y for positive inputs with z for negative
    // ones, which gives an asymmetric curve.
    const double y = std::clamp(0.2 * m * std::cos(21 * kPi * x) + 0.4 * std::sin(2 * kPi * x) + x +
                                    0.1 * m * std::sin(7.77 * kPi * x),
                                0.0, 1.0);
    const double z = 0.3777 * std::sin(2 * kPi * x - 1.0084512418023237) + x +
                     0.3 * m * std::cos(7 * kPi * x) - 0.15 * m * std::sin(17 * kPi * x);
    tables[3].positive[k] = tables[3].negative[k] = y;
    tables[4].positive[k] = tables[4].negative[k] = z;
    tables[5].positive[k] = y;
    tables[5].negative[k] = z;
  }
  Fade(tables[3]);
  Fade(tables[4]);
  Fade(tables[5]);
}

// 24, 25, 26 "ZodavAdudi" fuzzes: random steps (112 draws).
void BuildZodavAdudiFuzzes(Tables& tables) {
  // s and a carry over between entries. s is redrawn every 4th entry, a every 2nd, and h every
  // entry: 16 + 32 + 64 = 112 draws.
  double s = 0.0;
  double a = 0.0;
  for (int k = 0; k < 64; ++k) {
    const double g = k / 64.0;
    if (k % 4 == 0) s = SignedDraw();
    if (k % 2 == 0) a = SignedDraw();
    const int h = RandomDraw();
    s = 0.4 * s + g;
    if (k < 6) s += 0.5 * std::sin(k * kPi / 2.0);
    double j = 0.4 * a + g;
    if (k < 8) j += 0.5 * Square(std::sin(k * kPi / 4.0));
    a = j * (1.0 - g);
    const double e =
        0.5 * (1.0 - g) * std::sin(10 * kPi * g) + 0.5 * ((h % 20000) - 10000) / 10000.0 + g;
    tables[24].positive[k] = s;
    tables[24].negative[k] = a;
    tables[25].positive[k] = a;
    tables[25].negative[k] = e;
    tables[26].positive[k] = e;
    tables[26].negative[k] = s;
  }
  for (int type = 24; type <= 26; ++type) {
    Clip(tables[type]);
    Fade(tables[type]);
  }
}

// 28 "Big-Bad-Drive" and 29 "Big-Fat-Drive" (32 draws).
void BuildBigDrives(Tables& tables) {
  for (int k = 0; k < 32; ++k) {
    const double y = k / 32.0;
    const double big =
        0.25 * std::sin(8 * kPi * y) + 0.25 * SignedDraw() + y + std::sin(4 * kPi * y);
    const double fat = 0.25 * std::cos(10 * kPi * y) - 0.25 * std::sin(12 * kPi * y) +
                       (std::sin(4 * kPi * y) > 0.0 ? 1.0 - 0.25 * y : 0.75 * y);
    tables[28].positive[k] = tables[28].negative[k] = big;
    tables[29].positive[k] = tables[29].negative[k] = fat;
  }
  for (int type = 28; type <= 29; ++type) {
    Normalize(tables[type]);
    Clip(tables[type]);
    Fade(tables[type]);
  }
}

// 30 "ViciousViper": a four-step staircase fading into the ramp.
void BuildViciousViper(Tables& tables) {
  // k & 3 cycles through the offsets -0.5, -1/6, 1/6 and 0.5. k = 3 (x = 3/32) gives 0.5 * 29/32 +
  // 3/32, about 0.547, before Normalize. This table is not faded, so entry 0 keeps a non-zero
  // value.
  FillBoth(tables[30], [](int k, double x) { return ((k & 3) - 1.5) / 3.0 * (1.0 - x) + x; });
  Normalize(tables[30]);
}

// 31 "AssKicking": alternating blocks of 7; the positive half is 0.2 higher.
void BuildAssKicking(Tables& tables) {
  double sigma = 0.5;
  for (int k = 0; k < 70; ++k) {
    const double x = k / 70.0;
    tables[31].positive[k] = x + 0.2 + (1.0 - x) * sigma;
    tables[31].negative[k] = x + (1.0 - x) * sigma;
    // The flip comes after the entry is written, so only entry 0 uses +0.5. Entries 1 to 7 use
    // -0.5, entries 8 to 14 use +0.5, and so on.
    if (k % 7 == 0) sigma = -sigma;
  }
  Normalize(tables[31]);
}

// 32 "TigersBlood": alternating blocks of 4 after a silent start.
void BuildTigersBlood(Tables& tables) {
  double u = 0.0;
  for (int k = 0; k < 80; ++k) {
    const double x = k / 80.0;
    tables[32].positive[k] = (1.0 - x) * u + x;
    tables[32].negative[k] = Square(1.0 - x) * u + x;
    // At k = 0 a zero is negated, so u stays 0 through entry 4, which is the pure ramp. Entries 5
    // to 8 use u = 1, and then the sign flips every 4 entries.
    if (k == 4)
      u = 1.0;
    else if (k % 4 == 0)
      u = -u;
  }
  Normalize(tables[32]);
}

// 33 "MadDog".
void BuildMadDog(Tables& tables) {
  for (int k = 0; k < 40; ++k) {
    const double x = k / 40.0;
    // The sine terms push values outside [-1, 1], for example 1.218 at x = 0.125, so Clip bounds
    // them. MadDog is neither normalised nor faded.
    tables[33].positive[k] = x + 1.25 * std::sin(4 * kPi * x) * (1.0 - x);
    tables[33].negative[k] = x + 1.5 * Square(1.0 - x) * std::sin(8 * kPi * x);
  }
  Clip(tables[33]);
}

// 34 "Noise-Gate 1": silent lower quarter, the ramp from half scale.
void BuildNoiseGate(Tables& tables) {
  FillBoth(tables[34], [](int, double x) {
    // Entries 0 to 63 are silent. From x = 0.25 to 0.5 the curve rises from 0 to 0.5 * sin(pi/2) =
    // 0.5 and meets the ramp at half scale.
    if (x < 0.25) return 0.0;
    if (x < 0.5) return x * std::sin(2 * kPi * (x - 0.25));
    return x;
  });
}

// 12 "Transistor 1".
void BuildTransistor(Tables& tables) {
  FillBoth(tables[12], [](int, double x) {
    // The sin³ dip is 0 at x = 0 and at x = 0.8, and deepest at x = 0.4, which gives 0.4 - 0.2 =
    // 0.2. Above 0.8 the slope is 0.2, so x = 0.9 gives 0.82.
    if (x < 0.8) {
      const double s = std::sin(kPi * x / 0.8);
      return x - 0.2 * s * s * s;
    }
    return x - 0.8 * (x - 0.8);
  });
}

// 15 "Hardcore-Fuzz1" and 16 "Hardcore-Fuzz2": rectified sines over the
// ramp, then flat and silent stretches.
void BuildHardcoreFuzzes12(Tables& tables) {
  CurveTable& t15 = tables[15];
  CurveTable& t16 = tables[16];
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double sinPx = std::sin(kPi * x);
    t15.positive[k] = 0.1 * std::fabs(std::sin(4 * kPi * x)) + x + 0.2 * sinPx;
    t15.negative[k] = 0.15 * std::fabs(std::sin(6 * kPi * x)) + x + 0.25 * sinPx;
    t16.positive[k] = 0.15 * std::fabs(std::sin(10 * kPi * x)) + x + 0.25 * sinPx;
    t16.negative[k] = 0.25 * std::fabs(std::sin(8 * kPi * x)) + x + 0.2 * sinPx;
  }

  std::vector<double>& p15 = t15.positive;
  // shelf is read before the fill, so it holds the formula value of entry 74. The spans that
  // follow overwrite the shelf and each other in list order: 100 to 116 become 1, and 7 to 43
  // become 1 inside the zero span of 5 to 54.
  const double shelf = p15[74];
  std::fill(p15.begin() + 55, p15.begin() + 155, shelf);
  SetSpans(p15, {{5, 54, 0.0}, {100, 116, 1.0}, {200, 216, 1.0}, {7, 43, 1.0}});
  SetSpans(t15.negative, {{200, 216, 0.0}, {180, 196, 0.0}, {150, 199, 1.0}, {7, 43, 0.0}});

  std::vector<double>& p16 = t16.positive;
  // Entries 55 to 73 add 0.01 n to the formula value of entry 74, and entries from 75 on add to
  // the rewritten value, old + 0.19. For example, entry 75 becomes old + 0.19 + 0.20.
  for (int n = 0; n < 100; ++n)
    p16[55 + n] = p16[74] + 0.01 * n; // entry 74 itself is rewritten at n = 19
  // This ramp then overwrites entries 25 to 74, and entry 74 ends at 0.49. Only entries 75 to 154
  // keep the stepped values.
  for (int k = 25; k <= 74; ++k)
    p16[k] = 0.01 * (k - 25);
  Scale(p16, 17, 53, 0.1);
  SetSpans(t16.negative, {{150, 199, 0.0}, {17, 53, 1.0}});

  for (CurveTable* t : {&t15, &t16}) {
    Clip(*t);
    Fade(*t);
  }
}

// 17 "Hardcore-Fuzz3" (saw blocks of 42 entries, alternating in sign) and 18
// "Hardcore-Fuzz4" (saw of period 64), fading into the ramp.
void BuildHardcoreFuzzes34(Tables& tables) {
  CurveTable& t17 = tables[17];
  CurveTable& t18 = tables[18];
  double sigma = -1.0;
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double m = 1.0 - x;
    const double sinPx = std::sin(kPi * x);
    // sigma starts at -1 and flips at k = 0. The blocks 0 to 41, 84 to 125, 168 to 209 and 252 to
    // 255 are positive, and the others are negative.
    if (k % 42 == 0) sigma = -sigma;
    const double w17 = (k % 42) / 42.0 * sigma * 1.5 * m;
    t17.positive[k] = w17 + x - 0.2 * sinPx;
    t17.negative[k] = w17 + x - 0.1 * sinPx;
    const double w18 = (k & 63) / 64.0 * 1.75 * m;
    t18.positive[k] = w18 + x + 0.1 * std::sin(2 * kPi * x);
    t18.negative[k] = w18 + x + 0.2 * std::sin(2 * kPi * x);
  }
  for (CurveTable* t : {&t17, &t18}) {
    Normalize(*t);
    Fade(*t);
  }
}

// 19 "Industrial-Fuzz1": the ramp plus two bouncing offsets, damped in
// stretches.
void BuildIndustrialFuzz(Tables& tables) {
  CurveTable& t19 = tables[19];
  // p and q are updated before each entry is written. k = 0 sets p = 0.04321 and s = 0.02221, and
  // k = 1 sets p = 0.06542 and s = 0.00121. s keeps falling and changes sign whenever |p| exceeds
  // 0.2.
  double p = 0.0, q = 0.0, s = 0.04321, t = 0.001;
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    if (std::fabs(p) > 0.2) s = -s;
    p += s;
    s -= 0.021;
    if (std::fabs(q) > 0.2) t = -t;
    q -= t;
    t -= 0.002;
    t19.positive[k] = x + p;
    t19.negative[k] = x + q;
  }
  // Positive entries 100 to 116 lie inside 75 to 174 and are scaled twice, to 0.0625 of their
  // value.
  Scale(t19.positive, 75, 174, 0.25);
  Scale(t19.negative, 25, 74, 0.1);
  Scale(t19.positive, 100, 116, 0.25);
  Scale(t19.negative, 200, 216, 0.25);
  Clip(t19);
  Fade(t19);
}

// 20 to 23 "Grindwerk-Drive1" to "4": sums of sines and cosines fading into
// the ramp.
void BuildGrindwerkDrives(Tables& tables) {
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double m = 1.0 - x;
    tables[20].positive[k] = tables[20].negative[k] =
        (0.5 * std::cos(8 * kPi * x) + 0.5 * std::sin(16 * kPi * x)) * m + x;
    tables[21].positive[k] = tables[21].negative[k] =
        (0.5 * std::cos(24 * kPi * x) + 0.5 * std::cos(6 * kPi * x) +
         0.5 * std::sin(12 * kPi * x)) *
            m +
        x;
    tables[22].positive[k] = tables[22].negative[k] =
        m * m *
            (0.5 * std::sin(15 * kPi * x) + 0.5 * std::cos(5 * kPi * x) +
             0.5 * std::sin(25 * kPi * x)) +
        x;
    tables[23].positive[k] = tables[23].negative[k] =
        m * m *
            (0.5 * std::sin(12 * kPi * x) + 0.5 * std::cos(4 * kPi * x) +
             0.5 * std::cos(16 * kPi * x) + 0.5 * std::cos(20 * kPi * x)) +
        x;
  }
  for (int type = 20; type <= 23; ++type)
    Fade(tables[type]);
}

} // namespace

const char* Distortion::CurveNameOf(int index) {
  if (index < 0 || index >= kCurveCount) return "";
  return kCurveNames[index];
}

const char* Distortion::CurveName(double v) {
  return kCurveNames[SelectorIndex(v, kCurveCount - 1)];
}

int Distortion::CurveIndex(std::string_view text) {
  // No table name equals either alias, so checking them first changes no other result. Unknown
  // text and "Linear" both give 0.
  if (text == "Fuzz-Drive") return 14;
  if (text == "Grindwerk-Drive") return 20;
  for (int i = 0; i < kCurveCount; ++i)
    if (text == kCurveNames[i]) return i;
  return 0;
}

bool Distortion::IsTableType(int type) {
  return type >= 0 && type < kCurveCount && TableSize(type) > 0;
}

void Distortion::BuildCurveTables() {
  // Seeded first: the same tables in every process. Only the "ZodavAdudi" and
  // the "Big" drives draw, in this order.
  RandomSeed(kTableSeed);
  // This must come before every builder, since the builders write into the sized halves by index.
  // Each builder touches only its own types, so apart from the two drawing builders their order
  // does not change the result.
  StartAsRamps(tables);
  BuildCompressor(tables);
  BuildFuzzDrive(tables);
  BuildVarnFuzz(tables);
  BuildTyphoonFuzz(tables);
  BuildQrxFuzzes(tables);
  BuildTubes(tables);
  BuildSigmoidDrives(tables);
  BuildZodavAdudiFuzzes(tables);
  BuildBigDrives(tables);
  BuildViciousViper(tables);
  BuildAssKicking(tables);
  BuildTigersBlood(tables);
  BuildMadDog(tables);
  BuildNoiseGate(tables);
  BuildTransistor(tables);
  BuildHardcoreFuzzes12(tables);
  BuildHardcoreFuzzes34(tables);
  BuildIndustrialFuzz(tables);
  BuildGrindwerkDrives(tables);
}

} // namespace Grindwerk
