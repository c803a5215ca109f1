#include "host/KeyboardNotes.h"

#include <cstring>

namespace thudhost {

namespace {

// Key letters in semitone order from C; the position is the semitone.
const char kKeys[] = "awsedftgyhujkolp";

} // namespace

int KeyboardNotes::NoteFor(char key) const {
  if (!key) return -1;
  const char* at = std::strchr(kKeys, key);
  if (!at) return -1;
  const int note = 12 * (octave + 1) + int(at - kKeys);
  return note <= 127 ? note : -1;
}

bool KeyboardNotes::ChangeOctave(char key) {
  if (key == 'z' && octave > kLowestOctave) --octave;
  if (key == 'x' && octave < kHighestOctave) ++octave;
  return key == 'z' || key == 'x';
}

} // namespace thudhost
