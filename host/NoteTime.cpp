/*
 * Turns the note and time fields of note lists and --note values into MIDI note numbers and
 * seconds. ParseStartTime tries the bar.beat.sixteenth form first and falls back to
 * DurationSeconds, which handles the b:BEATS, N/D and plain-seconds forms. ParseLength shares
 * DurationSeconds but refuses bar positions, and both end in CheckRange. Every failure is a
 * HostError whose text starts with the caller's what label.
 */
#include "host/NoteTime.h"

#include "host/HostError.h"
#include "host/Numbers.h"

#include <optional>
#include <vector>

namespace thudhost {

namespace {

// A bar is four beats and a beat a quarter note. These two constants also bound the beat and
// sixteenth fields of a bar position to 1..4.
constexpr double kBeatsPerBar = 4.0;
constexpr double kSixteenthsPerBeat = 4.0;
// One day, the upper bound for both start times and lengths.
constexpr double kLongestSeconds = 86400.0;

// Semitones above C of the note letters A..G.
constexpr int kLetterSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  while (true) {
    const size_t at = text.find(separator, begin);
    // With no further separator the last part runs to the end, so "1.2." yields three parts, the
    // last one empty.
    parts.push_back(text.substr(begin, at == std::string_view::npos ? at : at - begin));
    if (at == std::string_view::npos) return parts;
    begin = at + 1;
  }
}

// "BAR.BEAT.SIXTEENTH" as beats from the start, or nullopt when the text
// does not have that form.
std::optional<double> BarPositionBeats(std::string_view text, const std::string& what) {
  const std::vector<std::string_view> parts = Split(text, '.');
  // Text without three digit-only parts, such as "0.5" or "1.2.x", is left to the duration forms.
  // Text that has the form but a field out of range throws instead.
  if (parts.size() != 3 || !AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2]))
    return std::nullopt;
  const std::string position = " in '" + std::string(text) + "'";
  const int64_t bar = ParseInteger(parts[0], what + ": bar" + position, 1, 100000);
  const int64_t beat = ParseInteger(parts[1], what + ": beat" + position, 1, int64_t(kBeatsPerBar));
  const int64_t sixteenth =
      ParseInteger(parts[2], what + ": sixteenth" + position, 1, int64_t(kSixteenthsPerBeat));
  // Fields count from 1: "2.1.3" is (2-1)*4 + 0 + 2/4 = 4.5 beats, which is 2.25 s at 120 bpm.
  return double(bar - 1) * kBeatsPerBar + double(beat - 1) +
         double(sixteenth - 1) / kSixteenthsPerBeat;
}

// Seconds of a time value that is not a bar position.
double DurationSeconds(std::string_view text, double bpm, const std::string& what) {
  const double secondsPerBeat = 60.0 / bpm;
  // At 120 bpm a beat is 0.5 s, so "b:2.5" gives 1.25 s.
  if (text.rfind("b:", 0) == 0)
    return ParseDouble(text.substr(2), what + " in beats", 0.0, 1e6) * secondsPerBeat;
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    const std::string value = " in '" + std::string(text) + "'";
    const double numerator =
        ParseDouble(text.substr(0, slash), what + ": numerator" + value, 0.0, 1e6);
    const double denominator =
        ParseDouble(text.substr(slash + 1), what + ": denominator" + value, 1.0, 1024.0);
    // A note value is a fraction of a 4-beat bar: "3/8" is 1.5 beats, 0.75 s at 120 bpm. The
    // denominator's lower bound of 1 keeps the division away from zero.
    return numerator / denominator * kBeatsPerBar * secondsPerBeat;
  }
  // Only one trailing 's' is dropped. The number may still be negative here; CheckRange refuses it
  // afterwards.
  if (!text.empty() && text.back() == 's') text.remove_suffix(1);
  std::optional<double> seconds = ToDouble(text);
  if (!seconds)
    throw HostError(what + ": '" + std::string(text) +
                    "' is not a number (seconds, b:BEATS, N/D or BAR.BEAT.SIXTEENTH)");
  return *seconds;
}

void CheckRange(double seconds, std::string_view text, const std::string& what, double lo) {
  if (seconds < lo || seconds > kLongestSeconds)
    throw HostError(what + " must be between " + FormatNumber(lo) + " and " +
                    FormatNumber(kLongestSeconds) + " seconds (got " + std::string(text) + ")");
}

} // namespace

int ParseNoteNumber(std::string_view text, const std::string& what) {
  text = Trim(text);
  // Plain integers take the numeric route, so "200" fails the 0..127 range rather than being read
  // as a name.
  if (ToInteger(text)) return int(ParseInteger(text, what, 0, 127));
  const std::string bad = what + ": '" + std::string(text) + "' is neither a note number 0..127 " +
                          "nor a note name like C5, F#2 or Bb0";
  if (text.empty()) throw HostError(bad);
  // Setting bit 0x20 turns an ASCII upper-case letter into lower case and leaves lower case
  // unchanged.
  const char letter = char(text[0] | 0x20); // lower case
  if (letter < 'a' || letter > 'g') throw HostError(bad);
  // Indexed by letter - 'a': "F#2" is 5 + 1 + 2*12 = 30, and "C5" is 0 + 5*12 = 60.
  int semitone = kLetterSemitones[letter - 'a'];
  std::string_view rest = text.substr(1);
  // A 'b' right after the letter is a flat, so "Bb0" is 11 - 1 = 10.
  if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b')) {
    semitone += rest[0] == '#' ? 1 : -1;
    rest.remove_prefix(1);
  }
  const std::optional<int64_t> octave = ToInteger(rest);
  // ToInteger would accept a leading '+', so "C+5" is refused here. A negative octave such as "-1"
  // passes on to the range check.
  if (!octave || rest.empty() || rest[0] == '+') throw HostError(bad);
  const int64_t number = *octave * 12 + semitone;
  // "C-1" gives -12 and "Cb0" gives -1, both below 0. "G10" gives 127, the top.
  if (*octave < -1 || *octave > 10 || number < 0 || number > 127)
    throw HostError(what + ": '" + std::string(text) + "' is outside C0..G10 (0..127)");
  return int(number);
}

double ParseStartTime(std::string_view text, double bpm, const std::string& what) {
  text = Trim(text);
  double seconds = 0.0;
  if (std::optional<double> beats = BarPositionBeats(text, what))
    seconds = *beats * 60.0 / bpm;
  else
    seconds = DurationSeconds(text, bpm, what);
  // A start may be exactly 0; only lengths must be strictly positive.
  CheckRange(seconds, text, what, 0.0);
  return seconds;
}

double ParseLength(std::string_view text, double bpm, const std::string& what) {
  text = Trim(text);
  if (BarPositionBeats(text, what))
    throw HostError(what + ": '" + std::string(text) +
                    "' is a bar position; give a length in seconds, b:BEATS or a note value "
                    "like 1/16");
  const double seconds = DurationSeconds(text, bpm, what);
  // Zero and negative lengths are refused here with their own message, before the general range
  // check.
  if (!(seconds > 0.0))
    throw HostError(what + " must be greater than 0 (got " + std::string(text) + ")");
  CheckRange(seconds, text, what, 0.0);
  return seconds;
}

} // namespace thudhost
