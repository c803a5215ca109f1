#include "effects/Equalizer.h"

#include "dsp/Dsp.h"
#include "effects/EffectHelpers.h"

#include <algorithm>

namespace Grindwerk {

namespace {

using Dsp::ParamKind;

template <class Design> using Stereo = Dsp::SmoothedFilterDesign<Design, 2, Dsp::DirectFormI>;

void Write(const Dsp::Filter& f, Dsp::FilterParams& p, ParamKind kind, double value) {
  const int index = f.findParam(kind);
  if (index >= 0) p[index] = value;
}

} // namespace

Equalizer::Equalizer() {
  filters[kLowShelf] = std::make_unique<Stereo<Dsp::Butterworth::Design::LowShelf<2>>>();
  filters[kHighShelf] = std::make_unique<Stereo<Dsp::Butterworth::Design::HighShelf<2>>>();
  filters[kMidBoost] = std::make_unique<Stereo<Dsp::Butterworth::Design::BandPass<2>>>();
  filters[kMidCut] = std::make_unique<Stereo<Dsp::Butterworth::Design::BandStop<2>>>();
  for (int role = 0; role < kFilterCount; ++role) {
    Dsp::Filter& f = *filters[role];
    params[role] = f.defaultParams();
    f.setParams(params[role]);
    Write(f, params[role], ParamKind::Order, 2);
  }
  Write(*filters[kLowShelf], params[kLowShelf], ParamKind::Frequency, lowFrequency);
  Write(*filters[kHighShelf], params[kHighShelf], ParamKind::Frequency, highFrequency);
  for (int role : {kMidBoost, kMidCut}) {
    Write(*filters[role], params[role], ParamKind::Frequency, midCenter);
    Write(*filters[role], params[role], ParamKind::BandwidthHz, midWidth);
  }
  for (int role = 0; role < kFilterCount; ++role) {
    filters[role]->setParams(params[role]);
    filters[role]->reset();
  }
  for (std::vector<double>& b : shelved)
    b.assign(capacity, 0.0);
  for (std::vector<double>& b : mid)
    b.assign(capacity, 0.0);
}

Equalizer::~Equalizer() = default;

void Equalizer::SetSampleRate(double fs) {
  if (!IsUsableSampleRate(fs)) return;
  sampleRate = fs;
  for (int role = 0; role < kFilterCount; ++role) {
    Write(*filters[role], params[role], ParamKind::SampleRate, fs);
    filters[role]->setParams(params[role]);
  }
}

void Equalizer::SetGain(FilterRole role, double v) {
  Dsp::Filter& f = *filters[role];
  const int index = f.findParam(ParamKind::Gain);
  params[role][index] = f.paramInfo(index).toNative(Clamp01(v));
  f.setParams(params[role]);
}

void Equalizer::SetBass(double v) {
  lowAmount = v;
  SetGain(kLowShelf, v);
}

void Equalizer::SetHigh(double v) {
  highAmount = v;
  SetGain(kHighShelf, v);
}

double Equalizer::GainDb(Band band) const {
  const double amount = band == kBass ? lowAmount : band == kMid ? midAmount : highAmount;
  return -24.0 + 48.0 * amount;
}

void Equalizer::EnsureCapacity(int n) {
  if (n <= capacity) return;
  capacity = n;
  for (std::vector<double>& b : shelved)
    b.assign(capacity, 0.0);
  for (std::vector<double>& b : mid)
    b.assign(capacity, 0.0);
}

void Equalizer::Reset() {
  for (const std::unique_ptr<Dsp::Filter>& f : filters)
    f->reset();
}

void Equalizer::Process(double* left, double* right, int count) {
  if (IsFadedOut() || count > capacity || count <= 0) return;
  double* s[2] = {shelved[0].data(), shelved[1].data()};
  double* b[2] = {mid[0].data(), mid[1].data()};
  std::copy(left, left + count, s[0]);
  std::copy(right, right + count, s[1]);
  std::copy(left, left + count, b[0]);
  std::copy(right, right + count, b[1]);

  filters[kLowShelf]->process(count, s);
  filters[kHighShelf]->process(count, s);

  const double m = midAmount;
  if (m > 0.5) {
    filters[kMidBoost]->process(count, b);
    const double e = ((m - 0.5) * 2.0) * ((m - 0.5) * 2.0);
    for (int i = 0; i < count; ++i) {
      left[i] = Blend(left[i], s[0][i] + e * b[0][i]);
      right[i] = Blend(right[i], s[1][i] + e * b[1][i]);
      AdvanceMix();
    }
  } else if (m < 0.5) {
    filters[kMidCut]->process(count, b);
    const double e = ((0.5 - m) * 2.0) * ((0.5 - m) * 2.0);
    for (int i = 0; i < count; ++i) {
      left[i] = Blend(left[i], e * b[0][i] + (1.0 - e) * s[0][i]);
      right[i] = Blend(right[i], e * b[1][i] + (1.0 - e) * s[1][i]);
      AdvanceMix();
    }
  } else {
    for (int i = 0; i < count; ++i) {
      left[i] = Blend(left[i], s[0][i]);
      right[i] = Blend(right[i], s[1][i]);
      AdvanceMix();
    }
  }
}

} // namespace Grindwerk
