#!/usr/bin/env python3
"""Writes tools/demo.mid, the MIDI file of the README's --midi example.

Four bars of 4/4 at 150 bpm in one track: a kick on every beat on MIDI
channel 10 (note 36) and an off-beat bass line on channel 2. Standard MIDI
File format 0, 96 pulses per quarter note. Run: python3 tools/make_demo_midi.py
"""
import os
import struct

PPQ = 96
BPM = 150
KICK_CHANNEL = 10  # 1-based, as shown to users
BASS_CHANNEL = 2
BASS_NOTES = [28, 28, 28, 31, 28, 28, 33, 31]  # one per beat, two bars, repeated


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def main():
    events = []  # (pulse, order, bytes); note offs sort before note ons
    for beat in range(16):
        start = beat * PPQ
        events.append((start, 1, bytes([0x90 | (KICK_CHANNEL - 1), 36, 120])))
        events.append((start + PPQ // 4, 0, bytes([0x80 | (KICK_CHANNEL - 1), 36, 0])))
        off_beat = start + PPQ // 2
        note = BASS_NOTES[beat % len(BASS_NOTES)]
        events.append((off_beat, 1, bytes([0x90 | (BASS_CHANNEL - 1), note, 100])))
        events.append((off_beat + PPQ * 3 // 8, 0, bytes([0x80 | (BASS_CHANNEL - 1), note, 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    tempo = 60_000_000 // BPM
    track = b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big")
    track += b"\x00\xff\x58\x04\x04\x02\x18\x08"  # 4/4
    last = 0
    for pulse, _, data in events:
        track += var_len(pulse - last) + data
        last = pulse
    track += b"\x00\xff\x2f\x00"

    smf = b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ)
    smf += b"MTrk" + struct.pack(">I", len(track)) + track
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.mid")
    with open(path, "wb") as f:
        f.write(smf)
    print("wrote", path, len(smf), "bytes")


if __name__ == "__main__":
    main()
