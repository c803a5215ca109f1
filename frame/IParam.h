#pragma once
// One automatable parameter: a plain value with range, step and shape, and the
// texts the host shows. Read and written only under the plug-in lock.
#include <cstddef>
#include <vector>

class IParam {
public:
  enum EParamType { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };
  static constexpr size_t kTextSize = 32; // bytes of name, label and display texts

  struct DisplayEntry {
    int value;
    char text[kTextSize];
  };

  // Sets the kind to double (if still unset), the range, the step (which also
  // fixes the number of printed decimals), the default and the current value.
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "");

  EParamType Type() const { return mType; }
  double Value() const { return mValue; }
  void Set(double plain) { mValue = plain; }
  // Stores plain = min + n^shape * (max - min); non-double kinds round to the
  // step. Clamps at the maximum only.
  void SetNormalized(double normalized);
  double GetNormalized() const { return GetNormalized(mValue); }
  double GetNormalized(double plain) const;
  // Plain value for a normalised one without changing the parameter.
  double FromNormalized(double normalized) const;

  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetShape() const { return mShape; }
  double GetDefault() const { return mDefault; }
  int GetPrecision() const { return mDisplayPrecision; }
  bool NegateDisplay() const { return mNegateDisplay; }
  void SetNegateDisplay(bool on) { mNegateDisplay = on; }
  bool CanAutomate() const { return mCanAutomate; }

  const char* GetNameForHost() const { return mName; }
  // The label, or "" when a display text is shown for the current value.
  const char* GetLabelForHost() const;

  // The host display of the current value, or of `plain`: the display text for
  // the value truncated to an integer if one exists, otherwise the number.
  // Always terminated, at most size - 1 characters.
  void GetDisplayForHost(char* buf, size_t size) const { GetDisplayForHost(mValue, buf, size); }
  void GetDisplayForHost(double plain, char* buf, size_t size, bool withDisplayText = true) const;

  void SetDisplayText(int value, const char* text);
  int NDisplayTexts() const { return int(mDisplayTexts.size()); }
  // "" when no entry has this value.
  const char* DisplayText(int value) const;
  // Exact comparison in list order; false when no entry matches.
  bool MapDisplayText(const char* text, int* value) const;

private:
  EParamType mType = kTypeNone;
  double mValue = 0.0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mShape = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  char mName[kTextSize] = "";
  char mLabel[kTextSize] = "";
  char mParamGroup[kTextSize] = ""; // cleared by InitDouble, read nowhere
  bool mNegateDisplay = false;
  bool mCanAutomate = true;
  std::vector<DisplayEntry> mDisplayTexts;
};

// Truncates toward zero into the int range; NaN gives 0.
int TruncToInt(double x);

// Bounded copy that always terminates (size > 0); returns the length copied.
size_t CopyText(char* dst, size_t size, const char* src);
