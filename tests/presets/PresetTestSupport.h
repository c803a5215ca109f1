/*
 * Supports the preset tests with a throwaway directory for writing and reading files, helpers that
 * split text into lines and join them back, and an editor surface and plug-in that record what
 * reaches them. ScratchDir makes a unique directory under /tmp when constructed, builds file paths
 * inside it, and deletes it with its contents when destroyed. PresetTestPlug sets every parameter
 * up alike and logs parameter and program-name changes for the tests to inspect.
 */
#pragma once
// Scratch files and a plug-in on the frame with the instrument's 105
// parameters and 128 program slots, for the preset tests.
#include "frame/IEditorSurface.h"
#include "frame/IPlugVST.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace presettest {

// A fresh directory, removed with its files at destruction.
class ScratchDir {
public:
  ScratchDir() {
    char pattern[] = "/tmp/thud_presets_XXXXXX";
    // mkdtemp fills in the XXXXXX of pattern in place; if it fails, path stays empty and the
    // destructor removes nothing.
    const char* made = ::mkdtemp(pattern);
    if (made) path = made;
  }
  ~ScratchDir() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  // Copying is deleted so that only one object ever removes the directory.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path; }
  std::string Path(const std::string& name) const { return path + "/" + name; }
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string filePath = Path(name);
    std::ofstream out(filePath, std::ios::binary);
    out << content;
    return filePath;
  }

private:
  std::string path;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses stop this from parsing as a function declaration; a file that cannot be
  // opened reads as an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines of a text without their "\n".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without "\n" is still kept: "a\nb" gives {"a","b"}, while "a\n" gives only
    // {"a"}.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets a "\n", so Join(Lines(t)) equals t only when t is empty or ends in "\n".
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// Records what reaches the editor surface.
class RecordingSurface : public IEditorSurface {
public:
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  void SetParameterFromPlug(int index, double value, bool normalized) override {
    // Each call appends, so the order and any repeats are kept.
    updates.push_back({index, value, normalized});
  }
  bool OpenWindow(void*) override { return false; }
  void CloseWindow() override {}
  struct Update {
    int index;
    double value;
    bool normalized;
  };
  std::vector<Update> updates;
};

// 105 parameters (doubles 0..1, step 0.001, default 0.25) and 128 slots.
class PresetTestPlug : public IPlugVST {
public:
  static constexpr int kParams = 105;
  explicit PresetTestPlug(int nParams = kParams)
      : IPlugVST(nullptr, nParams, "0-2", 128, "Preset Test", "", "Tests", 0x00010502, 0x70726574,
                 true, true) {
    for (int i = 0; i < nParams; ++i)
      GetParam(i)->InitDouble("p", 0.25, 0.0, 1.0, 0.001);
  }
  void ParameterChanged(int index) override { changed.push_back(index); }
  void ProgramNameChanged() override { ++nameChanges; }
  std::vector<double> Values() const {
    std::vector<double> v;
    for (int i = 0; i < NParams(); ++i)
      v.push_back(GetParam(i)->Value());
    return v;
  }
  std::vector<int> changed;
  int nameChanges = 0;
};

} // namespace presettest
