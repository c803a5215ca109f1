#pragma once
// The fixed pool of 64 voices and its note-on / note-off listener. Runs on the
// audio thread under the plug-in lock (the note queue calls it while a block
// is processed); allocates nothing.
#include "instrument/NoteQueue.h"
#include "synth/Note.h"

#include <array>

class VoicePool : public NoteListener {
public:
  static constexpr int kNumVoices = 64;

  explicit VoicePool(const Grindwerk::VoiceContext* context);

  // Starts the first idle voice (none idle: the note is not played).
  void NoteOn(int note, int velocity, int sample) override;
  // Releases every sounding voice that plays this note, at `sample`.
  void NoteOff(int note, int velocity, int sample) override;

  Grindwerk::Note& operator[](int i) { return voices[size_t(i)]; }
  const Grindwerk::Note& operator[](int i) const { return voices[size_t(i)]; }
  auto begin() { return voices.begin(); }
  auto end() { return voices.end(); }
  int SoundingCount() const;

  // The last started note and its frequency (Hz, with transpose); -1 before any.
  int LastNote() const { return lastNote; }
  double LastNoteFrequency() const { return lastFrequency; }

private:
  std::array<Grindwerk::Note, kNumVoices> voices;
  int lastNote = -1;
  double lastFrequency = 0.0;
};
