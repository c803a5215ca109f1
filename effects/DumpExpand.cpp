#include "effects/DumpExpand.h"

#include "dsp/Dsp.h"
#include "effects/EffectHelpers.h"
#include "synth/GrowBuffers.h"

#include <algorithm>
#include <cmath>

namespace Grindwerk {

namespace {

using Dsp::ParamKind;

constexpr double kCentre = 0.5;       // "Dump/Expand" value of the widest band
constexpr double kNyquistShare = 0.5; // the Nyquist frequency as a share of the rate

} // namespace

DumpExpand::DumpExpand() {
  auto low = std::make_unique<LowPassFilter>();
  auto high = std::make_unique<HighPassFilter>();
  // The raw pointers are taken before the move. Moving the unique_ptr keeps the object, so the
  // pointers stay valid for the settled fast path.
  lowPass = low.get();
  highPass = high.get();
  filters[kLowPass] = std::move(low);
  filters[kHighPass] = std::move(high);
  for (int which : {kHighPass, kLowPass}) {
    Dsp::Filter& f = *filters[which];
    params[which] = f.defaultParams();
    f.setParams(params[which]);
    // Order is written after the first setParams and takes effect through Apply's setParams. Until
    // SetAmount runs, the cutoffs come from requestedHz: 100 Hz for the low pass and 4000 Hz for
    // the high pass.
    params[which][f.findParam(ParamKind::Order)] = 2;
    Apply(which);
  }
  filters[kHighPass]->reset();
  filters[kLowPass]->reset();
  for (std::vector<double>& b : buffers)
    b.assign(capacity, 0.0);
}

DumpExpand::~DumpExpand() = default;

double DumpExpand::FrequencyLimit() const {
  // At and below 44100 Hz: 21000 Hz, scaled down with the rate so that the
  // cutoff stays below the Nyquist frequency. Above: the range top of 22040 Hz
  // is already below it.
  if (sampleRate <= kLimitRate) return kLimitHz * (sampleRate / kLimitRate);
  // HUGE_VAL leaves Apply's min as just the request. Below the limit rate, 22050 Hz gives 21000 *
  // 0.5 = 10500 Hz, which is under its Nyquist frequency of 11025 Hz.
  return HUGE_VAL;
}

void DumpExpand::Apply(int which) {
  Dsp::Filter& f = *filters[which];
  params[which][f.findParam(ParamKind::Frequency)] = std::min(requestedHz[which], FrequencyLimit());
  f.setParams(params[which]);
}

void DumpExpand::SetSampleRate(double fs) {
  if (!IsUsableSampleRate(fs)) return;
  // sampleRate is stored before the loop so that Apply's FrequencyLimit sees the new rate. An
  // unusable rate leaves everything unchanged.
  sampleRate = fs;
  for (int which : {kHighPass, kLowPass}) {
    params[which][filters[which]->findParam(ParamKind::SampleRate)] = fs;
    Apply(which);
  }
}

void DumpExpand::SetAmount(double v) {
  v = Clamp01(v);
  amount = v;
  // v = 0.75 gives h = 0.5 and l = 1, which puts the low pass at the top of its range. v = 0.25
  // gives l = 0.5 and a negative h; the high pass does not run below the centre.
  const double h = std::min((v - kCentre) * 2.0, 1.0);
  const double l = std::min(2.0 * v, 1.0);
  for (int which : {kHighPass, kLowPass}) {
    const Dsp::Filter& f = *filters[which];
    const Dsp::ParamInfo info = f.paramInfo(f.findParam(ParamKind::Frequency));
    requestedHz[which] = info.toNative(which == kHighPass ? h : l);
    Apply(which);
  }
}

bool DumpExpand::EnsureCapacity(int n) {
  if (n <= capacity) return true;
  // The capacity changes only once both buffers have their new length.
  if (!ResizeBuffers({&buffers[0], &buffers[1]}, n)) return false;
  capacity = n;
  return true;
}

void DumpExpand::Reset() {
  filters[kHighPass]->reset();
  filters[kLowPass]->reset();
}

bool DumpExpand::Settled() const {
  if (IsFadedOut()) return true;
  if (CurrentFade().Active()) return false;
  return lowPass->settled() && (amount < kCentre || highPass->settled());
}

bool DumpExpand::SeriesStages(int count, SeriesStage stages[2]) {
  // These are the conditions of Process's fused branch plus the count checks, so a caller running
  // these stages gets what Process would produce.
  if (IsFadedOut() || count > capacity || count <= 0 || CurrentFade().Active()) return false;
  if (amount < kCentre || !lowPass->settled() || !highPass->settled()) return false;
  const Dsp::Cascade& low = lowPass->activeCascade();
  const Dsp::Cascade& high = highPass->activeCascade();
  if (low.numStages() != 1 || high.numStages() != 1) return false;
  stages[0] = {&lowPass->channelState(0), &lowPass->channelState(1), &low};
  stages[1] = {&highPass->channelState(0), &highPass->channelState(1), &high};
  return true;
}

void DumpExpand::Process(double* left, double* right, int count) {
  if (IsFadedOut() || count > capacity || count <= 0) return;
  Fade fade = CurrentFade();
  if (!fade.Active()) {
    // No fade: the filtered signal is the output, filter in place.
    double* channels[2] = {left, right};
    if (amount >= kCentre && lowPass->settled() && highPass->settled()) {
      // Both settled: the two filters run in one loop.
      using State = Dsp::ChannelState<Dsp::DirectFormI>;
      State::processSeriesPair(lowPass->channelState(0), lowPass->channelState(1),
                               lowPass->activeCascade(), highPass->channelState(0),
                               highPass->channelState(1), highPass->activeCascade(), count, left,
                               right);
      return;
    }
    filters[kLowPass]->process(count, channels);
    if (amount >= kCentre) filters[kHighPass]->process(count, channels);
    return;
  }
  // While a fade runs, the filtered signal goes to the work buffers so that the dry input stays
  // available for Blend. The check above ensures count is within the capacity.
  double* work[2] = {buffers[0].data(), buffers[1].data()};
  std::copy(left, left + count, work[0]);
  std::copy(right, right + count, work[1]);
  filters[kLowPass]->process(count, work);
  if (amount >= kCentre) filters[kHighPass]->process(count, work);
  for (int i = 0; i < count; ++i) {
    left[i] = fade.Blend(left[i], work[0][i]);
    right[i] = fade.Blend(right[i], work[1][i]);
    fade.Advance();
  }
  // The fade is advanced on a local copy and written back, so the next block resumes where this
  // one stopped.
  StoreFade(fade);
}

void DumpExpand::ResponseCurve(double out[kResponsePoints]) const {
  const Dsp::Filter& f = *filters[amount >= kCentre ? kHighPass : kLowPass];
  for (int i = 0; i < kResponsePoints; ++i) {
    const double r = double(i) / kResponsePoints;
    // r² bunches the points toward the bass: i = 15 reads 0.25 * 0.5 = 0.125 of the sample rate.
    out[i] = std::abs(f.response(r * r * kNyquistShare));
  }
  if (amount > kCentre) out[kResponsePoints - 1] = 1.0;
}

double DumpExpand::LowPassFrequency() const {
  return params[kLowPass][filters[kLowPass]->findParam(ParamKind::Frequency)];
}

double DumpExpand::HighPassFrequency() const {
  return params[kHighPass][filters[kHighPass]->findParam(ParamKind::Frequency)];
}

} // namespace Grindwerk
