#pragma once
// The manifest of the reference renders: one text line per file with how it
// was rendered (frames at the render's sample rate) and how it is stored.
// Numbers are plain integers, read and written in the classic locale.
// Test-side file I/O; allocates.
#include <cstdint>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace reference {

// How one program is played and rendered.
struct RenderSetup {
  int program = 0;
  int note = 36;
  int velocity = 127;
  int rate = 44100;
  int maxBlock = 512;     // the block size given to the plug-in
  uint64_t blockSeed = 0; // 0: every block is maxBlock; else varying sizes from this seed
  long prerollFrames = 0; // silence rendered and discarded before the note
  long holdFrames = 0;    // the note-off comes this many frames after the note-on
  long frames = 0;        // frames rendered from the note-on on
};

struct ManifestEntry {
  std::string file; // relative to the manifest
  RenderSetup setup;
  long storedFrames = 0; // frames in the file; the rest of the render is silence
  int scale = 0;         // stored sample = rendered sample / scale
  std::string name;      // the program's name
};

inline const char* ManifestHeader() {
  return "# file program note velocity rate max-block block-seed preroll hold frames stored "
         "scale name\n";
}

inline std::vector<ManifestEntry> ReadManifest(const std::string& path) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    s.imbue(std::locale::classic());
    ManifestEntry e;
    RenderSetup& r = e.setup;
    s >> e.file >> r.program >> r.note >> r.velocity >> r.rate >> r.maxBlock >> r.blockSeed >>
        r.prerollFrames >> r.holdFrames >> r.frames >> e.storedFrames >> e.scale;
    if (!s) continue;
    std::getline(s >> std::ws, e.name);
    entries.push_back(e);
  }
  return entries;
}

inline bool WriteManifest(const std::string& path, const std::vector<ManifestEntry>& entries) {
  std::ofstream out(path);
  out.imbue(std::locale::classic());
  out << ManifestHeader();
  for (const ManifestEntry& e : entries) {
    const RenderSetup& r = e.setup;
    out << e.file << ' ' << r.program << ' ' << r.note << ' ' << r.velocity << ' ' << r.rate << ' '
        << r.maxBlock << ' ' << r.blockSeed << ' ' << r.prerollFrames << ' ' << r.holdFrames << ' '
        << r.frames << ' ' << e.storedFrames << ' ' << e.scale << ' ' << e.name << '\n';
  }
  return bool(out);
}

} // namespace reference
