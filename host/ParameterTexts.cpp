#include "host/ParameterTexts.h"

#include "host/HostError.h"
#include "host/Numbers.h"
#include "host/TextMatch.h"
#include "instrument/ParameterTable.h"
#include "instrument/ParameterText.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace thudhost {

namespace {

const ParameterDisplay& DisplayOf(int32_t index) {
  return *kParameterTable[index].display;
}

// A switch: a plain value printed as "0" or "1".
bool IsSwitch(int32_t index) {
  const ParameterDisplay& d = DisplayOf(index);
  return kParameterTable[index].step == 1.0 && !d.choices && !d.toPhysical;
}

// A quantity as written: its leading number and the unit text after it.
struct Quantity {
  double number = 0.0;
  double tolerance = 0.0; // half a unit in the last written digit (0 for infinity)
  std::string unit;       // trimmed; "" for the parameter's own unit
};

// Half a unit in the last digit of a decimal number text ("22040" -> 0.5,
// "0.25" -> 0.005, "2.5e3" -> 50).
double HalfLastDigit(std::string_view digits) {
  int decimals = 0, exponent = 0;
  const size_t e = digits.find_first_of("eE");
  const size_t point = digits.find('.');
  if (point != std::string_view::npos)
    decimals = int((e == std::string_view::npos ? digits.size() : e) - point - 1);
  if (e != std::string_view::npos) {
    std::string_view power = digits.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
  }
  return 0.5 * std::pow(10.0, double(exponent - decimals));
}

// Reads "-6dB", "+0.5 st", "1.2e3Hz", "-inf dB", "-oodB". nullopt when the
// text does not start with a number.
std::optional<Quantity> SplitQuantity(std::string_view text) {
  Quantity q;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.substr(0, 2) == "oo") {
    q.number = std::numeric_limits<double>::infinity();
    text.remove_prefix(2);
  } else {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, q.number, std::chars_format::general);
    if (r.ec != std::errc() || std::isnan(q.number)) return std::nullopt;
    const std::string_view digits(text.data(), size_t(r.ptr - text.data()));
    if (std::isfinite(q.number)) q.tolerance = HalfLastDigit(digits);
    text.remove_prefix(digits.size());
  }
  if (negative) q.number = -q.number;
  q.unit = std::string(Trim(text));
  return q;
}

// The value text of a quantity in its own unit text.
std::string QuantityText(double number, const std::string& unit) {
  return FormatNumber(number) + unit;
}

} // namespace

ParameterTexts::ParameterTexts(Plugin& plugin) {
  for (int32_t i = 0; i < plugin.NumParams(); ++i)
    names.push_back(plugin.ParamName(i));
  registered = names.size() == size_t(Grindwerk::kNumParams);
  for (size_t i = 0; registered && i < names.size(); ++i)
    registered = names[i] == kParameterTable[i].name;
}

int32_t ParameterTexts::Find(const std::string& name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (names[size_t(i)] == name) return i;
  if (registered) {
    const int byKey = FindParameterByKey(name.c_str());
    if (byKey >= 0) return byKey;
  }
  std::vector<std::string> keys;
  if (registered)
    for (const ParameterSpec& spec : kParameterTable)
      keys.push_back(spec.key);
  // Letter case ignored: display names first, then preset-file keys.
  for (const std::vector<std::string>& texts : {std::cref(names), std::cref(keys)}) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < texts.size(); ++i)
      if (SameIgnoringCase(texts[i], name)) found.push_back(int32_t(i));
    if (found.size() == 1) return found.front();
    if (found.size() > 1) {
      std::vector<std::string> which;
      for (int32_t index : found)
        which.push_back("'" + names[size_t(index)] + "'");
      throw HostError("parameter name '" + name + "' is ambiguous: " + JoinedList(which));
    }
  }
  std::vector<std::string> candidates = names;
  candidates.insert(candidates.end(), keys.begin(), keys.end());
  const std::vector<std::string> close = CloseMatches(name, candidates);
  throw HostError("no parameter named '" + name + "' " +
                  (close.empty() ? "('thudmaker info' lists the names)"
                                 : "(close: " + JoinedList(close) + ")"));
}

std::string ParameterTexts::Reading(int32_t index, double v) const {
  if (!registered || index < 0 || index >= Count()) return std::string();
  const ParameterDisplay& d = DisplayOf(index);
  if (IsSwitch(index)) return v == 1.0 ? "On" : v == 0.0 ? "Off" : "";
  if (!d.choices && !d.toPhysical) return std::string();
  std::string text = PhysicalText(index, v);
  // "22040.0Hz" reads as "22040.0 Hz".
  const std::string unit = d.unit;
  if (!d.choices && !unit.empty() && text.size() > unit.size() &&
      text.compare(text.size() - unit.size(), unit.size(), unit) == 0)
    text.insert(text.size() - unit.size(), " ");
  return text;
}

bool ParameterTexts::HasUnit(int32_t index) const {
  return registered && index >= 0 && index < Count() && DisplayOf(index).toPhysical;
}

double ParameterTexts::ReadValue(int32_t index, const std::string& text) const {
  const std::string what = "value of '" + names[size_t(index)] + "'";
  if (std::optional<double> number = ToDouble(text)) {
    if (*number >= 0.0 && *number <= 1.0) return *number;
    std::string hint;
    if (HasUnit(index)) {
      // "Cutoff=120" most likely means 120 Hz.
      const std::string withUnit = QuantityText(*number, DisplayOf(index).unit);
      double v = 0.0;
      if (ParsePhysical(index, withUnit, &v) && Reaches(index, withUnit, v))
        hint = "; for a quantity give its unit, e.g. " + withUnit;
    }
    throw HostError(what + " must be between 0 and 1 (got " + text + ")" + hint);
  }
  if (!registered) throw HostError(what + ": '" + text + "' is not a number");
  if (DisplayOf(index).choices) return ReadChoice(index, text);
  if (IsSwitch(index)) {
    if (SameIgnoringCase(text, "On")) return 1.0;
    if (SameIgnoringCase(text, "Off")) return 0.0;
    throw HostError(what + ": '" + text + "' is neither On, Off nor a number 0..1");
  }
  if (HasUnit(index)) return ReadQuantity(index, text);
  const std::optional<Quantity> q = SplitQuantity(text);
  if (q && !q->unit.empty())
    throw HostError(what + " is a plain number 0..1 without a unit (got " + text + ")");
  throw HostError(what + ": '" + text + "' is not a number");
}

double ParameterTexts::ReadChoice(int32_t index, const std::string& text) const {
  const ChoiceList& choices = *DisplayOf(index).choices;
  std::vector<std::string> choiceNames;
  for (int i = 0; i < choices.count; ++i)
    choiceNames.push_back(choices.nameOf(choices.ValueOf(i)));
  for (int i = 0; i < choices.count; ++i)
    if (choiceNames[size_t(i)] == text) return choices.ValueOf(i);
  for (int i = 0; i < choices.count; ++i)
    if (SameIgnoringCase(choiceNames[size_t(i)], text)) return choices.ValueOf(i);
  double v = 0.0;
  if (ParsePhysical(index, text, &v)) return v; // the units' alternative spellings
  const std::vector<std::string> close = CloseMatches(text, choiceNames);
  throw HostError(
      "value of '" + names[size_t(index)] + "': no choice named '" + text + "' (" +
      (close.empty() ? "choices: " + JoinedList(choiceNames) : "close: " + JoinedList(close)) +
      ")");
}

double ParameterTexts::ReadQuantity(int32_t index, const std::string& text) const {
  const ParameterDisplay& d = DisplayOf(index);
  const std::string what = "value of '" + names[size_t(index)] + "'";
  const std::optional<Quantity> q = SplitQuantity(text);
  if (!q)
    throw HostError(what + ": '" + text + "' is neither a number 0..1 nor a quantity in " + d.unit);
  double v = 0.0;
  if (!ParsePhysical(index, text, &v)) {
    // The registry refuses a unit the parameter does not have, and a number
    // outside the quantity's domain (a negative frequency); a mid-range
    // number with the same unit tells which.
    const std::string probe = QuantityText(d.toPhysical(0.5), q->unit);
    double ignored = 0.0;
    if (!ParsePhysical(index, probe, &ignored))
      throw HostError(what + " is in " + d.unit + ", not " + q->unit);
  } else if (Reaches(index, text, v)) {
    return v;
  }
  throw HostError(what + " must be between " + Reading(index, 0.0) + " and " + Reading(index, 1.0) +
                  " (got " + text + ")");
}

bool ParameterTexts::Reaches(int32_t index, const std::string& text, double value) const {
  if (value > 0.0 && value < 1.0) return true;
  const std::optional<Quantity> q = SplitQuantity(text);
  if (!q) return false;
  if (std::isinf(q->number)) {
    // "-inf dB" is the end of a decibel range that starts at silence.
    const double end = DisplayOf(index).toPhysical(value);
    return std::isinf(end) && (end < 0.0) == (q->number < 0.0);
  }
  // The registry clamped the value to an end: the text reaches that end
  // when a number within its written precision lies inside the range.
  for (const double shifted : {q->number - q->tolerance, q->number + q->tolerance}) {
    double v = 0.0;
    if (ParsePhysical(index, QuantityText(shifted, q->unit), &v) && v > 0.0 && v < 1.0) return true;
  }
  return false;
}

} // namespace thudhost
