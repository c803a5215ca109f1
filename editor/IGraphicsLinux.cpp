/*
 * Implements the Linux editor surface without any window, so its platform services give fixed
 * answers: presenting succeeds, dialogs and menus report nothing chosen, and opening a window
 * fails. Folders come from /proc/self/exe, from dladdr on a function in this module, and from
 * HOME. LoadImageResource checks the file name, gets the PNG bytes through the overridable
 * FindImage, and decodes them with LICE_PngImage::Create. When a step fails it returns a solid
 * placeholder bitmap instead. LogImageFailure writes only the first failure of each resource
 * number, using a mutex-guarded set shared by every surface and thread.
 */
#include "editor/IGraphicsLinux.h"

#include "editor/LiceDraw.h"
#include "editor/LicePngImage.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <strings.h>

namespace {

// Writes one line per resource number for the whole process.
void LogImageFailure(int number, const char* fileName, const char* what) {
  // These function-local statics are shared by all threads and surfaces. The mutex guards the set,
  // so concurrent image loads still log each number at most once.
  static std::mutex lock;
  static std::set<int> logged;
  std::lock_guard<std::mutex> guard(lock);
  // insert reports false when the number is already in the set, so any later failure for that
  // number stays silent. For example, a "cannot be decoded" after an earlier "is not a readable
  // PNG" for the same number prints nothing.
  if (!logged.insert(number).second) return;
  std::fprintf(stderr, "Thudmaker editor: image %d (%s) %s; a placeholder is drawn instead\n",
               number, fileName ? fileName : "?", what);
}

bool EndsWithPng(const char* fileName) {
  if (!fileName) return false;
  // strrchr finds the last dot, so "knob.PNG" passes (strcasecmp ignores case) while
  // "knob.png.bak" and "knob" fail.
  const char* dot = std::strrchr(fileName, '.');
  return dot && strcasecmp(dot + 1, "png") == 0;
}

std::string FolderOf(const std::string& path) {
  // The result keeps the trailing slash, so "/usr/bin/app" gives "/usr/bin/". A path with no slash
  // gives an empty folder.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

LICE_IBitmap* Placeholder(int width, int height) {
  // If either dimension is not positive, both fall back to the default square. For example, (0,
  // 40) becomes 32 by 32.
  if (width <= 0 || height <= 0) width = height = IGraphicsLinux::kPlaceholderSize;
  // The bitmap goes to the caller of LoadImageResource, just as a decoded image would.
  auto* bm = new LICE_MemBitmap(width, height);
  LICE_Clear(bm, IGraphicsLinux::kPlaceholderColor);
  return bm;
}

} // namespace

// There is no window to copy pixels to, so presenting always reports success.
bool IGraphicsLinux::PresentRect(const Rect&) {
  return true;
}

int IGraphicsLinux::ShowMessage(const char*, const char*, int) {
  // Every message box reads as dismissed with the cancel button.
  return kMessageCancelled;
}

IPopupMenu* IGraphicsLinux::ShowPopupMenu(IPopupMenu*, const Rect&) {
  return nullptr;
}

void IGraphicsLinux::OpenTextEntry(IControl*, const TextStyle&, const Rect&, const char*, IParam*) {
}

void IGraphicsLinux::GetHostFolder(std::string& folder) {
  char path[4096];
  // readlink does not add a terminator, so the string is built from the returned length n. On
  // failure n is -1 and the folder stays empty.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  folder = n > 0 ? FolderOf(std::string(path, size_t(n))) : std::string();
}

void IGraphicsLinux::GetModuleFolder(std::string& folder) {
  Dl_info info{};
  // Looking up the address of a function compiled into this file resolves the shared object that
  // holds this code, not the host executable.
  if (dladdr(reinterpret_cast<void*>(&EndsWithPng), &info) && info.dli_fname)
    folder = FolderOf(info.dli_fname);
  else
    folder.clear();
}

void IGraphicsLinux::GetUserFolder(std::string& folder) {
  const char* home = std::getenv("HOME");
  folder = home ? home : "";
  // The trailing slash lets callers append a file name directly. An unset HOME leaves the folder
  // empty, without a slash.
  if (!folder.empty() && folder.back() != '/') folder += '/';
}

void IGraphicsLinux::ChooseFile(std::string&, int, std::string&, const char*) {}

bool IGraphicsLinux::ChooseColor(Color&, const char*) {
  return false;
}

bool IGraphicsLinux::OpenWebAddress(const char*, const char*, const char*, const char*) {
  return false;
}

bool IGraphicsLinux::OpenWindow(void*) {
  return false;
}

bool IGraphicsLinux::FindImage(int number, EmbeddedImage& image) {
  // The entry is copied out so that a derived FindImage can supply bytes from elsewhere through
  // the same out-parameter.
  const EmbeddedImage* e = FindEmbeddedImage(number);
  if (!e) return false;
  image = *e;
  return true;
}

LICE_IBitmap* IGraphicsLinux::LoadImageResource(int number, const char* fileName) {
  // A name that is not a PNG gets no bitmap at all, not even a placeholder.
  if (!EndsWithPng(fileName)) {
    LogImageFailure(number, fileName, "is not a PNG file name");
    return nullptr;
  }
  EmbeddedImage image{};
  if (!FindImage(number, image)) {
    LogImageFailure(number, fileName, "is not in the module");
    // A size of (0, 0) makes Placeholder use the default square size.
    return Placeholder(0, 0);
  }
  // An end pointer at or before begin gives a length of 0 rather than a wrapped-around huge
  // size_t.
  const size_t length = image.end > image.begin ? size_t(image.end - image.begin) : 0;
  std::string name = fileName;
  // The callback captures its own copy of the name, so the text stays valid whenever Create's
  // decoder invokes it after this call has returned.
  LICE_IBitmap* bm = LICE_PngImage::Create(image.begin, length, kPlaceholderColor, [number, name] {
    LogImageFailure(number, name.c_str(), "cannot be decoded");
  });
  if (bm) return bm;
  LogImageFailure(number, fileName, "is not a readable PNG");
  // The placeholder takes the width and height listed in the embedded entry. When those are not
  // positive, it falls back to the default square.
  return Placeholder(image.width, image.height);
}
