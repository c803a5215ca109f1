/*
 * Four editor buttons for the instrument. One is a parameter switch drawn from its value. The
 * others are presses that reach the instrument through a cast of the plug-in (sync, peak reset) or
 * the surface (web link). Each press sets value 1 and marks the button dirty so the pressed frame
 * is drawn.
 */
#include "editor/IGwButtons.h"

#include "editor/IGraphics.h"
#include "editor/IGwInstrument.h"
#include "frame/IPlugBase.h"

#include <algorithm>

IGwClickButton::IGwClickButton(IPlugBase* owner, int x, int y, const BitmapStrip& strip, int param)
    : ISwitchControl(owner, x, y, strip, param) {}

bool IGwClickButton::Draw(IGraphics* surface) {
  // Any positive value picks the strip's last frame; 0 or less picks the first.
  return DrawStripFrame(surface, bitmap, value > 0.0 ? bitmap.N : 1);
}

IGwSyncButton::IGwSyncButton(IPlugBase* owner, int x, int y, const BitmapStrip& strip)
    : ISwitchControl(owner, x, y, strip) {}

void IGwSyncButton::OnPress(int, int, const MouseMods&) {
  value = 1.0;
  multiplier *= 2.0;
  // Doubling from 1 gives 2, 4, 8, 16 and 32; the next press makes 64, which exceeds the cap and
  // resets to 1.
  if (multiplier > kMaxMultiplier) multiplier = 1.0;
  if (auto* instrument = dynamic_cast<IGwInstrument*>(plug)) {
    double hz = instrument->LastNoteFrequency() * multiplier;
    // The negated test also catches NaN, which fails every comparison. Example: 440 Hz times 2 is
    // 880, sent as 880 / 4000 = 0.22.
    if (!(hz >= 0.0)) hz = 0.0;
    instrument->SyncRingFrequency(std::min(hz, kMaxHz) / kMaxHz);
  }
  MarkDirty(true);
}

void IGwSyncButton::OnRelease(int, int, const MouseMods&) {
  value = 0.0;
  MarkDirty(true);
}

IGwResetButton::IGwResetButton(IPlugBase* owner, int x, int y, const BitmapStrip& strip)
    : IContactControl(owner, x, y, strip) {}

void IGwResetButton::OnPress(int, int, const MouseMods&) {
  value = 1.0;
  MarkDirty(true);
  if (auto* instrument = dynamic_cast<IGwInstrument*>(plug)) instrument->RequestPeakReset();
}

IGwUrlButton::IGwUrlButton(IPlugBase* owner, int x, int y, const BitmapStrip& strip,
                           const char* primary, const char* second)
    : IContactControl(owner, x, y, strip), address(primary ? primary : ""),
      fallback(second ? second : "") {}

void IGwUrlButton::OnPress(int, int, const MouseMods&) {
  value = 1.0;
  if (graphics && !address.empty() &&
      graphics->OpenWebAddress(address.c_str(), title, nullptr, nullptr)) {
    MarkDirty(true);
    return;
  }
  // Reached only when the first address is empty or could not be opened.
  if (graphics && !fallback.empty())
    graphics->OpenWebAddress(fallback.c_str(), title, nullptr, nullptr);
  MarkDirty(true);
}
