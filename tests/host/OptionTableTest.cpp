// The command line as a table: each row runs thudmaker once and names the
// exit status and the first line expected on stdout or stderr.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <regex>

using namespace hosttest;

namespace {

// One command run per row: args are the words after the program name, and only the first line of
// the chosen stream is checked, so later lines, such as the rest of a warning list, can change
// without touching the table.
struct Row {
  const char* name;
  std::vector<std::string> args; // "$D/" is replaced by the scratch directory
  int exitCode;
  bool onStderr;       // which stream's first line is checked
  std::string pattern; // regular expression the whole first line must match
};

// Returns the text with every "$D/" replaced by dir.Path(""); text without the marker comes back
// unchanged.
std::string Expand(const std::string& text, const ScratchDir& dir) {
  std::string out = text;
  // The search restarts at the beginning after each replacement, so a marker anywhere in the
  // argument is replaced, not just a leading one.
  for (size_t at = out.find("$D/"); at != std::string::npos; at = out.find("$D/"))
    out.replace(at, 3, dir.Path(""));
  return out;
}

// A Standard MIDI File of one track: note on and off on channel 10 (a kick
// on beats 1 and 2 at 120 bpm, 96 pulses per quarter).
std::string DrumMidi() {
  // Events as (delta, three bytes): 0x99 is note on with low nibble 9, channel 10 counted from
  // one, and 0x89 the matching note off. Each 0x30 delta is 48 pulses, so the notes start at pulse
  // 0 and 96 and end at 48 and 144. With no tempo event, and 96 pulses per quarter at 120 bpm, 96
  // pulses is 0.5 s. The last three bytes end the track.
  const unsigned char track[] = {0x00, 0x99, 36,   100,  0x30, 0x89, 36,   0,    0x30, 0x99,
                                 36,   100,  0x30, 0x89, 36,   0,    0x00, 0xFF, 0x2F, 0x00};
  // Header with length 6, format 0, one track and 0x0060 = 96 pulses per quarter, then "MTrk" and
  // the three high zero bytes of the big-endian track length: 14 + 4 + 3 = 21 bytes.
  std::string file("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0", 21);
  // The track is 20 bytes, under 256, so its length fits in the last byte of the length field
  // alone.
  file += char(sizeof track);
  file.append(reinterpret_cast<const char*>(track), sizeof track);
  return file;
}

} // namespace

// Writes the input files the rows name, then runs every row in order in one scratch directory.
// Later rows may read files earlier rows wrote: the load-chunk "--bank" row names $D/b.chunk,
// which the save-chunk row just before it creates.
TEST(HostOptionTable, FirstLinesAndExitCodes) {
  ScratchDir dir;
  const std::string note = "36,0,0.2,100";
  // Three newline-separated lines, none of them a key assignment, which the "preset of garbage"
  // row expects to see reported as "3 lines ignored".
  dir.Write("garbage.bin", std::string("\x13\x9a\xff") + "No key here\n\x01\x02\x03\n\xfe\xfe");
  // A preset that stops after three keys, one with an unknown waveform name; the "partial preset"
  // row expects "1 value read as 0" and the rest reported as missing keys.
  dir.Write("partial.gw", "Name = Partial;\nOsc1OnOff = 1;\nOscWaveform1 = Blub;\n");
  // Ten bytes with no header, against the 840 the "chunk too short" row quotes for a program
  // state.
  dir.Write("tiny.chunk", "0123456789");
  dir.Write("drums.mid", DrumMidi());
  // Deterministic filler, so every run feeds the same bytes: each value is (i * 7919 + 13) % 251,
  // in 0..250. For example i = 0 gives 13 and i = 1 gives 7932 % 251 = 151.
  std::string noise;
  for (int i = 0; i < 1000; ++i)
    noise += char((i * 7919 + 13) % 251);
  dir.Write("noise.chunk", noise);
  // Kept as the "$D/" form so that Expand puts it in the scratch directory for each row that
  // renders.
  const std::string out = "$D/o.wav";
  // Opens the regular expression for the summary line on stdout. The dot before "wav" is escaped
  // so it matches only a literal dot.
  const std::string wrote = "wrote .*/o\\.wav: ";

  // Rows with exit code 1 expect an error line on stderr. Rows with exit code 0 and onStderr set
  // expect a warning first on stderr while the command still succeeds.
  const std::vector<Row> rows = {
      // programs
      {"programs", {"programs"}, 0, false, "BASIC BASSDRUMS"},
      {"programs takes no argument", {"programs", "x"}, 1, true, "thudmaker: unexpected .*'x'"},
      // chunk kind
      {"save-chunk --kind bank",
       {"save-chunk", "--kind", "bank", "-o", "$D/b.chunk"},
       0,
       false,
       "wrote .*/b\\.chunk: bank chunk, [0-9]+ bytes"},
      {"--kind needs bank or program",
       {"save-chunk", "--kind", "both", "-o", "$D/c"},
       1,
       true,
       "thudmaker: --kind: 'both' is neither 'bank' nor 'program'"},
      {"--program as the chunk kind",
       {"save-chunk", "--program", "-o", "$D/c"},
       1,
       true,
       "thudmaker: option '--program' needs a program number or name \\(the chunk kind is given "
       "with '--kind program'\\)"},
      {"--bank",
       {"load-chunk", "--bank", "$D/b.chunk"},
       1,
       true,
       "thudmaker: option '--bank' is gone: give the chunk kind with '--kind bank'"},
      // damaged input: warnings, and the plug-in's own reading
      {"chunk of noise",
       {"load-chunk", "$D/noise.chunk"},
       0,
       true,
       "thudmaker: warning: chunk '.*noise\\.chunk': no header, so the plug-in reads it as a "
       "bare program state of 105 values from byte 0 \\(not as a bank\\)"},
      {"chunk too short",
       {"load-chunk", "--kind", "program", "$D/tiny.chunk"},
       1,
       true,
       "thudmaker: the plug-in did not accept the chunk '.*tiny\\.chunk' \\(no header, .*; 10 "
       "bytes where a program state needs 840\\)"},
      {"preset of garbage",
       {"render", "--preset", "$D/garbage.bin", "--note", note, "-o", out},
       0,
       true,
       "thudmaker: warning: preset file '.*garbage\\.bin': no usable line \\(is it a preset text "
       "file\\?\\): 3 lines ignored, 103 keys missing; every parameter keeps its record default"},
      {"partial preset",
       {"info", "--preset", "$D/partial.gw"},
       0,
       true,
       "thudmaker: warning: preset file '.*partial\\.gw': 1 value read as 0, 103 keys missing "
       "\\(parameters the file does not set keep the record defaults\\)"},
      {"silent render",
       {"render", "--note", note, "--set", "Output volume=0", "-o", out},
       0,
       true,
       "thudmaker: warning: .*/o\\.wav: the render is silent \\(peak below -120\\.0 dBFS\\)"},
      {"clipping in 16 bits",
       {"render", "--program", "58", "--set", "Output volume=1", "--format", "16", "--note", note,
        "-o", out},
       0,
       true,
       "thudmaker: warning: .*/o\\.wav: [0-9]+ samples clipped at full scale \\(try --normalize -1 "
       "or a lower output volume\\)"},
      // formats
      {"float",
       {"render", "--note", note, "-o", out},
       0,
       false,
       (wrote + "1\\.200 s, 52920 frames, 2 channels, 44100 Hz, 32-bit float; peak -?[0-9.]+ "
                "dBFS, loudness -[0-9.]+ dBFS RMS")},
      {"16-bit",
       {"render", "--note", note, "--format", "16", "-o", out},
       0,
       false,
       (wrote + ".* 16-bit; peak .*")},
      {"24-bit dithered",
       {"render", "--note", note, "--format", "24", "--dither", "-o", out},
       0,
       false,
       (wrote + ".* 24-bit; peak .*")},
      {"normalized",
       {"render", "--note", note, "--normalize", "-3", "-o", out},
       0,
       false,
       (wrote + ".*; peak -3\\.0 dBFS, loudness -[0-9.]+ dBFS RMS, normalized by [-+][0-9.]+ dB")},
      {"unknown format",
       {"render", "--note", note, "--format", "8", "-o", out},
       1,
       true,
       "thudmaker: --format: '8' is not one of float, 24, 16"},
      {"dither on float",
       {"render", "--note", note, "--dither", "-o", out},
       1,
       true,
       "thudmaker: --dither applies to --format 24 or 16 only"},
      {"normalize above 0",
       {"render", "--note", note, "--normalize", "3", "-o", out},
       1,
       true,
       "thudmaker: --normalize must be between -100 and 0 \\(got 3\\)"},
      // sample rates
      {"rate below the lowest",
       {"render", "--note", note, "--rate", "8000", "-o", out},
       1,
       true,
       "thudmaker: --rate 8000 is below 8820 Hz, the lowest rate the plug-in renders correctly.*"},
      {"lowest rate",
       {"render", "--note", note, "--rate", "8820", "-o", out},
       0,
       false,
       (wrote + ".* 8820 Hz, .*")},
      // notes, beats and bars
      {"note name", {"render", "--note", "C3,0,0.2,100", "-o", out}, 0, false, (wrote + ".*")},
      {"bad note name",
       {"render", "--note", "H3,0,0.2,100", "-o", out},
       1,
       true,
       "thudmaker: --note 'H3,0,0.2,100': note: 'H3' is neither a note number 0..127 nor a note "
       "name like C5, F#2 or Bb0"},
      {"note name out of range",
       {"render", "--note", "A10,0,0.2,100", "-o", out},
       1,
       true,
       "thudmaker: --note 'A10,0,0.2,100': note: 'A10' is outside C0..G10 \\(0..127\\)"},
      {"bar position",
       {"render", "--note", "36,2.1.1,1/16,100", "--bpm", "150", "-o", out},
       0,
       false,
       (wrote + "2\\.700 s, .*")},
      {"beat out of the bar",
       {"render", "--note", "36,1.5.1,1/16,100", "-o", out},
       1,
       true,
       "thudmaker: --note '36,1.5.1,1/16,100': start: beat in '1.5.1' must be between 1 and 4 "
       "\\(got 5\\)"},
      {"bar position as a length",
       {"render", "--note", "36,0,1.1.1,100", "-o", out},
       1,
       true,
       "thudmaker: --note '36,0,1.1.1,100': length: '1.1.1' is a bar position; give a length in "
       "seconds, b:BEATS or a note value like 1/16"},
      {"bpm out of range",
       {"render", "--note", note, "--bpm", "5", "-o", out},
       1,
       true,
       "thudmaker: --bpm must be between 20 and 999 \\(got 5\\)"},
      // parameter names and values
      {"parameter name with a typing error",
       {"info", "--set", "Cutof=1"},
       1,
       true,
       "thudmaker: --set 'Cutof=1': no parameter named 'Cutof' \\(close: Cutoff, FilterCutoff, "
       ".*\\)"},
      {"parameter name that is a part of others",
       {"info", "--set", "Decay=25%"},
       1,
       true,
       "thudmaker: --set 'Decay=25%': no parameter named 'Decay' \\(close: .*Volume Env\\. Decay, "
       "Filter Env\\. Decay\\)"},
      {"parameter name far from all",
       {"info", "--set", "xyzzy=1"},
       1,
       true,
       "thudmaker: --set 'xyzzy=1': no parameter named 'xyzzy' \\('thudmaker info' lists the "
       "names\\)"},
      {"quantity above the range",
       {"info", "--set", "Cutoff=30kHz"},
       1,
       true,
       "thudmaker: --set 'Cutoff=30kHz': value of 'Cutoff' must be between 10\\.0 Hz and 22040\\.0 "
       "Hz \\(got 30kHz\\)"},
      {"quantity just past the end",
       {"info", "--set", "Cutoff=22050Hz"},
       1,
       true,
       "thudmaker: --set 'Cutoff=22050Hz': value of 'Cutoff' must be between .* \\(got 22050Hz\\)"},
      {"quantity outside the domain",
       {"info", "--set", "Cutoff=-5Hz"},
       1,
       true,
       "thudmaker: --set 'Cutoff=-5Hz': value of 'Cutoff' must be between .* \\(got -5Hz\\)"},
      {"silence where the range has an end",
       {"info", "--set", "Bass=-inf dB"},
       1,
       true,
       "thudmaker: --set 'Bass=-inf dB': value of 'Bass' must be between -24\\.0 dB and 24\\.0 dB "
       "\\(got -inf dB\\)"},
      {"unit of another quantity",
       {"info", "--set", "Bass=6Hz"},
       1,
       true,
       "thudmaker: --set 'Bass=6Hz': value of 'Bass' is in dB, not Hz"},
      {"time unit on a share of the envelope",
       {"info", "--set", "Volume Env. Decay=250ms"},
       1,
       true,
       "thudmaker: --set 'Volume Env\\. Decay=250ms': value of 'Volume Env\\. Decay' is in %, not "
       "ms"},
      {"unit on a plain value",
       {"info", "--set", "Osc1 pan=50%"},
       1,
       true,
       "thudmaker: --set 'Osc1 pan=50%': value of 'Osc1 pan' is a plain number 0\\.\\.1 without a "
       "unit \\(got 50%\\)"},
      {"bare number above 1 on a quantity",
       {"info", "--set", "Cutoff=120"},
       1,
       true,
       "thudmaker: --set 'Cutoff=120': value of 'Cutoff' must be between 0 and 1 \\(got 120\\); "
       "for a "
       "quantity give its unit, e\\.g\\. 120Hz"},
      {"word on a quantity",
       {"info", "--set", "Cutoff=open"},
       1,
       true,
       "thudmaker: --set 'Cutoff=open': value of 'Cutoff': 'open' is neither a number 0\\.\\.1 nor "
       "a "
       "quantity in Hz"},
      {"choice with a typing error",
       {"info", "--set", "Osc1 waveform=Sawtoth"},
       1,
       true,
       "thudmaker: --set 'Osc1 waveform=Sawtoth': value of 'Osc1 waveform': no choice named "
       "'Sawtoth' \\(close: Sawtooth\\)"},
      {"choice far from all",
       {"info", "--set", "Filter Transition=Glacial"},
       1,
       true,
       "thudmaker: --set 'Filter Transition=Glacial': value of 'Filter Transition': no choice "
       "named "
       "'Glacial' \\(choices: Slow, Medium, Fast\\)"},
      {"switch word",
       {"info", "--set", "Filter On/Off=yes"},
       1,
       true,
       "thudmaker: --set 'Filter On/Off=yes': value of 'Filter On/Off': 'yes' is neither On, Off "
       "nor a number 0\\.\\.1"},
      // channels
      {"channel program",
       {"render", "--midi", "$D/drums.mid", "--channel-program", "10=1", "-o", out},
       0,
       false,
       (wrote + ".*")},
      {"channel program by name",
       {"render", "--midi", "$D/drums.mid", "--channel-program", "10=Gabber Kick 1", "-o", out},
       0,
       false,
       (wrote + ".*")},
      {"channel without notes",
       {"render", "--note", note, "--channel-program", "2=3", "-o", out},
       0,
       true,
       "thudmaker: warning: --channel-program 2=3: channel 2 has no notes"},
      {"channel out of range",
       {"render", "--note", note, "--channel-program", "17=1", "-o", out},
       1,
       true,
       "thudmaker: --channel-program channel must be between 1 and 16 \\(got 17\\)"},
      {"channel mapping without program",
       {"render", "--note", note, "--channel-program", "10", "-o", out},
       1,
       true,
       "thudmaker: --channel-program '10': expected CHANNEL=PROGRAM, e.g. 10=1"},
      {"channel mapped twice",
       {"render", "--note", note, "--channel-program", "1=1", "--channel-program", "1=2", "-o",
        out},
       1,
       true,
       "thudmaker: --channel-program: channel 1 is mapped twice"},
      {"channel program unknown",
       {"render", "--midi", "$D/drums.mid", "--channel-program", "10=999", "-o", out},
       1,
       true,
       "thudmaker: program 999 out of range 0..127"},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Arguments are expanded one by one, so a marker never spans two words.
    std::vector<std::string> args;
    for (const std::string& arg : row.args)
      args.push_back(Expand(arg, dir));
    const RunResult run = RunHost(args);
    // A signal stops the whole test at this row, and the rows after it do not run. The checks
    // below only record failures and go on.
    ASSERT_FALSE(run.signaled) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    // Lines splits the stream chosen by the row, so a row checks stdout or stderr but never both.
    const std::vector<std::string> lines = Lines(row.onStderr ? run.err : run.out);
    // Stops here rather than reading lines[0] of an empty vector.
    ASSERT_FALSE(lines.empty()) << (row.onStderr ? "nothing on stderr" : "nothing on stdout");
    // regex_match must match the entire line, so each pattern ends in ".*" where it accepts text
    // after a fixed part. Parentheses, dots and question marks meant literally are escaped in the
    // patterns.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(row.pattern)))
        << "first line: " << lines[0] << "\npattern:    " << row.pattern;
  }
}
