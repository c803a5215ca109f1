#pragma once
// The key codes the surface's OnKey takes, and how a key the host passes on
// (its character and VST virtual key code) maps to them. Pure functions, any
// thread.
namespace EditorKeys {

// Space 0, the arrows up, down, left, right 1 to 4, the digits 0 to 9 as 5 to
// 14 and the letters A to Z (either case) as 15 to 40.
enum Code {
  kSpace = 0,
  kUp = 1,
  kDown = 2,
  kLeft = 3,
  kRight = 4,
  kDigit0 = 5,
  kLetterA = 15,
  kLetterZ = 40,
  kNone = -1,
};

// The code of a character ('0'..'9', 'A'..'Z', 'a'..'z', ' '); kNone otherwise.
int ForCharacter(int character);
// The code of a key from the host: the virtual key decides for space and the
// arrows, the character for the rest; kNone for a key outside the table.
int ForHostKey(int character, int virtualKey);

} // namespace EditorKeys
