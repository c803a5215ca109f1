/*
 * Builds the message box. The height comes from a rough wrap, the text is rewrapped with the real
 * font, and the buttons of the chosen kind sit right-aligned at the bottom. Each path ends with
 * `answer` set.
 */
#include "editor/X11MessageBox.h"

#include "editor/DesktopTools.h"
#include "editor/IGraphics.h"
#include "editor/LiceDraw.h"
#include "editor/LiceFont.h"

#include <X11/keysym.h>

#include <algorithm>
#include <sstream>

namespace {

constexpr LICE_pixel kFace = LICE_RGBA(236, 236, 236, 255);
constexpr LICE_pixel kInk = LICE_RGBA(0, 0, 0, 255);
constexpr int kLineHeight = 18;

// Words of `text` in lines no wider than `width` pixels by `measure`.
template <typename Measure>
std::vector<std::string> Wrap(const std::string& text, int width, Measure measure) {
  // Each line of `text` wraps on its own, so a blank line gives an empty line; a word wider than
  // `width` is never split and stands alone.
  std::vector<std::string> out;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && measure(candidate) > width) {
        out.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    out.push_back(line);
  }
  // Empty text still yields one empty line to size the box for.
  if (out.empty()) out.push_back(std::string());
  return out;
}

} // namespace

int X11MessageBox::HeightFor(int n) {
  return kMargin * 3 + n * kLineHeight + kButtonHeight;
}

// The height goes to the base before the object exists, so it is estimated at 7 pixels per
// character and capped at 20 lines.
X11MessageBox::X11MessageBox(X11EditorWindow& owner, const char* text, const char* caption,
                             int type)
    : X11DialogWindow(
          owner, caption, kWidth,
          HeightFor(std::min(int(Wrap(text ? text : "", kWidth - 2 * kMargin,
                                      [](const std::string& s) { return int(s.size()) * 7; })
                                     .size()),
                             20))) {
  // With the real widths the line count can differ from the estimate; Paint drops lines that do
  // not fit.
  lines = Wrap(text ? text : "", kWidth - 2 * kMargin,
               [this](const std::string& s) { return TextWidth(s); });
  using namespace DesktopTools;
  std::vector<std::pair<const char*, int>> kinds;
  switch (type) {
  case kOkCancel:
    kinds = {{"OK", kIdOk}, {"Cancel", kIdCancel}};
    escapeAnswer = kIdCancel;
    break;
  case kYesNoCancel:
    kinds = {{"Yes", kYes}, {"No", kNo}, {"Cancel", kIdCancel}};
    escapeAnswer = kIdCancel;
    break;
  case kYesNo:
    kinds = {{"Yes", kYes}, {"No", kNo}};
    escapeAnswer = kNo;
    break;
  default:
    kinds = {{"OK", kIdOk}};
    escapeAnswer = kIdOk;
    break;
  }
  // Until a button is pressed the answer is the Escape one.
  answer = escapeAnswer;
  // With 8-pixel gaps this start puts the last button's right edge at width - kMargin; two buttons
  // start at width - kMargin - 2 * kButtonWidth - 8.
  int x = width - kMargin - int(kinds.size()) * (kButtonWidth + 8) + 8;
  for (const auto& k : kinds) {
    buttons.push_back(
        {k.first, k.second,
         Rect(x, height - kMargin - kButtonHeight, x + kButtonWidth, height - kMargin)});
    x += kButtonWidth + 8;
  }
}

void X11MessageBox::Paint() {
  Fill(Rect(0, 0, width, height), kFace);
  int y = kMargin;
  for (const std::string& line : lines) {
    // Stops before a line would reach into the bottom margin and button row.
    if (y + kLineHeight > height - 2 * kMargin - kButtonHeight + kMargin) break;
    Text(line, Rect(kMargin, y, width - kMargin, y + kLineHeight), kInk);
    y += kLineHeight;
  }
  PaintButtons();
}

void X11MessageBox::OnKey(unsigned long keysym, const std::string&, unsigned) {
  switch (keysym) {
  case XK_Return:
  case XK_KP_Enter:
  case XK_space:
    OnButton(buttons[size_t(focusedButton)].id);
    break;
  case XK_Escape:
    Cancel();
    break;
  case XK_Left:
    if (focusedButton > 0) --focusedButton;
    break;
  case XK_Right:
    if (focusedButton + 1 < int(buttons.size())) ++focusedButton;
    break;
  default:
    break;
  }
}

void X11MessageBox::OnButton(int id) {
  answer = id;
  Finish();
}

// Closing or cancelling answers like Escape: Cancel, or No for Yes/No.
void X11MessageBox::OnCancelled() {
  answer = escapeAnswer;
}
