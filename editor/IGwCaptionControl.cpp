/*
 * Draws a parameter caption in one of seven instrument number formats. It reads the parameter's
 * plain value under the plug-in lock and draws the result with the plain text drawing.
 */
#include "editor/IGwCaptionControl.h"

#include "editor/IGwFormat.h"
#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <cmath>
#include <mutex>

IGwCaptionControl::IGwCaptionControl(IPlugBase* owner, int param, const TextStyle& style,
                                     int formatKind, const char* unitText, const Rect& bounds,
                                     double newScale, double newOffset)
    : ICaptionControl(owner, bounds, param, style, false), kind(formatKind),
      unit(unitText ? unitText : ""), scale(newScale), offset(newOffset) {}

std::string IGwCaptionControl::Format(double v) const {
  using GwFormat::Fixed;
  switch (kind) {
  case kDecibels:
    // Example: v = 0.5 gives 20 log10(0.5) = -6.02, shown as "-6.0dB".
    return v > 0.0 ? Fixed(20.0 * std::log10(v), 1, 3) + "dB" : "-oodB";
  case kPercent:
    return Fixed(100.0 * v, 1, 3) + "%";
  case kSemitones:
    return Fixed(24.0 * v - 12.0, 3, 4);
  case kBipolar:
    return Fixed(2.0 * v - 1.0, 3, 4);
  case kCentred:
    return Fixed(v - 0.5, 3, 4);
  case kScaled:
    return Fixed(scale * v + offset, 3, 4) + unit;
  case kScaledCoarse:
    return Fixed(scale * v + offset, 1, 4) + unit;
  default:
    return std::string();
  }
}

bool IGwCaptionControl::Draw(IGraphics* surface) {
  // Kinds outside 0 to 6 keep the base caption's own text.
  if (kind < kDecibels || kind > kScaledCoarse) return ICaptionControl::Draw(surface);
  str.clear();
  if (plug) {
    std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
    if (const IParam* p = plug->GetParam(paramIdx)) str = Format(p->Value());
  }
  // The text control's draw is called directly so that str, not the base caption's text, is shown.
  return ITextControl::Draw(surface);
}
