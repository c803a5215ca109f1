#pragma once
// The computer keyboard as a piano for 'thudmaker edit': the row A S D F G H
// J K L plays the white keys from C, the row above (W E T Y U O P) the black
// ones, Z and X move down and up an octave. Pure functions, any thread.
namespace thudhost {

class KeyboardNotes {
public:
  static constexpr int kLowestOctave = 0;
  static constexpr int kHighestOctave = 8;

  // The MIDI note of a lower-case key letter at the current octave; -1 for
  // a key that plays nothing.
  int NoteFor(char key) const;
  // 'z' and 'x' change the octave; true when `key` was one of them.
  bool ChangeOctave(char key);
  int Octave() const { return octave; }

private:
  int octave = 3; // the A key plays C3 (MIDI 48): kick and bass range
};

} // namespace thudhost
