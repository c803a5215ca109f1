#pragma once
// Live read-outs refreshed while the editor is idle (IdleRefresh, after four
// timer ticks with nothing to redraw): the output peak, the host's sample rate
// and tempo, and the last played note. Each marks itself dirty only when its
// text (or colour) changed.
//
// Threads: user-interface thread.
#include "editor/IControl.h"

#include <string>

// "MAX LEVEL: %3.1f dB" of the larger output peak ("-oo dB" for silence), red
// above 0 dBFS, green otherwise.
class IGwMaxLevelText : public ITextControl {
public:
  static constexpr const char* kSilence = "MAX LEVEL: -oo dB";
  static const Color kOverColor; // peak above 1.0
  static const Color kNormalColor;

  IGwMaxLevelText(IPlugBase* plug, const TextStyle& style, const Rect& rect);
  void IdleRefresh() override;
  // The text and colour for a peak (no plug-in needed).
  static std::string Text(double peak);
  static Color ColorFor(double peak);
};

// "HOST SAMPLE RATE: %6.1f Hz" and below it "TEMPO: %6.2f BPM" (tempo 0 when
// the host gives none): on one line the text is wider than the room left of
// the info bar's buttons.
class IGwHostInfoText : public ITextControl {
public:
  IGwHostInfoText(IPlugBase* plug, const TextStyle& style, const Rect& rect);
  void IdleRefresh() override;
  static std::string Text(double sampleRate, double tempo);
};

// The last played note, "%3.1fHz [%s]", as the instrument reports it; keeps
// its initial text until the first note.
class IGwNoteText : public ITextControl {
public:
  IGwNoteText(IPlugBase* plug, const TextStyle& style, const Rect& rect, const char* initial);
  void IdleRefresh() override;
};
