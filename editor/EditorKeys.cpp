/*
 * Maps characters and host virtual keys to EditorKeys codes by arithmetic on the enum's base
 * values: '7' gives 5 + 7 = 12 and 'c' gives 15 + 2 = 17.
 */
#include "editor/EditorKeys.h"

#include "frame/VstAbi.h"

namespace EditorKeys {

int ForCharacter(int c) {
  if (c == ' ') return kSpace;
  if (c >= '0' && c <= '9') return kDigit0 + (c - '0');
  if (c >= 'A' && c <= 'Z') return kLetterA + (c - 'A');
  if (c >= 'a' && c <= 'z') return kLetterA + (c - 'a');
  return kNone;
}

int ForHostKey(int character, int virtualKey) {
  switch (virtualKey) {
  case vst::VKEY_SPACE:
    return kSpace;
  case vst::VKEY_UP:
    return kUp;
  case vst::VKEY_DOWN:
    return kDown;
  case vst::VKEY_LEFT:
    return kLeft;
  case vst::VKEY_RIGHT:
    return kRight;
  // No virtual key, so the character decides.
  case 0:
    return ForCharacter(character);
  default:
    return kNone; // another named key (F-keys, Enter, Escape ...)
  }
}

} // namespace EditorKeys
