#pragma once
// The built-in file chooser, used when no desktop chooser is installed: the
// folder on top, its sub-folders and the files matching the extension list
// below (".." goes up), and a path field at the bottom. Typing edits the
// field; Up, Down, Page Up/Down, Home and End move in the list (the chosen
// name goes into the field); Enter opens a folder or takes the file (an
// existing one for opening; saving over an existing file asks for a second
// Enter); Escape or the window's close button cancels. A click chooses a
// list entry, a double click opens it, the wheel scrolls. Editor thread.
#include "editor/X11DialogWindow.h"

class X11FileDialog : public X11DialogWindow {
public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 420;
  enum { kAccept = 1, kCancelButton = 2 };

  // `folder` (ends with '/') and `file` (a name or a path) give the start.
  X11FileDialog(X11EditorWindow& editor, bool save, const std::string& folder,
                const std::string& file, const char* extensions);
  // The full path chosen; empty when cancelled.
  const std::string& Chosen() const { return chosen; }

protected:
  void Paint() override;
  void OnKey(unsigned long keysym, const std::string& typed, unsigned state) override;
  void OnButton(int id) override;
  void OnPress(int x, int y, int button, bool doubleClick) override;
  void OnCancelled() override { chosen.clear(); }

private:
  struct Entry {
    std::string name;
    bool folder;
  };
  void Load(const std::string& folder);
  void Select(int index);
  void Accept();
  void Open(int index);
  int Rows() const;
  Rect ListRect() const;
  Rect FieldRect() const;
  bool Matches(const std::string& name) const;

  bool save;
  std::vector<std::string> extensions;
  std::string folder; // current folder, ends with '/'
  std::vector<Entry> entries;
  int selected = -1;
  int top = 0; // first list row shown
  std::string field;
  std::string status;
  std::string confirmPath; // saving over this path was asked once
  std::string chosen;
};
