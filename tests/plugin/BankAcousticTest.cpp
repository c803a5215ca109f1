// The factory bank as heard through the built plug-in: every program is
// selected (opcode 2) on a fresh instance, played with a note that fits its
// section and measured. Drums must end, sustained sounds must hold, bass
// drums must thump below 150 Hz, hihats must be bright, and the programs of
// one section must differ from one another.
#include "support/LoadedPlugin.h"
#include "support/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

using namespace testhost;

namespace {

enum class Kind { BasicKick, HardcoreKick, DrumFx, Bass, Sustained, Pad, Lead };

struct Section {
  Kind kind;
  int note;
  double hold;   // seconds the key is down
  double length; // seconds rendered
};

Section SectionFor(const std::string& category) {
  if (category == "#BASIC BASSDRUMS#") return {Kind::BasicKick, 36, 0.1, 1.0};
  if (category == "#HARDCORE BASSDRUMS#") return {Kind::HardcoreKick, 36, 0.1, 1.0};
  if (category == "#DRUM AND FX SECTION#") return {Kind::DrumFx, 60, 0.1, 1.6};
  if (category == "#BASS SECTION#") return {Kind::Bass, 24, 1.2, 1.2};
  if (category == "#PAD SECTION#") return {Kind::Pad, 48, 1.2, 1.2};
  return {Kind::Sustained, 60, 1.2, 1.2}; // strings, brass, synth sounds
}

bool IsDrum(Kind k) {
  return k == Kind::BasicKick || k == Kind::HardcoreKick || k == Kind::DrumFx;
}

// Mono mix of a render.
std::vector<double> Mono(const Stereo& s) {
  std::vector<double> m(s.left.size());
  for (size_t i = 0; i < m.size(); ++i)
    m[i] = 0.5 * (double(s.left[i]) + double(s.right[i]));
  return m;
}

double RmsOf(const std::vector<double>& x, double rate, double from, double to) {
  const size_t a = std::min(x.size(), size_t(from * rate)),
               b = std::min(x.size(), size_t(to * rate));
  double sum = 0.0;
  for (size_t i = a; i < b; ++i)
    sum += x[i] * x[i];
  return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

// Largest RMS of 20 ms windows.
double MaxRms(const std::vector<double>& x, double rate) {
  double best = 0.0;
  for (double t = 0.0; t + 0.02 <= double(x.size()) / rate; t += 0.01)
    best = std::max(best, RmsOf(x, rate, t, t + 0.02));
  return best;
}

// Power spectrum (Hann window) of x[from, from + n), n a power of two.
std::vector<double> PowerSpectrum(const std::vector<double>& x, size_t from, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
    a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (size_t k = 0; k < n / 2; ++k)
    power[k] = std::norm(a[k]);
  return power;
}

// Share of the energy (20 Hz and up) between lo and hi Hz.
double BandShare(const std::vector<double>& power, double rate, double lo, double hi) {
  const double binHz = rate / double(2 * power.size());
  double band = 0.0, total = 0.0;
  for (size_t k = 0; k < power.size(); ++k) {
    const double f = double(k) * binHz;
    if (f < 20.0) continue;
    total += power[k];
    if (f >= lo && f < hi) band += power[k];
  }
  return total > 0.0 ? band / total : 0.0;
}

// Fundamental from the period: the first lag whose cumulative-mean
// normalised difference falls below 0.25 (else the lag of the smallest one),
// searched between 25 Hz and 1 kHz over a window starting at `from`.
double Fundamental(const std::vector<double>& x, double rate, double from) {
  const size_t start = size_t(from * rate), window = size_t(0.03 * rate);
  const size_t minLag = size_t(rate / 1000.0), maxLag = size_t(rate / 25.0);
  if (start + window + maxLag > x.size()) return 0.0;
  std::vector<double> d(maxLag + 1, 0.0);
  for (size_t lag = 1; lag <= maxLag; ++lag) {
    double s = 0.0;
    for (size_t i = 0; i < window; ++i) {
      const double diff = x[start + i] - x[start + i + lag];
      s += diff * diff;
    }
    d[lag] = s;
  }
  double running = 0.0, bestValue = 1e300;
  size_t best = 0;
  for (size_t lag = 1; lag <= maxLag; ++lag) {
    running += d[lag];
    const double norm = running > 0.0 ? d[lag] * double(lag) / running : 1.0;
    if (lag < minLag) continue;
    if (norm < 0.25) {
      // Walk down to the local minimum of this dip.
      while (lag + 1 <= maxLag && d[lag + 1] < d[lag])
        ++lag;
      return rate / double(lag);
    }
    if (norm < bestValue) {
      bestValue = norm;
      best = lag;
    }
  }
  return best ? rate / double(best) : 0.0;
}

// What the checks below need of one rendered program.
struct Heard {
  std::string name;
  Kind kind;
  std::vector<double> features; // dB: 12 envelope windows, 8 bands
};

class BankAcoustic : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }

  // Renders program p with a note of its section at `rate`.
  std::vector<double> Play(int p, const Section& s, float rate, std::string* name) {
    Plugin plug(lib);
    plug.Start(rate, 512);
    plug.Dispatch(vst::effSetProgram, 0, p);
    *name = plug.Text(vst::effGetProgramName, 0);
    // A tenth of a second of silence first, as a host runs blocks before the
    // first note: the units' start-up glides are over when the note comes.
    RenderEvents(plug, long(0.1 * rate), {512}, {});
    const long frames = long(s.length * rate);
    const long off = std::min(frames - 1, long(s.hold * rate));
    const Stereo out =
        RenderEvents(plug, frames, {512}, {{0, 0x90, s.note, 100}, {off, 0x80, s.note, 0}});
    for (size_t i = 0; i < out.left.size(); ++i) {
      if (!std::isfinite(out.left[i]) || !std::isfinite(out.right[i])) {
        ADD_FAILURE() << *name << ": non-finite sample at " << i;
        return {};
      }
    }
    return Mono(out);
  }

  Host host;
  Library lib;
};

std::vector<std::string> ProgramNames(Library& lib) {
  Plugin plug(lib);
  std::vector<std::string> names;
  for (int p = 0; p < plug.effect()->numPrograms; ++p) {
    char buf[256] = {};
    plug.Dispatch(vst::effGetProgramNameIndexed, p, 0, buf);
    names.push_back(buf);
  }
  return names;
}

} // namespace

TEST_F(BankAcoustic, EveryProgramSoundsLikeItsSection) {
  const double rate = 44100.0;
  const std::vector<std::string> names = ProgramNames(lib);
  ASSERT_EQ(names.size(), 128u);
  ASSERT_EQ(names[0], "#BASIC BASSDRUMS#") << "the factory bank is not in place";

  std::vector<Heard> heard;
  std::string category;
  for (int p = 0; p < int(names.size()); ++p) {
    const bool isCategory = names[size_t(p)].front() == '#';
    if (isCategory) category = names[size_t(p)];
    const Section s = SectionFor(category);
    std::string name;
    const std::vector<double> x = Play(p, s, float(rate), &name);
    ASSERT_FALSE(x.empty());
    SCOPED_TRACE(name);

    // Finite (checked while playing), audible, inside the clip range.
    double peak = 0.0;
    for (double v : x)
      peak = std::max(peak, std::fabs(v));
    const double loudest = MaxRms(x, rate);
    EXPECT_GT(loudest, 0.01);
    EXPECT_LT(peak, 3.1);

    const std::vector<double> spectrum = PowerSpectrum(x, 0, 32768);
    if (IsDrum(s.kind)) {
      // The hit ends within its section's time: the last 0.1 s is 40 dB down.
      EXPECT_LT(RmsOf(x, rate, s.length - 0.1, s.length), 0.01 * loudest);
    } else {
      // Held: the sound at 0.9-1.1 s keeps a good part of its loudest level,
      // and holds steady (the two halves within 6 dB of each other).
      const double held = RmsOf(x, rate, 0.9, 1.1);
      EXPECT_GT(held, 0.15 * loudest);
      const double a = RmsOf(x, rate, 0.9, 1.0), b = RmsOf(x, rate, 1.0, 1.1);
      EXPECT_LT(std::max(a, b), 2.0 * std::min(a, b));
    }
    if (s.kind == Kind::BasicKick || s.kind == Kind::HardcoreKick) {
      const double f0 = Fundamental(x, rate, 0.05);
      EXPECT_GT(f0, 25.0);
      EXPECT_LT(f0, 150.0);
      const double low = BandShare(spectrum, rate, 20.0, 150.0);
      EXPECT_GT(low, s.kind == Kind::BasicKick ? 0.5 : 0.2);
      // Hardcore kicks are distorted: clearly more than a sine's share above
      // 300 Hz.
      if (s.kind == Kind::HardcoreKick) {
        EXPECT_GT(BandShare(spectrum, rate, 300.0, 22050.0), 0.01);
      }
    }
    if (name.find("Hihat") != std::string::npos) {
      EXPECT_GT(BandShare(spectrum, rate, 5000.0, 22050.0), 0.5);
    }
    if (s.kind == Kind::Bass) {
      const double f0 = Fundamental(x, rate, 0.6);
      EXPECT_GT(f0, 25.0);
      EXPECT_LT(f0, 150.0);
    }
    if (category == "#PAD SECTION#") {
      // Slow attack: the first 30 ms are well below the held level.
      EXPECT_LT(RmsOf(x, rate, 0.0, 0.03), 0.3 * RmsOf(x, rate, 0.9, 1.1));
    }
    if (name.find("Lead") != std::string::npos) {
      // Bright and present: overtones above 2 kHz, and not quiet.
      EXPECT_GT(BandShare(spectrum, rate, 2000.0, 22050.0), 0.03);
      EXPECT_GT(RmsOf(x, rate, 0.9, 1.1), 0.03);
    }

    if (isCategory) continue; // a category holds its section's first sound
    Heard h{name, s.kind, {}};
    for (int w = 0; w < 12; ++w) {
      const double t = s.length * w / 12.0;
      h.features.push_back(20.0 * std::log10(RmsOf(x, rate, t, t + s.length / 12.0) + 1e-5));
    }
    const double edges[9] = {20, 80, 160, 320, 640, 1280, 2560, 5120, 22050};
    for (int b = 0; b < 8; ++b)
      h.features.push_back(10.0 *
                           std::log10(BandShare(spectrum, rate, edges[b], edges[b + 1]) + 1e-6));
    heard.push_back(std::move(h));
  }

  // Programs of one section differ: envelope and spectrum apart by more than
  // 1 dB on average.
  for (size_t i = 0; i < heard.size(); ++i) {
    for (size_t j = i + 1; j < heard.size(); ++j) {
      if (heard[i].kind != heard[j].kind) continue;
      double distance = 0.0;
      for (size_t k = 0; k < heard[i].features.size(); ++k)
        distance += std::fabs(heard[i].features[k] - heard[j].features[k]);
      distance /= double(heard[i].features.size());
      EXPECT_GT(distance, 1.0) << heard[i].name << " and " << heard[j].name << " sound alike";
    }
  }
}

TEST_F(BankAcoustic, DrumsAtAHigherSampleRate) {
  // Every fourth program at 96 kHz: finite, audible, drums still end and
  // bass drums still settle below 150 Hz.
  const double rate = 96000.0;
  const std::vector<std::string> names = ProgramNames(lib);
  std::string category;
  for (int p = 0; p < int(names.size()); ++p) {
    if (names[size_t(p)].front() == '#') category = names[size_t(p)];
    if (p % 4 != 1) continue;
    const Section s = SectionFor(category);
    std::string name;
    const std::vector<double> x = Play(p, s, float(rate), &name);
    ASSERT_FALSE(x.empty());
    SCOPED_TRACE(name);
    const double loudest = MaxRms(x, rate);
    EXPECT_GT(loudest, 0.01);
    if (IsDrum(s.kind)) {
      EXPECT_LT(RmsOf(x, rate, s.length - 0.1, s.length), 0.01 * loudest);
    }
    if (s.kind == Kind::BasicKick || s.kind == Kind::HardcoreKick) {
      const double f0 = Fundamental(x, rate, 0.05);
      EXPECT_GT(f0, 25.0);
      EXPECT_LT(f0, 150.0);
    }
  }
}
