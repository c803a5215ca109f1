#pragma once
// The loaded plug-in's parameters as people name and write them: display
// names and preset-file keys in any letter case; values as choice names,
// "On"/"Off" for switches or physical quantities with their units, read and
// written through the instrument's parameter registry (instrument/). The
// registry speaks for the plug-in only when the plug-in reports the
// registry's names in the registry's order; otherwise names are matched as
// the plug-in reports them and values are plain 0..1 numbers. Main thread;
// allocates.
#include "host/Plugin.h"

#include <string>
#include <vector>

namespace thudhost {

class ParameterTexts {
public:
  // Asks the plug-in for its parameter names (opcode 8).
  explicit ParameterTexts(Plugin& plugin);

  // True when the registry describes the plug-in's parameters.
  bool Registered() const { return registered; }
  int32_t Count() const { return int32_t(names.size()); }
  const std::string& Name(int32_t index) const { return names[size_t(index)]; }

  // The index for a display name or, with the registry, a preset-file key;
  // letter case ignored, an exact name first. Throws HostError naming close
  // matches when there is none, and the candidates when the name is ambiguous.
  int32_t Find(const std::string& name) const;

  // What value v (0..1) means: "22040.0 Hz", "Sawtooth", "On" or "Off" for a
  // switch at 1 or 0; "" for a plain value or without the registry.
  std::string Reading(int32_t index, double v) const;
  // True when Reading gives a physical quantity with its unit.
  bool HasUnit(int32_t index) const;

  // The 0..1 value of a value text: a number 0..1, a choice name (letter case
  // ignored), "On" or "Off" for a switch, or a quantity with a unit the
  // parameter has ("120Hz", "250 ms", "-6dB", "+0.5st"). A quantity outside
  // the parameter's range is refused, unless its written digits round to an
  // end ("22040Hz" reaches 22040.0 Hz). Throws HostError "value of 'NAME' ..."
  // for anything else.
  double ReadValue(int32_t index, const std::string& text) const;

private:
  double ReadChoice(int32_t index, const std::string& text) const;
  double ReadQuantity(int32_t index, const std::string& text) const;
  // The quantity text lies within the parameter's range (see ReadValue).
  bool Reaches(int32_t index, const std::string& text, double value) const;

  std::vector<std::string> names;
  bool registered = false;
};

} // namespace thudhost
