#pragma once
#include <cstdint>

// One short MIDI message with its sample offset inside the current block.
struct IMidiMsg {
  int offset = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  enum EStatus { kNoteOff = 8, kNoteOn = 9 };
  // High nibble of the status byte (8 = note off, 9 = note on, ...).
  int StatusMsg() const { return status >> 4; }
  int Channel() const { return status & 0x0F; }
};

// One system-exclusive message with its sample offset; the data stays owned by
// the host and is valid only during the call that hands it over.
struct ISysEx {
  int offset = 0;
  int size = 0;
  const uint8_t* data = nullptr;
};
