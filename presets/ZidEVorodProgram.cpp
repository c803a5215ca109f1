#include "presets/ZidEVorodProgram.h"

#include "effects/Distortion.h"
#include "effects/FilterUnit.h"
#include "frame/NumberText.h"
#include "synth/ParamIds.h"
#include "synth/WaveformProvider.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using namespace Grindwerk;

namespace {

const char* const kKeys[ZidEVorodProgram::kNumValues] = {
    "Osc1OnOff",
    "OscWaveform1",
    "OscFreq1",
    "OscVolume1",
    "OscSat1",
    "OscPan1",
    "OscPitch1",
    "OscFilterType1",
    "OscFilterCutoff1",
    "OscFilterResonance1",
    "OscInvertWaveform1",
    "OscModFrequency1",
    "OscRingModAmount1",
    "OscFreqModAmount1",
    "OscFiltModAmount1",
    "Osc2OnOff",
    "OscWaveform2",
    "OscFreq2",
    "OscVolume2",
    "OscSat2",
    "OscPan2",
    "OscPitch2",
    "OscFilterType2",
    "OscFilterCutoff2",
    "OscFilterResonance2",
    "OscInvertWaveform2",
    "OscModFrequency2",
    "OscRingModAmount2",
    "OscFreqModAmount2",
    "OscFiltModAmount2",
    "Osc3OnOff",
    "OscWaveform3",
    "OscFreq3",
    "OscVolume3",
    "OscSat3",
    "OscPan3",
    "OscPitch3",
    "OscFilterType3",
    "OscFilterCutoff3",
    "OscFilterResonance3",
    "OscInvertWaveform3",
    "OscModFrequency3",
    "OscRingModAmount3",
    "OscFreqModAmount3",
    "OscFiltModAmount3",
    "EnvAttack",
    "EnvDecay",
    "EnvSustain",
    "EnvRelease",
    "EnvDuration",
    "FilterAttack",
    "FilterDecay",
    "FilterSustain",
    "FilterRelease",
    "FilterDuration",
    "Osc1InvertFilEnv",
    "Osc2InvertFilEnv",
    "Osc3InvertFilEnv",
    "BassLayerAmount",
    "BassLayerSolo",
    "BassLayerToFilter",
    "BassLayerClick",
    "GlobalTranspose",
    "KickTransposeMode",
    "PitchOnOff",
    "PitchAmount",
    "PitchDuration",
    "PitchPower",
    "PitchDown",
    "UnisonVoices",
    "UnisonDetune",
    "FmAmount",
    "BassAmount",
    "MidAmount",
    "HighAmount",
    "DumpExpand",
    "DistortionOnOff",
    "Distortion",
    "DistortionType",
    "DistortionLoudness",
    "DistortionInterpMode",
    "Quantization",
    "SampleRate",
    "Gate",
    "FilterOnOff",
    "FilterInputDrive",
    "FilterType",
    "FilterCutoff",
    "FilterResonance",
    "FilterMode1",
    "FilterMode2",
    "FilterTransition",
    "ModulationOnOff",
    "RingModulationAmount",
    "RingModulationFrequency",
    "RingModulationWaveForm",
    "PhaserDepth",
    "PhaserFeedback",
    "PhaserRate",
    "BypassFX",
    "LimitOutput",
    "Pan",
    "Saturation",
    "DryWet",
    "Volume",
};

constexpr double kWaveformSteps = WaveformProvider::kWaveformCount - 1; // 35
constexpr double kCurveSteps = Distortion::kCurveCount - 1;             // 34
constexpr double kModeSteps = FilterUnit::kChoices - 1;                 // 3

bool IsWaveformIndex(int n) {
  return n == kOsc1Waveform || n == kOsc2Waveform || n == kOsc3Waveform;
}

} // namespace

// clang-format off
const double ZidEVorodProgram::kRecordDefaults[kNumValues] = {
    // Oscillator 1
    1, 0, 0.5, 0.3, 0, 0.5, 0.5, 0, 1, 0, 0, 0.05, 0, 0, 0,
    // Oscillator 2
    1, 0, 0.55, 0.3, 0, 0.5, 0.5, 0, 1, 0, 0, 0.05, 0, 0, 0,
    // Oscillator 3
    1, 0, 0.45, 0.3, 0, 0.5, 0.5, 0, 1, 0, 0, 0.05, 0, 0, 0,
    // Volume envelope, filter envelope
    0.05, 0.5, 0.25, 0.1, 0.2,
    0.05, 0.5, 0.25, 0.1, 0.2,
    // Filter envelope inversion per oscillator
    0, 0, 0,
    // Bass layer
    0, 0, 0, 0,
    // Transpose, kick mode
    0.5, 0,
    // Pitch envelope
    1, 0.4, 0.15, 0.7, 0,
    // Unison, FM
    0, 0, 0,
    // Equalizer, dump/expand
    0.5, 0.5, 0.5, 0.5,
    // Distortion
    1, 0, 0, 0, 0, 0, 1, 0,
    // Filter unit
    1, 0, 0, 1, 0, 0, 0, 1,
    // Modulation effects
    0, 0, 0, 0, 0, 0.25, 0.5,
    // Output
    0, 0, 0.5, 0, 1, 0.5,
};
// clang-format on

namespace PresetText {

std::string FormatG(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  // Same digits as printf's "%g" in the C locale, whatever the process locale.
  const auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

} // namespace PresetText

ZidEVorodProgram::ZidEVorodProgram() : name(kDefaultName) {
  for (int i = 0; i < kNumValues; ++i) {
    values[i] = kRecordDefaults[i];
    keys.emplace(i, kKeys[i]);
  }
}

double ZidEVorodProgram::Value(int index) const {
  return (index >= 0 && index < kNumValues) ? values[index] : 0.0;
}

void ZidEVorodProgram::SetValue(int index, double v) {
  if (index < 0 || index >= kNumValues) return;
  if (std::isnan(v)) v = 0.0; // "nan" in a file is no number
  values[index] = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

std::string ZidEVorodProgram::KeyFor(int index) const {
  const auto it = keys.find(index);
  return it == keys.end() ? std::string() : it->second;
}

std::string ZidEVorodProgram::ToText() const {
  std::string text;
  text.reserve(4096);
  // A line break inside the name would split the name line and shift every
  // following line onto the wrong key; it is written as a space.
  std::string safeName = name;
  for (char& c : safeName)
    if (c == '\n' || c == '\r') c = ' ';
  text += "Name = " + safeName + ";\n";
  for (int n = 0; n < kNumValues; ++n) {
    const double v = Value(n);
    text += KeyFor(n);
    text += " = ";
    if (IsWaveformIndex(n))
      text += WaveformProvider::WaveformName(v);
    else if (n == kDistoType)
      text += Distortion::CurveName(v);
    else if (n == kFilterMode1)
      text += FilterUnit::ModeOneName(v);
    else if (n == kFilterMode2)
      text += FilterUnit::ModeTwoName(v);
    else
      text += PresetText::FormatG(v);
    text += ";\n";
  }
  return text;
}

bool ZidEVorodProgram::WriteToFile(const char* path) const {
  if (!path) return false;
  const std::string text = ToText();
  std::FILE* f = std::fopen(path, "w");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

void ZidEVorodProgram::ApplyLine(int n, const std::string& line) {
  const std::string key = n < 0 ? std::string("Name") : KeyFor(n);
  if (key.empty() || line.find(key) == std::string::npos) return;
  const size_t equals = line.find('=');
  const size_t semicolon = line.find(';');
  if (equals == std::string::npos || semicolon == std::string::npos) return;
  // The writer puts one space after "="; the value starts two characters on.
  if (semicolon <= equals + 2) return;
  const std::string text = line.substr(equals + 2, semicolon - (equals + 2));

  if (n < 0) {
    name = text.size() > kMaxNameLength ? text.substr(0, kMaxNameLength) : text;
  } else if (IsWaveformIndex(n)) {
    values[n] = WaveformProvider::WaveformIndexFromName(text.c_str()) / kWaveformSteps;
  } else if (n == kDistoType) {
    values[n] = Distortion::CurveIndex(text) / kCurveSteps;
  } else if (n == kFilterMode1) {
    values[n] = double(float(FilterUnit::ModeOneIndex(text) / kModeSteps));
  } else if (n == kFilterMode2) {
    values[n] = double(float(FilterUnit::ModeTwoIndex(text) / kModeSteps));
  } else {
    // atof in the C locale: leading number, 0 when there is none.
    const double v = NumberText::Parse(text.c_str());
    SetValue(n, double(float(v)));
  }
}

bool ZidEVorodProgram::ReadFromFile(const char* path) {
  if (!path) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  struct stat info {};
  if (::fstat(fileno(f), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(f);
    return false;
  }
  // Lines end at "\n" (a "\r" before it falls after the ";" and is never
  // part of a value). A line longer than kMaxLineLength characters is taken
  // in pieces, each counting as one line. Lines after the last key carry
  // nothing, so reading stops there.
  std::string line;
  line.reserve(kMaxLineLength);
  int n = -1;
  bool more = true;
  while (more && n < kNumValues) {
    line.clear();
    bool gotAny = false;
    for (;;) {
      const int c = std::fgetc(f);
      if (c == EOF) {
        more = false;
        break;
      }
      gotAny = true;
      if (c == '\n') break;
      line.push_back(char(c));
      if (line.size() == kMaxLineLength) {
        // A full piece: a "\n" right after it still belongs to this line.
        const int next = std::fgetc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
        break;
      }
    }
    if (!gotAny) break;
    // The line is a C text: it ends at a NUL byte.
    line.resize(std::strlen(line.c_str()));
    ApplyLine(n, line);
    ++n;
  }
  std::fclose(f);
  return true;
}
