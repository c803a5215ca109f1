/*
 * A modal file chooser for opening or saving presets, drawn in the editor's dialog frame. The
 * constructor splits the extension list, picks the start folder and the name, then loads the
 * folder. Load lists "..", then the folders, then the matching files, each group sorted by name.
 * Keys, clicks and the two buttons move the selection and edit the field. Accept resolves the
 * field against the folder: a folder opens, an acceptable file sets chosen and finishes the
 * dialog, and anything else leaves a status message. Paint redraws the whole canvas from this
 * state each time.
 */
#include "editor/X11FileDialog.h"

#include <X11/keysym.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <strings.h>

namespace {

constexpr LICE_pixel kFace = LICE_RGBA(236, 236, 236, 255);
constexpr LICE_pixel kPaper = LICE_RGBA(255, 255, 255, 255);
constexpr LICE_pixel kInk = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kBorder = LICE_RGBA(140, 140, 140, 255);
constexpr LICE_pixel kSelected = LICE_RGBA(51, 110, 204, 255);
constexpr LICE_pixel kSelectedInk = LICE_RGBA(255, 255, 255, 255);
constexpr LICE_pixel kFolderInk = LICE_RGBA(30, 60, 140, 255);
constexpr LICE_pixel kStatusInk = LICE_RGBA(160, 40, 20, 255);
constexpr int kRowHeight = 18;
constexpr int kFieldHeight = 24;

// stat follows symbolic links, so a link to a folder counts as a folder; a failed stat counts as
// neither.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LessNoCase(const std::string& a, const std::string& b) {
  // Names that differ only in ASCII case compare equal, so std::sort leaves their order among
  // themselves unspecified.
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// "a/b/../c/" becomes "a/c/"; "." parts go.
std::string Normalize(const std::string& path) {
  // Always yields a path that starts and ends with "/". An empty path gives "/", ".." never climbs
  // above the root ("/../x" gives "/x/"), and a relative "a/b" becomes "/a/b/".
  std::vector<std::string> parts;
  std::istringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = "/";
  for (const std::string& p : parts)
    out += p + "/";
  return out;
}

} // namespace

X11FileDialog::X11FileDialog(X11EditorWindow& owner, bool saving, const std::string& start,
                             const std::string& file, const char* list)
    : X11DialogWindow(owner, saving ? "Save preset" : "Open preset", kWidth, kHeight),
      save(saving) {
  // Extensions are whitespace-separated words. A null or empty list leaves none, and then Matches
  // accepts every file.
  std::istringstream words(list ? list : "");
  std::string word;
  while (words >> word)
    extensions.push_back(word);
  // An absolute `file` supplies the folder, and the field always gets the part after the last
  // slash. "/x/y.p" gives folder "/x/" and field "y.p"; a relative "d/y.p" keeps `start` and gives
  // field "y.p".
  std::string dir = start;
  const size_t slash = file.find_last_of('/');
  if (!file.empty() && file.front() == '/' && slash != std::string::npos)
    dir = file.substr(0, slash + 1);
  field = slash == std::string::npos ? file : file.substr(slash + 1);
  // An empty, relative or non-folder start falls back to the working directory, or to "/" if that
  // cannot be read.
  if (dir.empty() || dir.front() != '/' || !IsFolder(dir)) {
    char cwd[4096];
    dir = getcwd(cwd, sizeof(cwd)) ? std::string(cwd) : std::string("/");
  }
  Load(Normalize(dir));
  // Accept is button 0 and Cancel button 1, both at the bottom right with 8 px between them; OnKey
  // relies on index 1 being Cancel.
  buttons.push_back(
      {saving ? "Save" : "Open", kAccept,
       Rect(kWidth - kMargin - 2 * kButtonWidth - 8, kHeight - kMargin - kButtonHeight,
            kWidth - kMargin - kButtonWidth - 8, kHeight - kMargin)});
  buttons.push_back({"Cancel", kCancelButton,
                     Rect(kWidth - kMargin - kButtonWidth, kHeight - kMargin - kButtonHeight,
                          kWidth - kMargin, kHeight - kMargin)});
}

bool X11FileDialog::Matches(const std::string& name) const {
  if (extensions.empty()) return true;
  // Only the text after the last dot counts, ignoring case: "a.b.fxp" matches "fxp". A name
  // without a dot matches only when no extensions are set.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot + 1);
  for (const std::string& e : extensions)
    if (strcasecmp(e.c_str(), ext.c_str()) == 0) return true;
  return false;
}

void X11FileDialog::Load(const std::string& dir) {
  folder = dir;
  entries.clear();
  selected = -1;
  top = 0;
  if (folder != "/") entries.push_back({"..", true});
  std::vector<Entry> folders, files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // Names starting with a dot are skipped, "." and ".." among them; the ".." above is the only
      // one listed.
      if (name.empty() || name[0] == '.') continue;
      // folder always ends in "/", so the name is appended directly. Folders are listed whatever
      // their extension; other names only when Matches accepts them.
      if (IsFolder(folder + name))
        folders.push_back({name, true});
      else if (Matches(name))
        files.push_back({name, false});
    }
    closedir(d);
  } else {
    // An unreadable folder still lists "..", so the user can go up.
    status = "This folder cannot be read.";
  }
  auto byName = [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  entries.insert(entries.end(), folders.begin(), folders.end());
  entries.insert(entries.end(), files.begin(), files.end());
}

Rect X11FileDialog::ListRect() const {
  const int listTop = kMargin + kRowHeight + 6;
  // From the top: the folder line, 6 px, the list, 8 px, the field, 8 px, the buttons, and the
  // margin.
  const int listBottom = kHeight - kMargin - kButtonHeight - 8 - kFieldHeight - 8;
  return Rect(kMargin, listTop, kWidth - kMargin, listBottom);
}

Rect X11FileDialog::FieldRect() const {
  const int fieldTop = kHeight - kMargin - kButtonHeight - 8 - kFieldHeight;
  return Rect(kMargin, fieldTop, kWidth - kMargin, fieldTop + kFieldHeight);
}

int X11FileDialog::Rows() const {
  // The number of whole rows inside the list's 1-pixel frame, never less than 1.
  return std::max((ListRect().H() - 2) / kRowHeight, 1);
}

void X11FileDialog::Select(int index) {
  if (entries.empty()) return;
  // The index is clamped, so paging past either end stops at the first or last entry; top scrolls
  // only as far as needed to show the selection.
  selected = std::max(0, std::min(index, int(entries.size()) - 1));
  if (selected < top) top = selected;
  if (selected >= top + Rows()) top = selected - Rows() + 1;
  const Entry& e = entries[size_t(selected)];
  // A file fills the field with its name, a folder with its name and "/", and ".." with "../".
  // Enter then opens the folder through Accept.
  if (!e.folder || e.name != "..") field = e.name + (e.folder ? "/" : "");
  if (e.name == "..") field = "../";
  status.clear();
}

void X11FileDialog::Open(int index) {
  if (index < 0 || index >= int(entries.size())) return;
  const Entry& e = entries[size_t(index)];
  // A folder opens and empties the field; a file becomes the field and goes through Accept's
  // checks.
  if (e.folder) {
    Load(Normalize(folder + e.name));
    field.clear();
    return;
  }
  field = e.name;
  Accept();
}

void X11FileDialog::Accept() {
  if (field.empty()) {
    status = "Type a file name or choose one in the list.";
    return;
  }
  // A relative field is joined to the current folder, whose trailing slash is always there. Folder
  // "/p/" and field "../q" give "/p/../q".
  std::string path = field.front() == '/' ? field : folder + field;
  // A field naming an existing folder opens that folder instead of choosing it.
  if (path.front() == '/' && IsFolder(path)) {
    Load(Normalize(path));
    field.clear();
    return;
  }
  const size_t slash = path.find_last_of('/');
  // The folder part is normalised and joined again with the name: "/p/../q/x.fxp" becomes
  // "/q/x.fxp".
  const std::string dir = Normalize(path.substr(0, slash + 1));
  path = dir + path.substr(slash + 1);
  if (!IsFolder(dir)) {
    status = "There is no folder " + dir;
    return;
  }
  // Opening needs an existing regular file. Saving over an existing file needs a second Accept
  // with the same path, and any edit of the field clears confirmPath.
  if (!save) {
    if (!IsFile(path)) {
      status = "There is no file " + path.substr(slash + 1) + " here.";
      return;
    }
  } else if (IsFile(path) && confirmPath != path) {
    confirmPath = path;
    status = "It exists: press Save or Enter again to replace it.";
    return;
  } else if (IsFolder(path)) {
    return;
  }
  chosen = path;
  Finish();
}

void X11FileDialog::OnButton(int id) {
  if (id == kAccept)
    Accept();
  else
    Cancel();
}

void X11FileDialog::OnKey(unsigned long keysym, const std::string& typed, unsigned) {
  switch (keysym) {
  case XK_Return:
  case XK_KP_Enter:
    // Enter acts on the focused button: Cancel when index 1 has the focus, Accept otherwise.
    if (focusedButton == 1)
      Cancel();
    else
      Accept();
    return;
  case XK_Escape:
    Cancel();
    return;
  case XK_Up:
  case XK_KP_Up:
    // With nothing selected (-1), Up and Down both pick the first entry, Page Up clamps to 0 and
    // Page Down lands on row Rows-1.
    Select(selected < 0 ? 0 : selected - 1);
    return;
  case XK_Down:
  case XK_KP_Down:
    Select(selected < 0 ? 0 : selected + 1);
    return;
  case XK_Page_Up:
  case XK_KP_Page_Up:
    Select(selected - Rows());
    return;
  case XK_Page_Down:
  case XK_KP_Page_Down:
    Select(selected + Rows());
    return;
  case XK_BackSpace:
    if (!field.empty()) {
      // Removes one whole UTF-8 character. For "aé", cut steps back over the continuation byte to
      // the lead byte at 1, and resize(1) leaves "a".
      size_t cut = field.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80)
        --cut;
      field.resize(cut);
    }
    confirmPath.clear();
    status.clear();
    return;
  default:
    // Typed text is appended only while the field holds fewer than 1024 bytes. Any change clears
    // the replace confirmation and the status.
    if (!typed.empty() && field.size() < 1024) {
      field += typed;
      confirmPath.clear();
      status.clear();
    }
    return;
  }
}

void X11FileDialog::OnPress(int x, int y, int button, bool doubleClick) {
  const Rect list = ListRect();
  if (button == 4 || button == 5) {
    // The wheel scrolls three rows, clamped so the last page stays full: with 30 entries and 10
    // rows, top stays between 0 and 20.
    const int maxTop = std::max(int(entries.size()) - Rows(), 0);
    top = std::max(0, std::min(top + (button == 4 ? -3 : 3), maxTop));
    return;
  }
  if (button != 1 || !list.Contains(x, y)) return;
  // Rows start 1 pixel below the list's top, as in Paint. A click below the last entry is out of
  // range and does nothing; a double click selects first, then opens.
  const int index = top + (y - list.T - 1) / kRowHeight;
  if (index < 0 || index >= int(entries.size())) return;
  Select(index);
  if (doubleClick) Open(index);
}

void X11FileDialog::Paint() {
  Fill(Rect(0, 0, width, height), kFace);
  Text("Folder: " + folder, Rect(kMargin, kMargin, width - kMargin, kMargin + kRowHeight), kInk);
  const Rect list = ListRect();
  Fill(list, kPaper);
  Frame(list, kBorder);
  const int rows = Rows();
  for (int row = 0; row < rows && top + row < int(entries.size()); ++row) {
    const int index = top + row;
    const Entry& e = entries[size_t(index)];
    const Rect r(list.L + 1, list.T + 1 + row * kRowHeight, list.R - 1,
                 list.T + 1 + (row + 1) * kRowHeight);
    const bool isSelected = index == selected;
    if (isSelected) Fill(r, kSelected);
    const LICE_pixel ink = isSelected ? kSelectedInk : e.folder ? kFolderInk : kInk;
    Text(e.folder ? e.name + "/" : e.name, Rect(r.L + 6, r.T, r.R - 4, r.B), ink);
  }
  if (entries.empty())
    Text("(no folders or preset files here)", Rect(list.L + 6, list.T + 2, list.R, list.T + 20),
         kBorder);
  const Rect f = FieldRect();
  Fill(f, kPaper);
  Frame(f, kSelected);
  // The end of a long field stays visible, with the caret after it.
  std::string shown = field;
  // Drops whole UTF-8 characters from the front until the text fits 12 px inside the field; cut
  // steps past the continuation bytes that follow the first byte.
  while (!shown.empty() && TextWidth(shown) > f.W() - 12) {
    size_t cut = 1;
    while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
      ++cut;
    shown.erase(0, cut);
  }
  Text(shown, Rect(f.L + 4, f.T, f.R - 4, f.B), kInk);
  // The caret is a 1-pixel bar just after the shown text.
  const int caret = f.L + 4 + TextWidth(shown) + 1;
  Fill(Rect(caret, f.T + 4, caret + 1, f.B - 4), kInk);
  // The status line shares the bottom row with the buttons and ends 8 px left of the first one,
  // Accept.
  Text(
      status,
      Rect(kMargin, height - kMargin - kButtonHeight, buttons.front().rect.L - 8, height - kMargin),
      kStatusInk);
  PaintButtons();
}
