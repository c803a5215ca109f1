#pragma once
// Parameter values as people write them: "1234.5Hz", "0.250s", "-6.0dB",
// "50.0%", "+2.00st", "Sawtooth", or the plain value "0.350" where a parameter
// has no physical quantity. Independent of the process locale; any thread;
// allocates (not for the audio thread).
#include <string>
#include <string_view>

// The text of value v (0..1) of parameter `index`; "" for an unknown index.
std::string PhysicalText(int index, double v);

// Reads a text of parameter `index` into its 0..1 value (clamped): a choice
// name, or a number with an optional unit: the parameter's own ("Hz", "s",
// "dB", "%", "st", "bit", any case) or a scaled one ("kHz", "ms"); no unit
// means the parameter's own. A plain parameter takes a bare number.
// "-inf dB" and "-oodB" are silence. False, and `value` untouched, for an
// unknown index, an unreadable text or a unit the parameter does not have.
bool ParsePhysical(int index, std::string_view text, double* value);
