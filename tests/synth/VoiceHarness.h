// A minimal owner for voices in tests: default parameter values, the derived
// ratios, a pitch envelope and a waveform provider, and the per-sample /
// per-block driving loop that the instrument runs.
#pragma once

#include "synth/Note.h"
#include "synth/ParamIds.h"
#include "synth/PitchEnvelope.h"
#include "synth/VoiceContext.h"
#include "synth/WaveformProvider.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace synthtest {

using namespace Grindwerk;

// Default plain values of the 105 parameters.
inline std::vector<double> DefaultSettings() {
  // Every entry starts at 0.0 and only the entries assigned below differ, so a parameter left out
  // here defaults to zero.
  std::vector<double> s(kNumParams, 0.0);
  // Each oscillator is switched on, with full volume and cutoff and with tune, pan and pitch at
  // 0.5.
  for (int osc = 0; osc < kNumOscillators; ++osc) {
    s[OscParam(osc, kOscOn)] = 1.0;
    s[OscParam(osc, kOscTune)] = 0.5;
    s[OscParam(osc, kOscVolume)] = 1.0;
    s[OscParam(osc, kOscPan)] = 0.5;
    s[OscParam(osc, kOscPitch)] = 0.5;
    s[OscParam(osc, kOscFilterCutoff)] = 1.0;
  }
  // Both envelopes occupy five consecutive slots from their attack index, and Set maps base+0 to
  // base+4 onto attack, decay, sustain, release and duration.
  for (int base : {kVolumeEnvAttack, kFilterEnvAttack}) {
    s[base + 0] = 0.05;
    s[base + 1] = 0.5;
    s[base + 2] = 0.25;
    s[base + 3] = 0.1;
    s[base + 4] = 0.2;
  }
  s[kGlobalTranspose] = 0.5;
  s[kPitchEnvOn] = 1.0;
  s[kPitchAmount] = 0.35;
  s[kPitchDuration] = 0.45;
  s[kPitchPower] = 0.75;
  s[kUnisonDetune] = 0.125;
  s[kEqBass] = s[kEqMid] = s[kEqHigh] = s[kDumpExpand] = 0.5;
  s[kDistoOn] = 1.0;
  s[kBitCrushQuantize] = s[kSampleRateReduction] = 1.0;
  s[kFilterOn] = s[kModFxOn] = 1.0;
  s[kPhaserFeedback] = 0.5;
  s[kPhaserRate] = 0.2;
  s[kOutputPan] = 0.5;
  s[kDryWet] = 1.0;
  s[kOutputVolume] = 0.5;
  return s;
}

// Shared provider with built tables (building is deterministic).
inline const WaveformProvider& SharedProvider() {
  // A function-local static is initialised once, even with concurrent callers, and it is never
  // deleted, so every rig can keep pointing at it. The base path names a folder that does not
  // exist.
  static const WaveformProvider* provider = [] {
    auto* p = new WaveformProvider();
    p->SetBasePath("/nonexistent-thud-test-folder");
    p->BuildTables();
    return p;
  }();
  return *provider;
}

// Block fires an event only when at equals a frame it renders, so events at or beyond the run
// length never happen.
struct Event {
  long long at; // absolute frame
  bool on;
  int note;
  int velocity;
};

struct Output {
  std::vector<double> left, right, bass;
};

class VoiceRig {
public:
  VoiceRig(double rate, int blockSize, int voices = 1)
      : settings(DefaultSettings()), notes(static_cast<size_t>(voices)), sampleRate(rate),
        maxBlock(blockSize) {
    // The context holds a raw pointer into settings, so settings must not be resized after
    // construction.
    context.settings = settings.data();
    context.pitchEnvelope = &pitch;
    context.provider = &SharedProvider();
    pitch.SetSampleRate(rate);
    // All notes share the one context, so every voice sees the same settings array, pitch envelope
    // and provider.
    for (auto& n : notes) {
      n.SetContext(&context);
      n.SetSampleRate(rate);
      n.AllocateBuffers(blockSize);
    }
    // Every default is replayed through Set, because the per-note envelopes, LFO rates, unison and
    // FM values and the pitch envelope get their values only from there.
    for (int i = 0; i < kNumParams; ++i)
      Set(i, settings[i]);
  }

  // Stores a value and passes it on as the instrument's parameter handler does.
  void Set(int index, double v) {
    // The value is stored first, so ParameterChanged and UpdateFrequencies, which receive no
    // value, run after it is in place.
    settings[index] = v;
    context.ParameterChanged(index);
    for (int osc = 0; osc < kNumOscillators; ++osc)
      if (index == OscParam(osc, kOscLfoFreq))
        for (auto& n : notes)
          n.SetLfoRate(osc, v);
    for (auto& n : notes) {
      for (int e = 0; e < 2; ++e) {
        ADSR& env = e == 0 ? n.VolumeEnvelope() : n.FilterEnvelope();
        const int base = e == 0 ? kVolumeEnvAttack : kFilterEnvAttack;
        if (index == base) env.SetAttack(v);
        if (index == base + 1) env.SetDecay(v);
        if (index == base + 2) env.SetSustain(v);
        if (index == base + 3) env.SetRelease(v);
        if (index == base + 4) env.SetDuration(v);
      }
      if (index == kGlobalTranspose) n.UpdateFrequencies();
      if (index == kUnisonVoices) n.SetUnisonVoices(v);
      if (index == kUnisonDetune) n.SetDetune(v);
      if (index == kFmAmount) n.SetFmAmount(v);
    }
    // The pitch envelope is one object that all notes reach through the context, so it is set once
    // and not per note.
    if (index == kPitchEnvOn) pitch.SetOn(v);
    if (index == kPitchAmount) pitch.SetAmount(v);
    if (index == kPitchDuration) pitch.SetDuration(v);
    if (index == kPitchPower) pitch.SetPower(v);
    if (index == kPitchDown) pitch.SetDown(v);
  }

  // Runs one block of n frames starting at absolute frame `start`, applying
  // the events that fall into it; adds into out at offset `start`.
  void Block(long long start, int n, const std::vector<Event>& events, Output& out) {
    left.assign(static_cast<size_t>(n), 0.0);
    right.assign(static_cast<size_t>(n), 0.0);
    bass.assign(static_cast<size_t>(n), 0.0);
    // Events are applied before their frame is generated, so a note started at s sounds from s on.
    for (int s = 0; s < n; ++s) {
      for (const Event& e : events) {
        if (e.at != start + s) continue;
        if (e.on) {
          // A note-on goes to the first voice whose Start returns true. Later voices are not
          // tried, and if no voice accepts, the event is dropped.
          for (auto& v : notes)
            if (v.Start(e.note, e.velocity, s)) break;
        } else {
          // A note-off releases every active voice playing that note number, so duplicate voices
          // all end together.
          for (auto& v : notes)
            if (!v.IsIdle() && v.NoteNumber() == e.note) v.ReleaseAt(s);
        }
      }
      for (auto& v : notes)
        if (!v.IsIdle()) v.GenerateSample();
    }
    for (auto& v : notes)
      if (!v.IsIdle()) v.Render(left.data(), right.data(), bass.data(), n);
    // The block is added, not assigned, so out must already hold at least start + n frames, as Run
    // arranges.
    for (int s = 0; s < n; ++s) {
      out.left[static_cast<size_t>(start + s)] += left[static_cast<size_t>(s)];
      out.right[static_cast<size_t>(start + s)] += right[static_cast<size_t>(s)];
      out.bass[static_cast<size_t>(start + s)] += bass[static_cast<size_t>(s)];
    }
  }

  // Renders `frames` frames in blocks of `blockSize`.
  Output Run(long long frames, int blockSize, const std::vector<Event>& events) {
    Output out;
    out.left.assign(static_cast<size_t>(frames), 0.0);
    out.right.assign(static_cast<size_t>(frames), 0.0);
    out.bass.assign(static_cast<size_t>(frames), 0.0);
    left.reserve(static_cast<size_t>(maxBlock));
    right.reserve(static_cast<size_t>(maxBlock));
    bass.reserve(static_cast<size_t>(maxBlock));
    // The last block is shorter: 1000 frames in blocks of 256 run as 256, 256, 256 and 232.
    for (long long b = 0; b < frames; b += blockSize)
      Block(b, static_cast<int>(std::min<long long>(blockSize, frames - b)), events, out);
    return out;
  }

  bool AllIdle() const {
    return std::all_of(notes.begin(), notes.end(), [](const Note& n) { return n.IsIdle(); });
  }

  std::vector<double> settings;
  VoiceContext context;
  PitchEnvelope pitch;
  std::vector<Note> notes;

private:
  double sampleRate;
  int maxBlock;
  std::vector<double> left, right, bass;
};

// Rising zero crossings of x in [from, to).
inline int RisingZeroCrossings(const std::vector<double>& x, size_t from, size_t to) {
  int count = 0;
  // A crossing is a negative sample followed by one at or above zero, so an exact zero after a
  // negative counts. The scan stops at to or at the end of x.
  for (size_t i = from + 1; i < to && i < x.size(); ++i)
    if (x[i - 1] < 0.0 && x[i] >= 0.0) ++count;
  return count;
}

// Frequency from the first and last rising zero crossing (linearly
// interpolated) within [from, to).
inline double MeasureFrequency(const std::vector<double>& x, size_t from, size_t to,
                               double sampleRate) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < x.size(); ++i) {
    if (x[i - 1] < 0.0 && x[i] >= 0.0) {
      // This is linear interpolation between the two samples. With x[i-1] = -0.2 and x[i] = 0.6,
      // frac = 0.2 / 0.8 = 0.25.
      const double frac = -x[i - 1] / (x[i] - x[i - 1]);
      const double at = static_cast<double>(i - 1) + frac;
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  // Fewer than two crossings leave no whole period to measure.
  if (crossings < 2) return 0.0;
  // The crossings span crossings-1 periods. For example, three crossings from 10.5 to 110.5 at
  // 48000 Hz give 2 * 48000 / 100 = 960 Hz.
  return (crossings - 1) * sampleRate / (last - first);
}

} // namespace synthtest
