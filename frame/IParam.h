#pragma once
// One automatable parameter: a plain value with range, step and shape, and the
// texts the host shows. Written only under the plug-in lock; the value may be
// read from any thread (the host's get parameter reads it without the lock),
// everything else is fixed after initialisation.
#include <atomic>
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

  EParamType Type() const { return type; }
  double Value() const { return value.Load(); }
  void Set(double plain) { value.Store(plain); }
  // Stores plain = min + n^shape * (max - min); non-double kinds round to the
  // step. Clamps at the maximum only.
  void SetNormalized(double normalized);
  double GetNormalized() const { return GetNormalized(value.Load()); }
  double GetNormalized(double plain) const;
  // Plain value for a normalised one without changing the parameter.
  double FromNormalized(double normalized) const;

  double GetMin() const { return min; }
  double GetMax() const { return max; }
  double GetStep() const { return step; }
  double GetShape() const { return shape; }
  double GetDefault() const { return defaultValue; }
  int GetPrecision() const { return displayPrecision; }
  bool NegateDisplay() const { return negateDisplay; }
  void SetNegateDisplay(bool on) { negateDisplay = on; }
  bool CanAutomate() const { return canAutomate; }

  const char* GetNameForHost() const { return name; }
  // The label, or "" when a display text is shown for the current value.
  const char* GetLabelForHost() const { return GetLabelForHost(value.Load()); }
  const char* GetLabelForHost(double plain) const;

  // The host display of the current value, or of `plain`: the display text for
  // the value truncated to an integer if one exists, otherwise the number.
  // Always terminated, at most size - 1 characters.
  void GetDisplayForHost(char* buf, size_t size) const {
    GetDisplayForHost(value.Load(), buf, size);
  }
  void GetDisplayForHost(double plain, char* buf, size_t size, bool withDisplayText = true) const;

  void SetDisplayText(int value, const char* text);
  int NDisplayTexts() const { return int(displayTexts.size()); }
  // "" when no entry has this value.
  const char* DisplayText(int value) const;
  // Exact comparison in list order; false when no entry matches.
  bool MapDisplayText(const char* text, int* value) const;

private:
  // A double that one thread writes and others read without a lock; copies
  // take the value.
  class SharedValue {
  public:
    SharedValue() = default;
    SharedValue(const SharedValue& other) : v(other.Load()) {}
    SharedValue& operator=(const SharedValue& other) {
      Store(other.Load());
      return *this;
    }
    double Load() const { return v.load(std::memory_order_relaxed); }
    void Store(double x) { v.store(x, std::memory_order_relaxed); }

  private:
    std::atomic<double> v{0.0};
  };

  EParamType type = kTypeNone;
  SharedValue value;
  double min = 0.0;
  double max = 1.0;
  double step = 1.0;
  double shape = 1.0;
  double defaultValue = 0.0;
  int displayPrecision = 0;
  char name[kTextSize] = "";
  char label[kTextSize] = "";
  char paramGroup[kTextSize] = ""; // cleared by InitDouble, read nowhere
  bool negateDisplay = false;
  bool canAutomate = true;
  std::vector<DisplayEntry> displayTexts;
};

// Truncates toward zero into the int range; NaN gives 0.
int TruncToInt(double x);

// Bounded copy that always terminates (size > 0); a text too long is cut
// before the UTF-8 character that would not fit. Returns the length copied.
size_t CopyText(char* dst, size_t size, const char* src);
