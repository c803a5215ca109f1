#pragma once
// The instrument's own buttons. None is bound to a parameter except the click
// button; the momentary ones (sync, reset, web link) show their pressed frame
// (value 1) only while held.
//
// Threads: user-interface thread.
#include "editor/IControl.h"

#include <string>

class IGwInstrument;

// A two-state switch that shows its last frame whenever the value is above 0
// (a parameter stepped in tenths still lights the button).
class IGwClickButton : public ISwitchControl {
public:
  IGwClickButton(IPlugBase* plug, int x, int y, const BitmapStrip& strip, int paramIdx);
  bool Draw(IGraphics* graphics) override;
};

// Tunes the ring modulator to the last played note times a multiplier that
// doubles on every press (2, 4, 8, 16, 32, then 1 again), at most 4000 Hz.
class IGwSyncButton : public ISwitchControl {
public:
  static constexpr double kMaxMultiplier = 32.0;
  static constexpr double kMaxHz = 4000.0; // "Ring Freq" at 1.0

  IGwSyncButton(IPlugBase* plug, int x, int y, const BitmapStrip& strip);
  void OnPress(int x, int y, const MouseMods& mods) override;
  void OnRelease(int x, int y, const MouseMods& mods) override;
  double Multiplier() const { return multiplier; }

private:
  double multiplier = 1.0;
};

// Clears the output peak meter.
class IGwResetButton : public IContactControl {
public:
  IGwResetButton(IPlugBase* plug, int x, int y, const BitmapStrip& strip);
  void OnPress(int x, int y, const MouseMods& mods) override;
};

// Opens a web address through the surface; the fallback address is tried
// when the first one cannot be opened. Either may be empty.
class IGwUrlButton : public IContactControl {
public:
  IGwUrlButton(IPlugBase* plug, int x, int y, const BitmapStrip& strip, const char* address,
               const char* fallback);
  void OnPress(int x, int y, const MouseMods& mods) override;
  const std::string& Address() const { return address; }
  const std::string& Fallback() const { return fallback; }

private:
  std::string address, fallback;
  char title[256] = "";
};
