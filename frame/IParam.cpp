/*
 * Converts between normalised and plain parameter values through a power curve, snaps non-double
 * kinds to the step, and builds the texts shown to the host from per-value display entries or
 * formatted numbers. TruncToInt and CopyText provide the saturated conversion and the bounded copy
 * these paths share.
 */
#include "frame/IParam.h"

#include "frame/NumberText.h"
#include "frame/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int TruncToInt(double x) {
  // Only NaN compares unequal to itself.
  if (!(x == x)) return 0;
  // Saturating before the cast avoids the undefined conversion of values outside the int range.
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(x);
}

size_t CopyText(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return 0;
  if (!src) src = "";
  // A cut never splits a UTF-8 character.
  const size_t len = Utf8CutLength(src, std::strlen(src), size - 1);
  std::memcpy(dst, src, len);
  dst[len] = 0;
  return len;
}

void IParam::InitDouble(const char* newName, double defaultVal, double minVal, double maxVal,
                        double newStep, const char* newLabel) {
  if (type == kTypeNone) type = kTypeDouble;
  CopyText(name, kTextSize, newName);
  CopyText(label, kTextSize, newLabel);
  paramGroup[0] = 0;
  min = minVal;
  value.Store(defaultVal);
  // A range narrower than one step is widened: 0..0 with step 1 becomes 0..1.
  max = std::max(maxVal, minVal + newStep);
  step = newStep;
  defaultValue = defaultVal;
  // Decimals of the newStep: 1 -> 0, 0.1 -> 1, 0.001 -> 3, 1/3 -> 6 (the cap).
  displayPrecision = 0;
  for (double s = newStep; s != std::floor(s) && displayPrecision < 6; s *= 10.0)
    ++displayPrecision;
}

void IParam::SetNormalized(double normalized) {
  // A host may hand NaN or infinity; the parameter keeps its value then.
  if (!std::isfinite(normalized)) return;
  value.Store(FromNormalized(normalized));
}

double IParam::FromNormalized(double normalized) const {
  // With min 0, max 10 and shape 2, normalised 0.5 gives 2.5; an int kind with step 1 then rounds
  // this to 3.
  double plain = min + std::pow(normalized, shape) * (max - min);
  if (type != kTypeDouble) plain = std::floor(plain / step + 0.5) * step;
  // Rounding can overshoot: 0..10 with step 4 turns 10 into 12, which this brings back to 10.
  return std::min(plain, max);
}

double IParam::GetNormalized(double plain) const {
  double v = std::clamp(plain, min, max);
  return std::pow((v - min) / (max - min), 1.0 / shape);
}

const char* IParam::GetLabelForHost(double plain) const {
  const char* text = DisplayText(TruncToInt(plain));
  // The label is hidden whenever a display text stands for the value.
  return text[0] ? "" : label;
}

void IParam::GetDisplayForHost(double plain, char* buf, size_t size, bool withDisplayText) const {
  if (!buf || size == 0) return;
  if (withDisplayText) {
    const char* text = DisplayText(TruncToInt(plain));
    if (text[0]) {
      CopyText(buf, size, text);
      return;
    }
  }
  double x = negateDisplay ? -plain : plain;
  if (displayPrecision == 0)
    NumberText::FormatInt(buf, size, TruncToInt(x));
  else
    NumberText::FormatFixed(buf, size, x, displayPrecision);
}

void IParam::SetDisplayText(int v, const char* text) {
  DisplayEntry e{};
  e.value = v;
  CopyText(e.text, kTextSize, text);
  displayTexts.push_back(e);
}

const char* IParam::DisplayText(int v) const {
  // The first entry in insertion order wins, so a repeated value keeps its first text.
  for (const DisplayEntry& e : displayTexts)
    if (e.value == v) return e.text;
  return "";
}

bool IParam::MapDisplayText(const char* text, int* v) const {
  if (!text) return false;
  for (const DisplayEntry& e : displayTexts) {
    if (std::strcmp(e.text, text) == 0) {
      if (v) *v = e.value;
      return true;
    }
  }
  return false;
}
