#pragma once
// The desktop's own choosers and message boxes, run as child processes while
// the editor keeps painting: zenity, else kdialog (files, colours, messages),
// else xmessage (messages only). Each answers false when no tool is
// installed or the tool could not start, so the editor falls back to its
// built-in dialogs. Web addresses open with xdg-open. Editor thread.
#include "editor/IGraphicsTypes.h"

#include <string>

class X11EditorWindow;

namespace DesktopTools {

// Message box kinds and answers.
enum { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4 };
enum { kIdOk = 1, kIdCancel = 2, kYes = 6, kNo = 7 };

// The full path of `name` found in PATH; empty when it is not there.
std::string FindProgram(const char* name);

// The filter pattern of a space-separated extension list: "gw bgp" gives
// "*.gw;*.bgp".
std::string FilterPattern(const char* extensions);
// `path` with the first extension of the list added when its file name has
// none ("gw" for "gw bgp").
std::string WithDefaultExtension(const std::string& path, const char* extensions);

// A desktop file chooser starting at folder + file. True when a chooser
// answered: `chosen` is the path, or empty when it was cancelled.
bool ChooseFile(X11EditorWindow& window, bool save, const std::string& folder,
                const std::string& file, const char* extensions, std::string& chosen);
// A desktop message box of `type`; true when one answered (in `answer`).
bool ShowMessage(X11EditorWindow& window, const char* text, const char* caption, int type,
                 int& answer);
// A desktop colour chooser; true when a colour was chosen (alpha kept).
bool ChooseColor(X11EditorWindow& window, Color& color, const char* prompt);
// Opens `address` in the default browser (xdg-open, detached); false when
// xdg-open is missing or could not start.
bool OpenAddress(const char* address);

} // namespace DesktopTools
