#pragma once
// The built-in message box: the caption as title, the text wrapped to the
// box, and the buttons of its kind (OK; OK, Cancel; Yes, No, Cancel; Yes, No).
// Enter presses the focused button (the first at the start), Escape answers
// Cancel (No for Yes/No); closing the window counts as Escape. Editor thread.
#include "editor/X11DialogWindow.h"

class X11MessageBox : public X11DialogWindow {
public:
  static constexpr int kWidth = 420;

  X11MessageBox(X11EditorWindow& editor, const char* text, const char* caption, int type);
  // The answer: 1 OK, 2 Cancel, 6 Yes, 7 No.
  int Answer() const { return answer; }

protected:
  void Paint() override;
  void OnKey(unsigned long keysym, const std::string& typed, unsigned state) override;
  void OnButton(int id) override;
  void OnCancelled() override;

private:
  static int HeightFor(int lines);
  std::vector<std::string> lines;
  int escapeAnswer;
  int answer;
};
