#include "effects/Equalizer.h"

#include "dsp/Dsp.h"
#include "effects/EffectHelpers.h"
#include "synth/GrowBuffers.h"

#include <algorithm>

namespace Grindwerk {

namespace {

using Dsp::ParamKind;

constexpr double kMinGainDb = -24.0;  // shelf gain at 0, dB
constexpr double kGainRangeDb = 48.0; // dB from 0 to 1
constexpr double kMidCentre = 0.5;    // "Mid" value that leaves the mid band alone

template <class Design> using Stereo = Dsp::SmoothedFilterDesign<Design, 2, Dsp::DirectFormI>;

void Write(const Dsp::Filter& f, Dsp::FilterParams& p, ParamKind kind, double value) {
  const int index = f.findParam(kind);
  if (index >= 0) p[index] = value;
}

} // namespace

Equalizer::Equalizer() {
  auto low = std::make_unique<LowShelfFilter>();
  auto high = std::make_unique<HighShelfFilter>();
  lowShelf = low.get();
  highShelf = high.get();
  filters[kLowShelf] = std::move(low);
  filters[kHighShelf] = std::move(high);
  filters[kMidBoost] = std::make_unique<Stereo<Dsp::Butterworth::Design::BandPass<2>>>();
  filters[kMidCut] = std::make_unique<Stereo<Dsp::Butterworth::Design::BandStop<2>>>();
  for (int role = 0; role < kFilterCount; ++role) {
    Dsp::Filter& f = *filters[role];
    params[role] = f.defaultParams();
    f.setParams(params[role]);
    Write(f, params[role], ParamKind::Order, 2);
  }
  WriteCorners();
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

double Equalizer::CornerLimit() const {
  return sampleRate * kMaxCornerRatio;
}

void Equalizer::WriteCorners() {
  const double limit = CornerLimit();
  Write(*filters[kLowShelf], params[kLowShelf], ParamKind::Frequency,
        std::min(lowFrequency, limit));
  Write(*filters[kHighShelf], params[kHighShelf], ParamKind::Frequency,
        std::min(highFrequency, limit));
  // The mid band keeps its shape: centre and width shrink together until its
  // upper edge is at the limit.
  const double top = midCenter + 0.5 * midWidth;
  const double scale = top > limit ? limit / top : 1.0;
  for (int role : {kMidBoost, kMidCut}) {
    Write(*filters[role], params[role], ParamKind::Frequency, midCenter * scale);
    Write(*filters[role], params[role], ParamKind::BandwidthHz, midWidth * scale);
  }
}

void Equalizer::SetSampleRate(double fs) {
  if (!IsUsableSampleRate(fs)) return;
  sampleRate = fs;
  WriteCorners();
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
  return kMinGainDb + kGainRangeDb * amount;
}

bool Equalizer::EnsureCapacity(int n) {
  if (n <= capacity) return true;
  // The capacity changes only once every buffer has its new length.
  if (!ResizeBuffers({&shelved[0], &shelved[1], &mid[0], &mid[1]}, n)) return false;
  capacity = n;
  return true;
}

void Equalizer::Reset() {
  for (const std::unique_ptr<Dsp::Filter>& f : filters)
    f->reset();
}

bool Equalizer::Settled() const {
  if (IsFadedOut()) return true;
  if (CurrentFade().Active()) return false;
  if (!filters[kLowShelf]->settled() || !filters[kHighShelf]->settled()) return false;
  if (midAmount > kMidCentre) return filters[kMidBoost]->settled();
  if (midAmount < kMidCentre) return filters[kMidCut]->settled();
  return true;
}

bool Equalizer::ShelfStages(int count, SeriesStage stages[2]) {
  if (IsFadedOut() || count > capacity || count <= 0 || CurrentFade().Active()) return false;
  if (midAmount != kMidCentre || !lowShelf->settled() || !highShelf->settled()) return false;
  const Dsp::Cascade& low = lowShelf->activeCascade();
  const Dsp::Cascade& high = highShelf->activeCascade();
  if (low.numStages() != 1 || high.numStages() != 1) return false;
  stages[0] = {&lowShelf->channelState(0), &lowShelf->channelState(1), &low};
  stages[1] = {&highShelf->channelState(0), &highShelf->channelState(1), &high};
  return true;
}

void Equalizer::Process(double* left, double* right, int count) {
  if (IsFadedOut() || count > capacity || count <= 0) return;
  const double m = midAmount;
  const bool boost = m > kMidCentre;
  const bool cut = m < kMidCentre;
  // Shelved path S in place on the channels unless a fade needs the dry input;
  // the mid path M always works on a copy of the input.
  const bool fading = CurrentFade().Active();
  double* b[2] = {mid[0].data(), mid[1].data()};
  if (boost || cut) {
    std::copy(left, left + count, b[0]);
    std::copy(right, right + count, b[1]);
  }
  double* s[2] = {left, right};
  if (fading) {
    s[0] = shelved[0].data();
    s[1] = shelved[1].data();
    std::copy(left, left + count, s[0]);
    std::copy(right, right + count, s[1]);
  }

  // The shelves run on every block, at 0 dB too: a shelf that has just glided
  // to 0 dB still rings out what it held (its stored outputs differ from its
  // stored inputs), and leaving that out would step the signal.
  if (lowShelf->settled() && highShelf->settled()) {
    // Both settled: the two shelves run in one loop.
    using State = Dsp::ChannelState<Dsp::DirectFormI>;
    State::processSeriesPair(lowShelf->channelState(0), lowShelf->channelState(1),
                             lowShelf->activeCascade(), highShelf->channelState(0),
                             highShelf->channelState(1), highShelf->activeCascade(), count, s[0],
                             s[1]);
  } else {
    filters[kLowShelf]->process(count, s);
    filters[kHighShelf]->process(count, s);
  }

  double e = 0.0;
  if (boost) {
    filters[kMidBoost]->process(count, b);
    e = ((m - kMidCentre) * 2.0) * ((m - kMidCentre) * 2.0);
  } else if (cut) {
    filters[kMidCut]->process(count, b);
    e = ((kMidCentre - m) * 2.0) * ((kMidCentre - m) * 2.0);
  }
  // wet = s + e * b above the centre, e * b + (1 - e) * s below, s at the centre.
  const auto wet = [boost, cut, e](double sv, double bv) {
    if (boost) return sv + e * bv;
    if (cut) return e * bv + (1.0 - e) * sv;
    return sv;
  };
  if (!fading) {
    if (!boost && !cut) return; // the shelves already wrote the result
    for (int i = 0; i < count; ++i) {
      left[i] = wet(left[i], b[0][i]);
      right[i] = wet(right[i], b[1][i]);
    }
    return;
  }
  Fade fade = CurrentFade();
  for (int i = 0; i < count; ++i) {
    left[i] = fade.Blend(left[i], wet(s[0][i], b[0][i]));
    right[i] = fade.Blend(right[i], wet(s[1][i], b[1][i]));
    fade.Advance();
  }
  StoreFade(fade);
}

} // namespace Grindwerk
