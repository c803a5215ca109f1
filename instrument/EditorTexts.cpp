// The editor's value texts and curve displays, rewritten after a parameter
// changed: one handler per parameter index (most parameters have none; their
// knobs and captions follow the pushed value alone). The change is announced
// under the plug-in lock on the thread that changed the parameter; the
// handler runs on the editor thread (at once while no window is open) and
// reads the instrument under the plug-in lock.
#include "editor/IControl.h"
#include "editor/IGwCurve.h"
#include "editor/IGwFormat.h"
#include "effects/DisplayTexts.h"
#include "instrument/EditorParts.h"
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <string>

using namespace Grindwerk;

class EditorTexts {
public:
  using Handler = void (*)(Thudmaker& plug, EditorParts& parts, int index, double v);

  // Under the plug-in lock, any thread: the controls follow the value, and
  // the texts and curves of the parameter are due for a rewrite.
  static void Update(Thudmaker& plug, int index) {
    EditorParts* parts = plug.editor.get();
    const IParam* p = plug.GetParam(index);
    if (!parts || !parts->surface || !p || index >= kNumParams) return;
    parts->surface->PushParameterValue(index, p->Value(), false);
    if (Handlers()[size_t(index)]) parts->surface->NotifyParameterChanged(index);
  }

  // The rewrite itself: the editor's change listener.
  static void Rewrite(Thudmaker& plug, int index) {
    std::lock_guard<std::recursive_mutex> lock(plug.Mutex());
    EditorParts* parts = plug.editor.get();
    const IParam* p = plug.GetParam(index);
    if (!parts || !p || index < 0 || index >= kNumParams) return;
    if (Handler h = Handlers()[size_t(index)]) h(plug, *parts, index, p->Value());
  }

private:
  static void Set(ITextControl* text, const std::string& s) {
    if (text) text->SetText(s.c_str());
  }
  // Texts that can be longer than a string keeps inline are composed in a
  // buffer on the stack: host automation reaches these handlers from the
  // audio callback, which must not allocate.
  static void Set(ITextControl* text, const char* s) {
    if (text) text->SetText(s);
  }
  static void SetNumbered(ITextControl* text, const std::string& number, const char* name) {
    char composed[IParam::kTextSize * 2];
    std::snprintf(composed, sizeof composed, "%s: %s", number.c_str(), name ? name : "");
    Set(text, composed);
  }
  static void Redraw(IGwCurve* curve) {
    if (curve) curve->RequestRedraw();
  }

  // "Osc<k> waveform" and "Osc<k> invert waveform": "NN: name" and the preview.
  static void Waveform(Thudmaker& plug, EditorParts& parts, int index, double) {
    const int osc = (index - kOsc1On) / (kOsc2On - kOsc1On);
    const double selector = plug.engine.settings[size_t(kOsc1Waveform + 15 * osc)];
    const bool invert = plug.engine.settings[size_t(kOsc1InvertWaveform + 15 * osc)] > 0.5;
    const int number = WaveformProvider::WaveformIndex(selector) + 1;
    SetNumbered(parts.waveformName[osc], GwFormat::Int(number, 2, 2),
                WaveformProvider::WaveformName(selector));
    plug.engine.provider.RenderWaveformPreview(invert, parts.waveform[osc].data(), selector);
    Redraw(parts.waveformCurve[osc]);
  }

  // Attack, decay and release in seconds ("%3.3f s") and the curve.
  static void Envelope(ADSR& env, ITextControl* const* times, double* samples, IGwCurve* curve) {
    const double seconds[EditorParts::kEnvelopeTimes] = {
        env.attack * env.timeScale, env.decay * env.timeScale, env.release * env.timeScale};
    for (int i = 0; i < EditorParts::kEnvelopeTimes; ++i)
      Set(times[i], GwFormat::Fixed(seconds[i], 3, 3) + " s");
    env.RenderCurve(samples);
    Redraw(curve);
  }
  static void VolumeEnvelope(Thudmaker& plug, EditorParts& parts, int, double) {
    Envelope(plug.engine.volumeDisplayEnvelope, parts.volumeTimes, parts.volume.data(),
             parts.volumeCurve);
  }
  static void FilterEnvelope(Thudmaker& plug, EditorParts& parts, int, double) {
    Envelope(plug.engine.filterDisplayEnvelope, parts.filterTimes, parts.filter.data(),
             parts.filterCurve);
  }

  static void PitchEnvelope(Thudmaker& plug, EditorParts& parts, int, double) {
    plug.engine.pitchEnvelope.RenderCurve(parts.pitch.data());
    Redraw(parts.pitchCurve);
  }

  static void UnisonVoices(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.unisonVoices, GwFormat::Int(plug.engine.voices[0].UnisonCount()));
  }

  static void EqBand(Thudmaker& plug, EditorParts& parts, int index, double) {
    const int band = index - kEqBass;
    const double db = plug.engine.effects.equalizer.GainDb(Equalizer::Band(band));
    Set(parts.eqGain[band], GainDbText(db));
  }

  static void DumpExpand(Thudmaker& plug, EditorParts& parts, int, double) {
    const Grindwerk::DumpExpand& unit = plug.engine.effects.mainDumpExpand;
    Set(parts.dumpExpand, DumpExpandText(unit.amount));
    unit.ResponseCurve(parts.dumpResponse.data());
  }

  static void DistortionCurves(Thudmaker& plug, EditorParts& parts) {
    plug.engine.effects.distortion.CurveDisplay(parts.transfer.data(), parts.shaped.data());
    Redraw(parts.transferCurve);
    Redraw(parts.shapedCurve);
  }
  static void DistortionAmount(Thudmaker& plug, EditorParts& parts, int, double) {
    DistortionCurves(plug, parts);
  }
  static void DistortionType(Thudmaker& plug, EditorParts& parts, int, double) {
    const int type = plug.engine.effects.distortion.curveType;
    // As CurveTypeText writes it.
    SetNumbered(parts.distortionType, IntegerText(type + 1), Distortion::CurveNameOf(type));
    DistortionCurves(plug, parts);
  }
  static void Interpolation(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.interpolation, plug.engine.effects.distortion.InterpolationName());
    DistortionCurves(plug, parts);
  }
  static void BitDepth(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.bitDepth, BitDepthText(plug.engine.effects.bitCrusher.Bits()));
  }
  static void EffectiveRate(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.effectiveRate, HertzText(plug.engine.effects.distortion.EffectiveSampleRate()));
  }
  static void Gate(Thudmaker&, EditorParts& parts, int, double v) { Set(parts.gate, GateText(v)); }

  static void FilterType(Thudmaker&, EditorParts& parts, int, double v) {
    Set(parts.filterType, FilterTypeText(v));
  }
  static void Cutoff(Thudmaker& plug, EditorParts& parts, int, double) {
    const double hz = plug.engine.effects.mainFilter.CutoffFrequency();
    Set(parts.cutoff, HertzText(TruncToInt(hz)));
  }
  static void ModeOne(Thudmaker&, EditorParts& parts, int, double v) {
    Set(parts.modeOne, FilterUnit::ModeOneName(v));
  }
  static void ModeTwo(Thudmaker&, EditorParts& parts, int, double v) {
    Set(parts.modeTwo, FilterUnit::ModeTwoName(v));
  }
  static void Transition(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.transition, TransitionText(plug.engine.effects.mainFilter.TransitionIndex()));
  }

  static void RingWaveform(Thudmaker& plug, EditorParts& parts, int, double) {
    Set(parts.ringWaveform, plug.engine.effects.ringModulator.RingWaveformName());
  }

  using Table = std::array<Handler, kNumParams>;
  static const Table& Handlers() {
    static const Table table = [] {
      Table t{};
      for (int osc = 0; osc < EditorParts::kOscillators; ++osc) {
        t[size_t(kOsc1Waveform + 15 * osc)] = &Waveform;
        t[size_t(kOsc1InvertWaveform + 15 * osc)] = &Waveform;
      }
      for (int i = kVolumeEnvAttack; i <= kVolumeEnvDuration; ++i)
        t[size_t(i)] = &VolumeEnvelope;
      for (int i = kFilterEnvAttack; i <= kFilterEnvDuration; ++i)
        t[size_t(i)] = &FilterEnvelope;
      for (int i = kPitchEnvOn; i <= kPitchDown; ++i)
        t[size_t(i)] = &PitchEnvelope;
      t[kUnisonVoices] = &UnisonVoices;
      for (int i = kEqBass; i <= kEqHigh; ++i)
        t[size_t(i)] = &EqBand;
      t[kDumpExpand] = &DumpExpand;
      t[kDistortion] = &DistortionAmount;
      t[kDistoType] = &DistortionType;
      t[kDistoInterpolation] = &Interpolation;
      t[kBitCrushQuantize] = &BitDepth;
      t[kSampleRateReduction] = &EffectiveRate;
      t[kGateCrack] = &Gate;
      t[kFilterType] = &FilterType;
      t[kFilterCutoff] = &Cutoff;
      t[kFilterMode1] = &ModeOne;
      t[kFilterMode2] = &ModeTwo;
      t[kFilterTransition] = &Transition;
      t[kRingWaveform] = &RingWaveform;
      return t;
    }();
    return table;
  }
};

void Thudmaker::UpdateEditor(int index) {
  EditorTexts::Update(*this, index);
}

void Thudmaker::RewriteEditorTexts(int index) {
  EditorTexts::Rewrite(*this, index);
}
