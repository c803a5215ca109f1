// The distortion's transfer curves: names, reverse lookup and the one-time
// construction of the 31 lookup tables (entry k of an N-entry table is the
// curve at input x = k / N).
#include "effects/Distortion.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>

namespace Grindwerk {

namespace {

constexpr double kPi = 3.141592653589793;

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
  return ((RandomDraw() % 20000) - 10000) / 10000.0;
}

double Square(double v) {
  return v * v;
}

// Entries 0..4 of both halves faded in by sin(k / 5 * pi / 2).
void Fade(CurveTable& t) {
  for (int k = 0; k < 5 && k < t.Size(); ++k) {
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
    const double v = f(k, double(k) / n);
    t.positive[k] = v;
    t.negative[k] = v;
  }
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
  RandomSeed(kTableSeed);

  // Every record starts as the identity ramp in both halves.
  for (int type = 0; type < kCurveCount; ++type) {
    CurveTable& t = tables[type];
    const int n = TableSize(type);
    t.interpolation = 4;
    t.step = n > 0 ? 1.0 / n : 0.0;
    t.positive.resize(n);
    t.negative.resize(n);
    for (int k = 0; k < n; ++k)
      t.positive[k] = t.negative[k] = double(k) / n;
  }

  // 1 "Compressor": above half scale the slope drops to 0.2.
  FillBoth(tables[1], [](int, double x) { return x >= 0.5 ? x - (x - 0.5) * 0.8 : x; });

  // 14 "Fuzz-Drive1": logarithmic rise.
  FillBoth(tables[14],
           [](int k, double x) { return k == 0 ? 0.0 : 1.0 + std::log(x) / std::log(256.0); });
  Fade(tables[14]);

  // 7 "Varn-Fuzz": a saw of period 179 entries fading into the ramp.
  FillBoth(tables[7], [](int k, double x) { return ((k % 179) / 179.0 - 0.288) * (1.0 - x) + x; });
  Fade(tables[7]);

  // 6 "Typhoon-Fuzz".
  FillBoth(tables[6], [](int k, double x) {
    double d = 0.144 * std::sin(25 * kPi * x) + x - 0.4777 * std::sin(2.5 * kPi * x) -
               0.1777 * std::cos(77.7 * kPi * x);
    if (k < 25) d += Square(std::sin(kPi * k / 25.0));
    return std::clamp(d, 0.0, 1.0);
  });
  Fade(tables[6]);

  // 8 "QRX-Fuzz 1" and 9 "QRX-Fuzz 2".
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double h = 0.35777 * std::sin(4 * kPi * x) + x;
    tables[8].positive[k] = tables[8].negative[k] = h;
    tables[9].positive[k] = h;
    tables[9].negative[k] = h - 0.1777 * std::cos(3 * kPi * x);
  }
  Fade(tables[8]);
  Fade(tables[9]);

  // 11 "Tube-Distort": rises to 0.97 at half scale, then folds back.
  FillBoth(tables[11], [](int k, double) {
    return k < 128 ? 0.97 * k / 128.0 : (1.0 - (k - 128) / 128.0) * 0.2425 + 0.7275;
  });

  // 10 "Soft-Tube-Distort".
  FillBoth(tables[10], [](int, double x) { return x + std::sin(kPi * x) * (1.0 - x); });

  // 3, 4, 5 "GWSigmoid" drives.
  for (int k = 0; k < 256; ++k) {
    const double x = k / 256.0;
    const double m = 1.0 - x;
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

  // 24, 25, 26 "ZodavAdudi" fuzzes: random steps (112 draws).
  {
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

  // 30 "ViciousViper": a four-step staircase fading into the ramp.
  FillBoth(tables[30], [](int k, double x) { return ((k & 3) - 1.5) / 3.0 * (1.0 - x) + x; });
  Normalize(tables[30]);

  // 31 "AssKicking": alternating blocks of 7; the positive half is 0.2 higher.
  {
    double sigma = 0.5;
    for (int k = 0; k < 70; ++k) {
      const double x = k / 70.0;
      tables[31].positive[k] = x + 0.2 + (1.0 - x) * sigma;
      tables[31].negative[k] = x + (1.0 - x) * sigma;
      if (k % 7 == 0) sigma = -sigma;
    }
    Normalize(tables[31]);
  }

  // 32 "TigersBlood": alternating blocks of 4 after a silent start.
  {
    double u = 0.0;
    for (int k = 0; k < 80; ++k) {
      const double x = k / 80.0;
      tables[32].positive[k] = (1.0 - x) * u + x;
      tables[32].negative[k] = Square(1.0 - x) * u + x;
      if (k == 4)
        u = 1.0;
      else if (k % 4 == 0)
        u = -u;
    }
    Normalize(tables[32]);
  }

  // 33 "MadDog".
  for (int k = 0; k < 40; ++k) {
    const double x = k / 40.0;
    tables[33].positive[k] = x + 1.25 * std::sin(4 * kPi * x) * (1.0 - x);
    tables[33].negative[k] = x + 1.5 * Square(1.0 - x) * std::sin(8 * kPi * x);
  }
  Clip(tables[33]);

  // 34 "Noise-Gate 1": silent lower quarter, the ramp from half scale.
  FillBoth(tables[34], [](int, double x) {
    if (x < 0.25) return 0.0;
    if (x < 0.5) return x * std::sin(2 * kPi * (x - 0.25));
    return x;
  });

  // 12 "Transistor 1".
  FillBoth(tables[12], [](int, double x) {
    if (x < 0.8) {
      const double s = std::sin(kPi * x / 0.8);
      return x - 0.2 * s * s * s;
    }
    return x - 0.8 * (x - 0.8);
  });

  // 15 to 23: base values in one loop, then the edits, then finishing.
  {
    CurveTable& t15 = tables[15];
    CurveTable& t16 = tables[16];
    CurveTable& t17 = tables[17];
    CurveTable& t18 = tables[18];
    CurveTable& t19 = tables[19];
    double sigma = -1.0;
    double p = 0.0, q = 0.0, s = 0.04321, t = 0.001;
    for (int k = 0; k < 256; ++k) {
      const double x = k / 256.0;
      const double m = 1.0 - x;
      const double sinPx = std::sin(kPi * x);

      t15.positive[k] = 0.1 * std::fabs(std::sin(4 * kPi * x)) + x + 0.2 * sinPx;
      t15.negative[k] = 0.15 * std::fabs(std::sin(6 * kPi * x)) + x + 0.25 * sinPx;

      t16.positive[k] = 0.15 * std::fabs(std::sin(10 * kPi * x)) + x + 0.25 * sinPx;
      t16.negative[k] = 0.25 * std::fabs(std::sin(8 * kPi * x)) + x + 0.2 * sinPx;

      if (k % 42 == 0) sigma = -sigma;
      const double w17 = (k % 42) / 42.0 * sigma * 1.5 * m;
      t17.positive[k] = w17 + x - 0.2 * sinPx;
      t17.negative[k] = w17 + x - 0.1 * sinPx;

      const double w18 = (k & 63) / 64.0 * 1.75 * m;
      t18.positive[k] = w18 + x + 0.1 * std::sin(2 * kPi * x);
      t18.negative[k] = w18 + x + 0.2 * std::sin(2 * kPi * x);

      if (std::fabs(p) > 0.2) s = -s;
      p += s;
      s -= 0.021;
      if (std::fabs(q) > 0.2) t = -t;
      q -= t;
      t -= 0.002;
      t19.positive[k] = x + p;
      t19.negative[k] = x + q;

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

    std::vector<double>& p15 = t15.positive;
    std::vector<double>& m15 = t15.negative;
    std::vector<double>& p16 = t16.positive;
    std::vector<double>& m16 = t16.negative;
    std::vector<double>& p19 = t19.positive;
    std::vector<double>& m19 = t19.negative;

    for (int n = 0; n < 100; ++n) {
      p15[55 + n] = p15[74];
      p16[55 + n] = p16[74] + 0.01 * n; // entry 74 itself is rewritten at n = 19
      p19[75 + n] = 0.25 * p19[75 + n];
    }
    for (int k = 25; k <= 74; ++k) {
      p15[k - 20] = 0.0;
      p16[k] = 0.01 * (k - 25);
      m19[k] = 0.1 * m19[k];
    }
    for (int k = 100; k <= 116; ++k) {
      p15[k] = 1.0;
      p19[k] = 0.25 * p19[k];
    }
    for (int k = 200; k <= 216; ++k) {
      p15[k] = 1.0;
      m19[k] = 0.25 * m19[k];
      m15[k] = 0.0;
    }
    for (int k = 180; k <= 196; ++k)
      m15[k] = 0.0;
    for (int k = 150; k <= 199; ++k) {
      m16[k] = 0.0;
      m15[k] = 1.0;
    }
    for (int k = 7; k <= 43; ++k) {
      m15[k] = 0.0;
      p15[k] = 1.0;
    }
    for (int k = 17; k <= 53; ++k) {
      p16[k] = 0.1 * p16[k];
      m16[k] = 1.0;
    }

    for (int type : {15, 16, 19}) {
      Clip(tables[type]);
      Fade(tables[type]);
    }
    for (int type : {17, 18}) {
      Normalize(tables[type]);
      Fade(tables[type]);
    }
    for (int type = 20; type <= 23; ++type)
      Fade(tables[type]);
  }
}

} // namespace Grindwerk
