/*
 * Every voice shares the context given at construction. NoteOn tries only the first idle voice and
 * records the note and its frequency only when Start succeeds; NoteOff releases each sounding
 * voice on that note.
 */
#include "instrument/VoicePool.h"

VoicePool::VoicePool(const Grindwerk::VoiceContext* context) {
  for (Grindwerk::Note& v : voices)
    v.SetContext(context);
}

void VoicePool::NoteOn(int note, int velocity, int sample) {
  for (Grindwerk::Note& v : voices) {
    if (!v.IsIdle()) continue;
    if (v.Start(note, velocity, sample)) {
      lastNote = note;
      lastFrequency = v.BaseFrequency();
    }
    return;
  }
}

void VoicePool::NoteOff(int note, int, int sample) {
  for (Grindwerk::Note& v : voices)
    if (!v.IsIdle() && v.NoteNumber() == note) v.ReleaseAt(sample);
}

int VoicePool::SoundingCount() const {
  int n = 0;
  for (const Grindwerk::Note& v : voices)
    n += v.IsIdle() ? 0 : 1;
  return n;
}
