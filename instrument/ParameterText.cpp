/*
 * Converts parameter values to text and back through each row's display. PhysicalText gives the
 * choice name, the plain value, or the quantity with its display decimals and unit. ParsePhysical
 * trims the text and reads either a choice name, or a leading number with an optional unit. That
 * unit is scaled to the display's own unit, mapped back through fromPhysical and clamped to the
 * row's range.
 */
#include "instrument/ParameterText.h"

#include "effects/DisplayTexts.h"
#include "instrument/ParameterTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Grindwerk;

namespace {

const ParameterDisplay* DisplayOf(int index) {
  return (index >= 0 && index < kNumParams) ? kParameterTable[index].display : nullptr;
}

// Decimals of a step as the host prints them (1 -> 0, 0.001 -> 3, 1/3 -> 6).
int StepDecimals(double step) {
  int decimals = 0;
  // Multiplies by ten until the step is whole, capped at 6. A step of 1 gives 0 at once; 1/3 never
  // becomes whole, so the cap stops it at 6.
  for (double s = step; s != std::floor(s) && decimals < 6; s *= 10.0)
    ++decimals;
  return decimals;
}

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
    t.remove_prefix(1);
  while (!t.empty() &&
         (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
    t.remove_suffix(1);
  return t;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// A leading decimal number ("-6", "+2.5", "1e3", "-inf", "-oo"); the rest of
// the text is left in `t`.
bool ReadNumber(std::string_view& t, double* number) {
  bool negative = false;
  std::string_view rest = t;
  // std::from_chars accepts no leading '+', so the sign is taken off here and applied afterwards.
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  double x = 0.0;
  // "oo" is read as infinity, so "-oo" yields -infinity; from_chars reads "inf" itself. A NaN
  // result is rejected.
  if (rest.substr(0, 2) == "oo") {
    x = std::numeric_limits<double>::infinity();
    rest.remove_prefix(2);
  } else {
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), x);
    if (r.ec != std::errc() || std::isnan(x)) return false;
    rest.remove_prefix(size_t(r.ptr - rest.data()));
  }
  *number = negative ? -x : x;
  t = rest;
  return true;
}

// Factor that turns a quantity written with `unit` into `own` units; 0 when
// the unit does not fit.
double UnitFactor(std::string_view unit, std::string_view own) {
  // An empty unit means the parameter's own unit. Example: "2.5 kHz" on a Hz display gives factor
  // 1000, so the quantity is 2500. A plain display has unit "", so any written unit gets factor 0
  // and is rejected.
  if (unit.empty() || SameIgnoringCase(unit, own)) return 1.0;
  if (own == "Hz" && SameIgnoringCase(unit, "kHz")) return 1000.0;
  if (own == "s" && SameIgnoringCase(unit, "ms")) return 0.001;
  return 0.0;
}

bool ReadChoice(const ChoiceList& choices, std::string_view text, double* value) {
  for (int i = 0; i < choices.count; ++i) {
    const double v = choices.ValueOf(i);
    // Each entry's own name is compared exactly, including case. With count 3, entry 2 is selected
    // by value 1.0.
    if (text == choices.nameOf(v)) {
      *value = v;
      return true;
    }
  }
  // Alternative spellings the unit also reads (a bare number is no name).
  if (choices.presetIndexOf) {
    const int i = choices.presetIndexOf(std::string(text));
    // Index 0 is refused because the reverse lookup returns 0 for an unknown name. Entry 0 is
    // therefore matched only by its exact name.
    if (i > 0 && i < choices.count) {
      *value = choices.ValueOf(i);
      return true;
    }
  }
  return false;
}

} // namespace

std::string PhysicalText(int index, double v) {
  const ParameterDisplay* d = DisplayOf(index);
  if (!d) return std::string();
  if (d->choices) return d->choices->nameOf(v);
  // A plain value prints with at least three decimals, or more when its step needs them; a 1/3
  // step gives six.
  if (!d->toPhysical) return FormatFixed(v, std::max(3, StepDecimals(kParameterTable[index].step)));
  std::string number = FormatFixed(d->toPhysical(v), d->decimals);
  // "-0.00" reads as 0.00.
  if (number[0] == '-' && number.find_first_not_of("-0.") == std::string::npos) number.erase(0, 1);
  return number + d->unit;
}

bool ParsePhysical(int index, std::string_view text, double* value) {
  const ParameterDisplay* d = DisplayOf(index);
  if (!d || !value) return false;
  text = Trim(text);
  if (d->choices) return ReadChoice(*d->choices, text, value);
  double q = 0.0;
  if (!ReadNumber(text, &q)) return false;
  const std::string_view unit = Trim(text);
  const double factor = UnitFactor(unit, d->unit);
  if (factor == 0.0) return false;
  // A physical quantity is scaled first, then mapped back through fromPhysical. A plain parameter
  // takes the number as its value.
  double v = d->toPhysical ? d->fromPhysical(q * factor) : q;
  // A NaN from fromPhysical is rejected. Infinities pass on to the clamp, which holds the value to
  // the row's 0..1 range.
  if (std::isnan(v)) return false;
  const ParameterSpec& spec = kParameterTable[index];
  *value = std::clamp(v, spec.minimum, spec.maximum);
  return true;
}
