#include "effects/FilterUnit.h"

#include "dsp/Dsp.h"
#include "effects/EffectHelpers.h"
#include "synth/GrowBuffers.h"

#include <algorithm>
#include <cmath>

namespace Grindwerk {

namespace {

using Dsp::ParamKind;

template <class Design> using Stereo = Dsp::SmoothedFilterDesign<Design, 2, Dsp::DirectFormII>;

const char* const kModeOneNames[FilterUnit::kChoices] = {"RBJ-LP", "RBJ-HP", "RBJ-BP1", "RBJ-BS"};
const char* const kModeTwoNames[FilterUnit::kChoices] = {"HP 12dB", "HP 24dB", "LP 12dB",
                                                         "LP 24dB"};
const int kChebyshevOrders[FilterUnit::kChoices] = {2, 4, 2, 4};
// Glide length in samples by "Filter Transition" index (slow, medium, fast).
const int kTransitionSamples[] = {1024, 512, 256};
constexpr int kLastTransition = 2;
// Index range of a mode choice, as a double for the selector rule.
constexpr double kLastChoice = FilterUnit::kChoices - 1;

constexpr double kDriveGain = 7.77;
constexpr double kDriveKnee = 0.44;
constexpr double kDriveKneeFactor = 2.272727272727273; // 1 / 0.44
// A crossfade weight this close to 0 leaves its side unheard (its product with
// any sample is below the other side's last bit).
constexpr double kUnheardWeight = 1e-15;

// Sets one parameter of kind `kind` (if the design has it) and applies the block.
void SetParam(Dsp::Filter& filter, ParamKind kind, double value) {
  const int index = filter.findParam(kind);
  if (index < 0) return;
  Dsp::FilterParams params = filter.params();
  params[index] = value;
  filter.setParams(params);
}

int ModeChoice(double v) {
  const double scaled = std::floor(kLastChoice * v + 0.5);
  // Outside 0..3 (or NaN) selects choice 0.
  if (!(scaled >= 0.0 && scaled <= kLastChoice)) return 0;
  return static_cast<int>(scaled);
}

const char* ModeName(const char* const* names, double v) {
  const double scaled = std::floor(kLastChoice * v + 0.5);
  if (!(scaled >= 0.0 && scaled <= kLastChoice)) return "";
  return names[static_cast<int>(scaled)];
}

} // namespace

FilterUnit::FilterUnit() {
  filters[0] = std::make_unique<Stereo<Dsp::RBJ::Design::LowPass>>();
  filters[1] = std::make_unique<Stereo<Dsp::RBJ::Design::HighPass>>();
  filters[2] = std::make_unique<Stereo<Dsp::RBJ::Design::BandPass1>>();
  filters[3] = std::make_unique<Stereo<Dsp::RBJ::Design::BandStop>>();
  filters[4] = std::make_unique<Stereo<Dsp::ChebyshevI::Design::HighPass<4>>>();
  filters[5] = std::make_unique<Stereo<Dsp::ChebyshevI::Design::HighPass<4>>>();
  filters[6] = std::make_unique<Stereo<Dsp::ChebyshevI::Design::LowPass<4>>>();
  filters[7] = std::make_unique<Stereo<Dsp::ChebyshevI::Design::LowPass<4>>>();
  for (int i = 0; i < 2 * kChoices; ++i) {
    Dsp::Filter& f = *filters[i];
    const Dsp::FilterParams defaults = f.defaultParams();
    f.setParams(defaults);
    requestedHz[i] = defaults[f.findParam(ParamKind::Frequency)];
  }
  for (int i = 0; i < kChoices; ++i)
    SetParam(*filters[kChoices + i], ParamKind::Order, kChebyshevOrders[i]);
  for (std::vector<double>& b : bufferA)
    b.assign(capacity, 0.0);
  for (std::vector<double>& b : bufferB)
    b.assign(capacity, 0.0);
}

FilterUnit::~FilterUnit() = default;

double FilterUnit::FrequencyLimit() const {
  return std::min(kMaxCutoffHz, sampleRate * kMaxCutoffRatio);
}

void FilterUnit::ApplyFrequency(int index) {
  Dsp::Filter& f = *filters[index];
  const int slot = f.findParam(ParamKind::Frequency);
  Dsp::FilterParams params = f.params();
  params[slot] = std::min(requestedHz[index], FrequencyLimit());
  f.setParams(params);
}

void FilterUnit::SetSampleRate(double fs) {
  if (!IsUsableSampleRate(fs)) return;
  sampleRate = fs;
  for (int i = 0; i < 2 * kChoices; ++i) {
    Dsp::Filter& f = *filters[i];
    Dsp::FilterParams params = f.params();
    params[f.findParam(ParamKind::SampleRate)] = fs;
    params[f.findParam(ParamKind::Frequency)] = std::min(requestedHz[i], FrequencyLimit());
    f.setParams(params);
  }
}

void FilterUnit::SetCutoff(double v) {
  cutoff = v;
  const double c = Clamp01(v);
  for (int i = 0; i < 2 * kChoices; ++i) {
    Dsp::Filter& f = *filters[i];
    requestedHz[i] = f.paramInfo(f.findParam(ParamKind::Frequency)).toNative(c);
    ApplyFrequency(i);
  }
}

void FilterUnit::SetResonance(double v) {
  resonance = v;
  const double c = Clamp01(v);
  for (const std::unique_ptr<Dsp::Filter>& filter : filters) {
    Dsp::Filter& f = *filter;
    int index = f.findParam(ParamKind::Q);
    if (index < 0) index = f.findParam(ParamKind::Ripple);
    if (index < 0) index = f.findParam(ParamKind::BandwidthOctaves);
    if (index < 0) continue;
    Dsp::FilterParams params = f.params();
    params[index] = f.paramInfo(index).toNative(c);
    f.setParams(params);
  }
}

void FilterUnit::SetTransition(double v) {
  transitionIndex = SelectorIndex(v, kLastTransition);
  const int samples = TransitionSamples();
  for (const std::unique_ptr<Dsp::Filter>& f : filters)
    f->setTransitionSamples(samples);
}

int FilterUnit::TransitionSamples() const {
  const bool known = transitionIndex >= 0 && transitionIndex < kLastTransition;
  return kTransitionSamples[known ? transitionIndex : kLastTransition];
}

void FilterUnit::Reset() {
  for (const std::unique_ptr<Dsp::Filter>& f : filters)
    f->reset();
}

bool FilterUnit::EnsureCapacity(int n) {
  if (n <= capacity) return true;
  // The capacity changes only once every buffer has its new length.
  if (!ResizeBuffers({&bufferA[0], &bufferA[1], &bufferB[0], &bufferB[1]}, n)) return false;
  capacity = n;
  return true;
}

double FilterUnit::CutoffFrequency() const {
  const Dsp::Filter& f = *filters[0];
  return f.params()[f.findParam(ParamKind::Frequency)];
}

bool FilterUnit::Settled() const {
  if (IsFadedOut()) return true;
  if (CurrentFade().Active()) return false;
  const bool drive =
      (driveTarget == 0.0 && driveSmoother.state == 0.0) || driveSmoother.Settled(driveTarget);
  const double f = faderSmoother.state;
  const bool fader = faderSmoother.Settled(faderTarget) ||
                     (faderTarget == 0.0 && std::fabs(f) <= kUnheardWeight) ||
                     (faderTarget == 1.0 && std::fabs(1.0 - f) <= kUnheardWeight);
  return drive && fader && filters[ModeChoice(modeOne)]->settled() &&
         filters[kChoices + ModeChoice(modeTwo)]->settled();
}

// A filter that was skipped starts again from rest when it is next heard.
void FilterUnit::Run(int index, int count, double* const* channels) {
  if (resting[index]) filters[index]->reset();
  resting[index] = false;
  filters[index]->process(count, channels);
}

void FilterUnit::Rest(int index, int count) {
  filters[index]->skip(count);
  resting[index] = true;
}

void FilterUnit::Process(double* left, double* right, int count) {
  if (IsFadedOut() || count > capacity || count <= 0) return;

  // Input drive: below the knee the clipped signal is blended with the clean one.
  // The smoother runs on a local copy (stores to the channels could alias it).
  // At drive 0 the blend returns the input exactly.
  if (!(driveTarget == 0.0 && driveSmoother.state == 0.0)) {
    OnePoleSmoother drive = driveSmoother;
    const double target = driveTarget;
    for (int i = 0; i < count; ++i) {
      const double d = drive.Step(target);
      const double k = d * kDriveKneeFactor;
      const double gain = d * kDriveGain;
      const double l = left[i];
      const double r = right[i];
      const double sl = std::clamp(l * gain, -1.0, 1.0);
      const double sr = std::clamp(r * gain, -1.0, 1.0);
      if (d < kDriveKnee) {
        left[i] = (1.0 - k) * l + k * sl;
        right[i] = (1.0 - k) * r + k * sr;
      } else {
        left[i] = sl;
        right[i] = sr;
      }
    }
    driveSmoother.state = drive.state;
  }

  const bool fading = CurrentFade().Active();
  const int one = ModeChoice(modeOne);
  const int two = kChoices + ModeChoice(modeTwo);

  // With the crossfade gliding into one end and within a last bit of it, the
  // other side is not heard: it is skipped (unless it is still gliding) and
  // the heard mode filters in place. The smoother's remaining steps would not
  // change the result and are left out.
  if (!fading) {
    const double f = faderSmoother.state;
    double* channels[2] = {left, right};
    if (faderTarget == 0.0 && std::fabs(f) <= kUnheardWeight && filters[two]->settled()) {
      // wet = f B + (1 - f) A = A
      Run(one, count, channels);
      Rest(two, count);
      return;
    }
    if (faderTarget == 1.0 && std::fabs(1.0 - f) <= kUnheardWeight && filters[one]->settled()) {
      // wet = f B + (1 - f) A = f B
      Run(two, count, channels);
      Rest(one, count);
      if (f != 1.0)
        for (int i = 0; i < count; ++i) {
          left[i] *= f;
          right[i] *= f;
        }
      return;
    }
  }

  // Mode 2 always filters a copy. Mode 1 filters the channels in place unless a
  // fade needs the driven signal as the dry side.
  double* b[2] = {bufferB[0].data(), bufferB[1].data()};
  std::copy(left, left + count, b[0]);
  std::copy(right, right + count, b[1]);
  double* a[2] = {left, right};
  if (fading) {
    a[0] = bufferA[0].data();
    a[1] = bufferA[1].data();
    std::copy(left, left + count, a[0]);
    std::copy(right, right + count, a[1]);
  }

  Run(one, count, a);
  Run(two, count, b);

  OnePoleSmoother fader = faderSmoother;
  const double target = faderTarget;
  const double* al = a[0];
  const double* ar = a[1];
  const double* bl = b[0];
  const double* br = b[1];
  if (!fading) {
    for (int i = 0; i < count; ++i) {
      const double f = fader.Step(target);
      const double wetLeft = f * bl[i] + (1.0 - f) * al[i];
      const double wetRight = f * br[i] + (1.0 - f) * ar[i];
      left[i] = wetLeft;
      right[i] = wetRight;
    }
  } else {
    Fade fade = CurrentFade();
    for (int i = 0; i < count; ++i) {
      const double f = fader.Step(target);
      const double wetLeft = f * bl[i] + (1.0 - f) * al[i];
      const double wetRight = f * br[i] + (1.0 - f) * ar[i];
      left[i] = fade.Blend(left[i], wetLeft);
      right[i] = fade.Blend(right[i], wetRight);
      fade.Advance();
    }
    StoreFade(fade);
  }
  faderSmoother.state = fader.state;
}

const char* FilterUnit::ModeOneName(double v) {
  return ModeName(kModeOneNames, v);
}

const char* FilterUnit::ModeTwoName(double v) {
  return ModeName(kModeTwoNames, v);
}

int FilterUnit::ModeOneIndex(std::string_view text) {
  if (text == "RBJ-BP") return 2;
  for (int i = 0; i < kChoices; ++i)
    if (text == kModeOneNames[i]) return i;
  return 0;
}

int FilterUnit::ModeTwoIndex(std::string_view text) {
  for (int i = 0; i < kChoices; ++i)
    if (text == kModeTwoNames[i]) return i;
  return 0;
}

} // namespace Grindwerk
