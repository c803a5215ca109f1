#pragma once
// The instrument's editor: the surface with its controls, the two page
// lists, the text controls and curve displays that parameter changes rewrite,
// and the sample arrays behind the curves. Built once by the instrument's
// constructor (BuildEditorLayout) and kept for the instrument's life.
//
// Threads: controls are drawn on the user-interface thread; texts, values and
// curve samples are rewritten under the plug-in lock by parameter changes.
#include "editor/IGraphics.h"
#include "editor/IGwPages.h"
#include "effects/Distortion.h"
#include "effects/DumpExpand.h"
#include "synth/ADSR.h"
#include "synth/PitchEnvelope.h"
#include "synth/WaveformProvider.h"

#include <array>
#include <memory>

class ITextControl;
class IGwCurve;
class IGwNoteText;

struct EditorParts {
  static constexpr int kOscillators = 3;
  static constexpr int kEnvelopeTimes = 3; // attack, decay, release
  static constexpr int kEqBands = 3;

  std::unique_ptr<IGraphics> surface;
  IGwPages pages;

  // Value texts rewritten by the parameter changes (null until built).
  ITextControl* waveformName[kOscillators] = {};
  ITextControl* volumeTimes[kEnvelopeTimes] = {};
  ITextControl* filterTimes[kEnvelopeTimes] = {};
  ITextControl* unisonVoices = nullptr;
  ITextControl* eqGain[kEqBands] = {};
  ITextControl* dumpExpand = nullptr;
  ITextControl* distortionType = nullptr;
  ITextControl* interpolation = nullptr;
  ITextControl* bitDepth = nullptr;
  ITextControl* effectiveRate = nullptr;
  ITextControl* gate = nullptr;
  ITextControl* cutoff = nullptr;
  ITextControl* transition = nullptr;
  ITextControl* modeOne = nullptr;
  ITextControl* modeTwo = nullptr;
  ITextControl* filterType = nullptr;
  ITextControl* ringWaveform = nullptr;
  IGwNoteText* note = nullptr;

  // Curve displays and their samples.
  IGwCurve* waveformCurve[kOscillators] = {};
  IGwCurve* pitchCurve = nullptr;
  IGwCurve* volumeCurve = nullptr;
  IGwCurve* filterCurve = nullptr;
  IGwCurve* shapedCurve = nullptr; // a sine through the distortion
  IGwCurve* transferCurve = nullptr;
  std::array<double, Grindwerk::WaveformProvider::kPreviewPoints> waveform[kOscillators] = {};
  std::array<double, Grindwerk::PitchEnvelope::kCurvePoints> pitch{};
  std::array<double, Grindwerk::ADSR::kCurvePoints> volume{};
  std::array<double, Grindwerk::ADSR::kCurvePoints> filter{};
  std::array<double, Grindwerk::Distortion::kShapedPoints> shaped{};
  std::array<double, Grindwerk::Distortion::kRawPoints> transfer{};
  // The dump/expand response is kept up to date; the editor shows no display for it.
  std::array<double, Grindwerk::DumpExpand::kResponsePoints> dumpResponse{};
};

class Thudmaker;

// Builds the whole editor onto parts.surface in its fixed order: background,
// control panel, tabs, the synth page's sections, the info bar, the version
// and title images, then the about page (hidden). Records the page lists and
// the controls above.
void BuildEditorLayout(Thudmaker& plug, EditorParts& parts);

// The editor's web addresses: full form for the link, short form shown and
// used when the full one cannot be opened.
extern const char* const kMakerWebAddress;
extern const char* const kMakerWebShort;
extern const char* const kMakerSocialAddress;
extern const char* const kMakerSocialShort;
