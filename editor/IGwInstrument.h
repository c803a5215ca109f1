#pragma once
// What the instrument's own editor controls need from the instrument besides
// the plug-in base: the last played note, the ring modulator's sync, the
// output peak meter and the preset files. The instrument implements it; a
// control finds it by casting its plug-in (null for another plug-in class).
//
// Threads: called on the user-interface thread; each operation takes the
// plug-in lock itself where it touches instrument state.
#include <string>

class IGwInstrument {
public:
  virtual ~IGwInstrument() = default;

  // Frequency in Hz (transpose included) of the last note started; 0 before any.
  virtual double LastNoteFrequency() = 0;
  // The note read-out, "%3.1fHz [%s]" of that frequency and the note's name;
  // empty before any note.
  virtual std::string LastNoteText() = 0;
  // Sets the ring modulator's rate directly to `normalized` (x 4000 Hz) and
  // moves the "Ring Freq" parameter and its controls there, without telling
  // the host.
  virtual void SyncRingFrequency(double normalized) = 0;
  // Largest absolute output samples since the last reset (1.0 = 0 dBFS).
  virtual void PeakLevels(double& left, double& right) = 0;
  // The meter starts again from silence at the end of the next block.
  virtual void RequestPeakReset() = 0;
  // Preset text files; false when the file cannot be written or read (a
  // failed load changes nothing).
  virtual bool SavePreset(const char* path) = 0;
  virtual bool LoadPreset(const char* path) = 0;
};
