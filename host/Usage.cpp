// The text of thudmaker --help.
#include "host/Options.h"

#include <string>

#ifndef THUD_DEFAULT_PLUGIN
// The default plug-in file name, which a build can replace by defining THUD_DEFAULT_PLUGIN. It is
// joined to the neighbouring literals by string-literal concatenation, so a replacement must also
// be a string literal, or the text below stops compiling.
#define THUD_DEFAULT_PLUGIN "Thudmaker.so"
#endif

namespace thudhost {

// Builds the help text once, on the first call, as a function-level static. The leading
// std::string(...) makes the first part a string, so the later + operators join strings rather
// than adding pointers. The sample-rate range in the --rate line comes from kMinSampleRate and
// kMaxSampleRate, written with std::to_string. That line therefore follows the same bounds the
// program uses, and changing them changes the help. Initialisation of a local static runs once,
// even if several threads call at the same time.
const char* UsageText() {
  static const std::string text =
      std::string(
          "usage: thudmaker COMMAND [options]\n"
          "\n"
          "commands:\n"
          "  info [PLUGIN]           print the plug-in's descriptor, parameters (value 0..1 and\n"
          "                          what it means: 120.0 Hz, Sawtooth, On) and programs\n"
          "  programs                list the program numbers and names by section (sections\n"
          "                          start at programs named \"#...#\")\n"
          "  render -o OUT.wav       render notes to a stereo WAV file\n"
          "  save-chunk --kind bank|program -o FILE\n"
          "                          save the plug-in state as a chunk file\n"
          "  load-chunk [--kind bank|program] FILE\n"
          "                          load a chunk file, print the program name and the answer\n"
          "  save-preset -o FILE     save the plug-in state as a preset text file\n"
          "  export-bank DIR         render every program to DIR/NNN_NAME.wav: one hit for the\n"
          "                          drum sections, a held note for the others\n"
          "\n"
          "options of every command:\n"
          "  --plugin PATH           plug-in to load (default: " THUD_DEFAULT_PLUGIN
          " beside this program)\n"
          "  -h, --help              print this text\n"
          "\n"
          "state (info, render, save-chunk, save-preset; applied in this order):\n"
          "  --chunk FILE            load a chunk file first\n"
          "  --kind bank|program     the kind of that chunk (default: a file longer than one\n"
          "                          program is a bank); for save-chunk and load-chunk the\n"
          "                          kind saved or loaded\n"
          "  --program N|NAME        select a program by number or by exact name (--select is\n"
          "                          the same)\n"
          "  --preset FILE           load a preset text file: every value it gives is set as a\n"
          "                          parameter, and the current program takes its name\n"
          "  --set NAME=VALUE        set a parameter (repeatable). NAME: as info lists it, or\n"
          "                          its preset-file key, in any letter case. VALUE: a\n"
          "                          normalised value 0..1, a choice name (Sawtooth), On or\n"
          "                          Off, or a quantity with its unit (120Hz, 0.5kHz, 250ms,\n"
          "                          -6dB, +0.5st, 50%)\n"
          "\n"
          "render input:\n"
          "  --midi FILE             notes from a Standard MIDI File (all tracks and channels,\n"
          "                          timed by the file's own tempo map)\n"
          "  --notes FILE            notes from a list: 'NOTE START LENGTH VELOCITY' per line,\n"
          "                          '#' starts a comment (repeatable)\n"
          "  --note NOTE,START,LENGTH,VELOCITY\n"
          "                          one note (repeatable)\n"
          "  --bpm BPM               tempo of beat and bar times (default 120; 4/4 bars)\n"
          "  --channel-program CH=N|NAME\n"
          "                          play MIDI channel CH (1..16) through its own plug-in\n"
          "                          instance set to program N; the instances are mixed and\n"
          "                          the other channels play through the main instance\n"
          "                          (repeatable; note lists and --note play on channel 1)\n"
          "\n"
          "  NOTE      0..127 or a name: C5 = 60 (the plug-in's own note names, C0 = 0),\n"
          "            sharps with '#', flats with 'b': F#2 = 30, Bb0 = 10\n"
          "  START     seconds (0.5 or 0.5s), beats from the start (b:2.5), a bar position\n"
          "            BAR.BEAT.SIXTEENTH counted from 1 (1.1.1 = the start, 2.1.1 = bar 2,\n"
          "            1.2.3 = bar 1, beat 2, third sixteenth) or a note value (3/8 = 1.5 beats)\n"
          "  LENGTH    seconds, beats (b:0.5) or a note value (1/16 = a quarter beat)\n"
          "  VELOCITY  1..127\n"
          "\n"
          "rendering (render, export-bank):\n"
          "  --rate HZ               sample rate, ") +
      std::to_string(kMinSampleRate) + ".." + std::to_string(kMaxSampleRate) +
      " (default 44100); lower rates\n"
      "                          are refused: the plug-in's equalizer needs half the rate\n"
      "                          above its 4400 Hz shelf\n"
      "  --block N               block size (default 512)\n"
      "  --block-varying SEED    random block sizes 1..N from a seed (repeatable result;\n"
      "                          render only)\n"
      "  --tail SECONDS          time rendered after the last note off (default 1; render)\n"
      "  --max-length SECONDS    refuse renders longer than this (default 3600; render)\n"
      "  --float64               use the 64-bit process callback (render)\n"
      "  --progress              show progress on stderr (default: only on a terminal)\n"
      "\n"
      "output (render, export-bank):\n"
      "  -o, --output FILE       output WAV file (render)\n"
      "  --format float|24|16    32-bit float (default), 24-bit or 16-bit integer samples;\n"
      "                          integer samples beyond full scale are clipped and counted\n"
      "  --dither                add triangular dither of one step before rounding to 24 or\n"
      "                          16 bits (default: off)\n"
      "  --normalize DB          scale the whole render so that its peak is DB dBFS (-100..0)\n"
      "\n"
      "A render ends with a summary line: length, format, peak (dBFS) and loudness as the\n"
      "integrated RMS level of both channels over the whole file (dBFS, unweighted; a\n"
      "full-scale sine reads -3 dBFS). Warnings (a silent render, clipped samples, damaged\n"
      "preset or chunk input) go to stderr as 'thudmaker: warning: ...' lines.\n";
  // The pointer stays valid for the rest of the program, because text is a static that is never
  // changed after it is built.
  return text.c_str();
}

} // namespace thudhost
