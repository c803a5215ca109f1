/*
 * Refreshes three text read-outs from the plug-in while the editor is idle: the larger output peak
 * in decibels with an over or normal colour, the host sample rate and tempo, and the last played
 * note. Peak and note come through a cast to the instrument, and the sample rate is read under the
 * plug-in lock. The static Text and ColorFor helpers hold all formatting, so they can be checked
 * without a plug-in.
 */
#include "editor/IGwReadouts.h"

#include "editor/IGwFormat.h"
#include "editor/IGwInstrument.h"
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

const Color IGwMaxLevelText::kOverColor{255, 255, 0, 0};
const Color IGwMaxLevelText::kNormalColor{255, 128, 255, 0};

IGwMaxLevelText::IGwMaxLevelText(IPlugBase* owner, const TextStyle& style, const Rect& bounds)
    : ITextControl(owner, bounds, style, kSilence) {}

std::string IGwMaxLevelText::Text(double peak) {
  // The negated test also sends NaN and negative peaks to the silence text, so log10 only sees
  // positive values; a peak of 0.5 gives 20 x log10(0.5), about -6.0 dB.
  if (!(peak > 0.0)) return kSilence;
  const float db = 20.0f * std::log10(float(peak));
  return "MAX LEVEL: " + GwFormat::Fixed(double(db), 1, 3) + " dB";
}

Color IGwMaxLevelText::ColorFor(double peak) {
  return peak > 1.0 ? kOverColor : kNormalColor;
}

void IGwMaxLevelText::IdleRefresh() {
  auto* instrument = dynamic_cast<IGwInstrument*>(plug);
  if (!instrument) return;
  double left = 0.0, right = 0.0;
  instrument->PeakLevels(left, right);
  const double peak = std::max(left, right);
  const Color c = ColorFor(peak);
  // The control is marked dirty here only when the colour switches, for example when the peak
  // crosses 1.0.
  if (c != text.color) {
    text.color = c;
    MarkDirty(false);
  }
  SetText(Text(peak).c_str());
}

IGwHostInfoText::IGwHostInfoText(IPlugBase* owner, const TextStyle& style, const Rect& bounds)
    : ITextControl(owner, bounds, style, Text(44100.0, 120.0).c_str()) {}

std::string IGwHostInfoText::Text(double sampleRate, double tempo) {
  return "HOST SAMPLE RATE: " + GwFormat::Fixed(sampleRate, 1, 6) +
         " Hz\nTEMPO: " + GwFormat::Fixed(tempo, 2, 6) + " BPM";
}

void IGwHostInfoText::IdleRefresh() {
  if (!plug) return;
  double rate;
  {
    std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
    rate = plug->GetSampleRate();
  }
  const double tempo = plug->HostTempo(); // asks the host; not under the plug-in lock
  SetText(Text(rate, tempo).c_str());
}

IGwNoteText::IGwNoteText(IPlugBase* owner, const TextStyle& style, const Rect& bounds,
                         const char* initial)
    : ITextControl(owner, bounds, style, initial) {}

void IGwNoteText::IdleRefresh() {
  auto* instrument = dynamic_cast<IGwInstrument*>(plug);
  if (!instrument) return;
  const std::string note = instrument->LastNoteText();
  // An empty note text leaves the previous text, or the initial one, in place.
  if (!note.empty()) SetText(note.c_str());
}
