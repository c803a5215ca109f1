#include "frame/IParam.h"

#include "frame/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int TruncToInt(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(x);
}

size_t CopyText(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return 0;
  if (!src) src = "";
  size_t len = std::strlen(src);
  if (len >= size) len = size - 1;
  std::memcpy(dst, src, len);
  dst[len] = 0;
  return len;
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal,
                        double step, const char* label) {
  if (mType == kTypeNone) mType = kTypeDouble;
  CopyText(mName, kTextSize, name);
  CopyText(mLabel, kTextSize, label);
  mParamGroup[0] = 0;
  mMin = minVal;
  mValue = defaultVal;
  mMax = std::max(maxVal, minVal + step);
  mStep = step;
  mDefault = defaultVal;
  // Decimals of the step: 1 -> 0, 0.1 -> 1, 0.001 -> 3, 1/3 -> 6 (the cap).
  mDisplayPrecision = 0;
  for (double s = step; s != std::floor(s) && mDisplayPrecision < 6; s *= 10.0)
    ++mDisplayPrecision;
}

void IParam::SetNormalized(double normalized) {
  // A host may hand NaN or infinity; the parameter keeps its value then.
  if (!std::isfinite(normalized)) return;
  mValue = FromNormalized(normalized);
}

double IParam::FromNormalized(double normalized) const {
  double plain = mMin + std::pow(normalized, mShape) * (mMax - mMin);
  if (mType != kTypeDouble) plain = std::floor(plain / mStep + 0.5) * mStep;
  return std::min(plain, mMax);
}

double IParam::GetNormalized(double plain) const {
  double v = std::clamp(plain, mMin, mMax);
  return std::pow((v - mMin) / (mMax - mMin), 1.0 / mShape);
}

const char* IParam::GetLabelForHost() const {
  const char* text = DisplayText(TruncToInt(mValue));
  return text[0] ? "" : mLabel;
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
  double x = mNegateDisplay ? -plain : plain;
  if (mDisplayPrecision == 0)
    NumberText::FormatInt(buf, size, TruncToInt(x));
  else
    NumberText::FormatFixed(buf, size, x, mDisplayPrecision);
}

void IParam::SetDisplayText(int value, const char* text) {
  DisplayEntry e{};
  e.value = value;
  CopyText(e.text, kTextSize, text);
  mDisplayTexts.push_back(e);
}

const char* IParam::DisplayText(int value) const {
  for (const DisplayEntry& e : mDisplayTexts)
    if (e.value == value) return e.text;
  return "";
}

bool IParam::MapDisplayText(const char* text, int* value) const {
  if (!text) return false;
  for (const DisplayEntry& e : mDisplayTexts) {
    if (std::strcmp(e.text, text) == 0) {
      if (value) *value = e.value;
      return true;
    }
  }
  return false;
}
