/*
 * Builds the command lines for zenity, kdialog or xmessage and runs them as ChildProcess clients
 * through the window's modal loop. It then turns their stdout text and exit status into the
 * editor's answers. Each public call first probes PATH with FindProgram to pick a tool in a fixed
 * order of preference. When none is found, it returns false before starting anything. Extensions,
 * FilterPattern and TrimLine shape the text that goes in and comes out.
 */
#include "editor/DesktopTools.h"

#include "editor/ChildProcess.h"
#include "editor/X11EditorWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace DesktopTools {

namespace {

// Splits on whitespace; a null list gives no extensions, so FilterPattern then returns an empty
// pattern.
std::vector<std::string> Extensions(const char* list) {
  std::vector<std::string> out;
  std::istringstream words(list ? list : "");
  std::string word;
  while (words >> word)
    out.push_back(word);
  return out;
}

// Drops trailing line breaks, then cuts at the first remaining one, so only the first line of the
// tool's output counts.
std::string TrimLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
    s.pop_back();
  const size_t newline = s.find('\n');
  if (newline != std::string::npos) s.resize(newline);
  return s;
}

// Runs a tool while the editor keeps painting; false when it did not start.
bool Run(X11EditorWindow& window, const std::vector<std::string>& argv, ChildProcess*& out,
         std::unique_ptr<ChildProcess>& holder) {
  // out is set only after RunModal returns; holder owns the child so its output and exit status
  // stay readable in the caller.
  holder = std::make_unique<ChildProcess>(argv);
  if (!holder->Started()) return false;
  window.RunModal(*holder);
  out = holder.get();
  return true;
}

std::string WindowIdText(unsigned long id) {
  return std::to_string(id);
}

} // namespace

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (!name || !name[0] || !path) return std::string();
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries are skipped; a match must be a regular file this process may execute.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

std::string FilterPattern(const char* extensions) {
  std::string pattern;
  for (const std::string& e : Extensions(extensions)) {
    if (!pattern.empty()) pattern += ';';
    pattern += "*." + e;
  }
  return pattern;
}

std::string WithDefaultExtension(const std::string& path, const char* extensions) {
  const std::vector<std::string> list = Extensions(extensions);
  // Only the part after the last slash is checked: "dir.v2/preset" with "gw bgp" gives
  // "dir.v2/preset.gw", while "preset.txt" or a path ending in a slash stays as it is.
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (list.empty() || name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + list.front();
}

bool ChooseFile(X11EditorWindow& window, bool save, const std::string& folder,
                const std::string& file, const char* extensions, std::string& chosen) {
  chosen.clear();
  std::string start = folder;
  if (!start.empty() && start.back() != '/') start += '/';
  // A file text that is a full path wins over the folder.
  const std::string name = file.empty() ? std::string() : file.substr(file.find_last_of('/') + 1);
  // When file has no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole text is
  // the name: folder /home/u with file b.gw starts at /home/u/b.gw.
  start += name;
  const std::string pattern = FilterPattern(extensions);
  std::string spaced;
  // "gw bgp" gives "*.gw *.bgp", the space-separated form used next to the semicolon pattern from
  // FilterPattern.
  for (const std::string& e : Extensions(extensions))
    spaced += (spaced.empty() ? "*." : " *.") + e;
  const char* title = save ? "Save preset" : "Open preset";
  std::vector<std::string> argv;
  if (!FindProgram("zenity").empty()) {
    argv = {"zenity",
            "--file-selection",
            std::string("--title=") + title,
            "--filename=" + start,
            "--file-filter=" + pattern + " | " + spaced,
            "--file-filter=All files | *"};
    if (save) {
      argv.push_back("--save");
      argv.push_back("--confirm-overwrite");
    }
  } else if (!FindProgram("kdialog").empty()) {
    argv = {"kdialog", "--title", title};
    if (window.HostTopLevel()) {
      argv.push_back("--attach");
      argv.push_back(WindowIdText(window.HostTopLevel()));
    }
    argv.push_back(save ? "--getsavefilename" : "--getopenfilename");
    argv.push_back(start);
    argv.push_back(spaced + "|" + pattern);
  } else {
    return false;
  }
  std::unique_ptr<ChildProcess> holder;
  ChildProcess* tool = nullptr;
  if (!Run(window, argv, tool, holder)) return false;
  // A path on stdout is the answer; nothing means cancelled.
  chosen = TrimLine(tool->Output());
  // A positive exit status (the tools' cancel) or a relative path counts as no choice, yet the
  // call still returns true because a chooser answered; -1, an unknown status, keeps the output.
  if (tool->ExitCode() > 0) chosen.clear();
  if (!chosen.empty() && chosen.front() != '/') chosen.clear();
  return true;
}

bool ShowMessage(X11EditorWindow& window, const char* text, const char* caption, int type,
                 int& answer) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "";
  std::vector<std::string> argv;
  enum class Tool { kZenity, kKdialog, kXmessage } tool;
  const bool question = type == kOkCancel || type == kYesNo;
  // zenity's question box has only two buttons, so yes/no/cancel goes to kdialog or xmessage.
  if (!FindProgram("zenity").empty() && type != kYesNoCancel) {
    tool = Tool::kZenity;
    argv = {"zenity", question ? "--question" : "--info", "--no-markup", "--title=" + title,
            "--text=" + body};
    if (type == kOkCancel) {
      argv.push_back("--ok-label=OK");
      argv.push_back("--cancel-label=Cancel");
    }
  } else if (!FindProgram("kdialog").empty()) {
    tool = Tool::kKdialog;
    argv = {"kdialog", "--title", title};
    if (type == kYesNoCancel)
      argv.insert(argv.end(), {"--yesnocancel", body});
    else if (question)
      argv.insert(argv.end(), {"--yesno", body});
    else
      argv.insert(argv.end(), {"--msgbox", body});
    if (type == kOkCancel) argv.insert(argv.end(), {"--yes-label", "OK", "--no-label", "Cancel"});
  } else if (!FindProgram("xmessage").empty()) {
    tool = Tool::kXmessage;
    const char* buttons = type == kOkCancel      ? "OK:1,Cancel:2"
                          : type == kYesNo       ? "Yes:6,No:7"
                          : type == kYesNoCancel ? "Yes:6,No:7,Cancel:2"
                                                 : "OK:1";
    // xmessage exits with the number after the colon of the pressed button, and -default names the
    // first button's label: for "OK:1,Cancel:2" that is OK.
    argv = {"xmessage", "-center",
            "-title",   title,
            "-buttons", buttons,
            "-default", std::string(buttons).substr(0, std::string(buttons).find(':')),
            body};
  } else {
    return false;
  }
  std::unique_ptr<ChildProcess> holder;
  ChildProcess* child = nullptr;
  if (!Run(window, argv, child, holder)) return false;
  const int code = child->ExitCode();
  // The answers for the two main buttons of this type: kYesNo maps to 6 and 7, kOkCancel to 1 and
  // 2.
  const int no = type == kYesNo ? kNo : kIdCancel;
  const int yes = type == kOkCancel || type == kOk ? kIdOk : kYes;
  switch (tool) {
  case Tool::kZenity:
    answer = code == 0 ? yes : (type == kOk ? kIdOk : no);
    break;
  case Tool::kKdialog:
    // kdialog exits 0, 1 and 2 for the first, second and third buttons; in yes/no/cancel 1 is No,
    // and any other status, -1 included, becomes Cancel.
    answer = code == 0 ? yes : code == 1 ? (type == kYesNoCancel ? kNo : no) : kIdCancel;
    if (type == kOk) answer = kIdOk;
    break;
  case Tool::kXmessage:
    // Button values pass through; any other status, such as -1, falls back to the type's no
    // answer.
    answer = (code == kIdOk || code == kIdCancel || code == kYes || code == kNo) ? code : no;
    if (type == kOk) answer = kIdOk;
    break;
  }
  return true;
}

bool ChooseColor(X11EditorWindow& window, Color& color, const char* prompt) {
  char current[16];
  // Only the low 8 bits of each channel go into the #rrggbb start colour.
  std::snprintf(current, sizeof(current), "#%02x%02x%02x", unsigned(color.R) & 0xFF,
                unsigned(color.G) & 0xFF, unsigned(color.B) & 0xFF);
  const std::string title = prompt ? prompt : "";
  std::vector<std::string> argv;
  if (!FindProgram("zenity").empty())
    argv = {"zenity", "--color-selection", "--title=" + title, std::string("--color=") + current};
  else if (!FindProgram("kdialog").empty())
    argv = {"kdialog", "--title", title, "--getcolor", "--default", current};
  else
    return false;
  std::unique_ptr<ChildProcess> holder;
  ChildProcess* tool = nullptr;
  if (!Run(window, argv, tool, holder)) return false;
  const std::string answer = TrimLine(tool->Output());
  unsigned r = 0, g = 0, b = 0;
  // Accepts rgb(r,g,b), the first three channels of rgba(...), or a seven-character #rrggbb; an
  // empty or other answer, as after cancelling, returns false with color unchanged.
  if (std::sscanf(answer.c_str(), "rgb(%u,%u,%u)", &r, &g, &b) == 3 ||
      std::sscanf(answer.c_str(), "rgba(%u,%u,%u", &r, &g, &b) == 3 ||
      (answer.size() == 7 && std::sscanf(answer.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)) {
    color.R = int(r & 0xFF);
    color.G = int(g & 0xFF);
    color.B = int(b & 0xFF);
    return true;
  }
  return false;
}

bool OpenAddress(const char* address) {
  if (!address || !address[0] || FindProgram("xdg-open").empty()) return false;
  // The shell starts xdg-open in the background and ends at once, so no
  // child is left behind to reap; the address travels as an argument.
  ChildProcess shell(
      {"/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 </dev/null &", "sh", address});
  if (!shell.Wait()) return false;
  // 0 means the shell started xdg-open; -1, a status that could not be known, is also taken as
  // success.
  return shell.ExitCode() <= 0;
}

} // namespace DesktopTools
