// thudmaker snapshot: pictures of the plug-in's editor pages as the plug-in
// draws them, fetched through its binary interface (the plug-in's own
// vendor-specific request, see frame/VstAbi.h) and written as PNG files.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/OptionReader.h"
#include "host/PluginState.h"
#include "host/PngWriter.h"

#include "host/HostPlatform.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace thudhost {

namespace {

// The usage text printed for -h or --help.
const char* const kSnapshotUsage =
    "usage: thudmaker snapshot [--program N|NAME | --preset FILE] -o DIR\n"
    "\n"
    "Writes the editor's pages as the plug-in draws them: DIR/synth.png and\n"
    "DIR/about.png.\n"
    "\n"
    "  --plugin PATH           plug-in to load (default: beside this program)\n"
    "  --program N|NAME        select a program by number or by exact name\n"
    "  --preset FILE           load a preset text file first\n"
    "  -o, --output DIR        folder for the pictures (made if its parent exists)\n"
    "  -h, --help              print this text\n";

struct SnapshotOptions {
  std::string pluginPath, program, presetFile, outputDir;
  bool help = false;
};

SnapshotOptions ParseSnapshotOptions(int argc, const char* const* argv) {
  SnapshotOptions options;
  // Reading starts at argv[2].
  OptionReader reader(argc, argv, 2);
  while (reader.Next()) {
    const std::string& token = reader.Token();
    // Value is called only for options that take one, so -h consumes no following argument.
    auto value = [&] { return reader.Value(); };
    // --select is accepted as another name for --program.
    if (token == "-h" || token == "--help")
      options.help = true;
    else if (token == "--plugin")
      options.pluginPath = value();
    else if (token == "--program" || token == "--select")
      options.program = value();
    else if (token == "--preset")
      options.presetFile = value();
    else if (token == "-o" || token == "--output")
      options.outputDir = value();
    else if (!token.empty() && token[0] == '-')
      throw HostError("unknown option '" + token + "' (try 'thudmaker snapshot --help')");
    else
      throw HostError("unexpected argument '" + token + "'");
  }
  if (!options.program.empty() && !options.presetFile.empty())
    throw HostError("--program and --preset exclude each other");
  return options;
}

// Draws one page through the plug-in's snapshot request.
std::vector<uint32_t> FetchPage(Plugin& plugin, int page, int width, int height) {
  // Zero-filled, with width*height 32-bit pixels; the product is taken in size_t so a large editor
  // does not overflow int.
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  vst::EditorSnapshot request{width, height, pixels.data()};
  // Only a return of exactly 1 counts as drawn; anything else stops the whole snapshot.
  if (plugin.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, page, &request) != 1)
    throw HostError("the plug-in did not draw editor page " + std::to_string(page));
  return pixels;
}

} // namespace

// Help is printed before any checks, so it works without -o. Otherwise the plug-in is loaded and
// must have an editor. An optional program or preset is applied, the editor size is read, and each
// page is fetched and written as a PNG.
int RunSnapshot(int argc, const char* const* argv) {
  const SnapshotOptions options = ParseSnapshotOptions(argc, argv);
  if (options.help) {
    std::fputs(kSnapshotUsage, stdout);
    return 0;
  }
  if (options.outputDir.empty()) throw HostError("snapshot needs an output folder: -o DIR");
  Options common;
  common.pluginPath = options.pluginPath;
  std::unique_ptr<Plugin> plugin = OpenPlugin(PluginPathOf(common), 44100.0, 512);
  if (!(plugin->Effect().flags & vst::effFlagsHasEditor))
    throw HostError("the plug-in has no editor");
  if (!options.program.empty())
    plugin->Dispatch(vst::effSetProgram, 0, FindProgram(*plugin, options.program));
  // A program or a preset, never both, because parsing rejects the pair.
  if (!options.presetFile.empty()) LoadPresetFile(*plugin, options.presetFile);

  vst::ERect* rect = nullptr;
  // effEditGetRect writes a pointer to the plug-in's rectangle into rect; a return other than 1
  // and a null pointer are both rejected.
  if (plugin->Dispatch(vst::effEditGetRect, 0, 0, &rect) != 1 || !rect)
    throw HostError("the plug-in gives no editor size");
  // For example left 0, right 800, top 0, bottom 600 gives 800x600.
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) throw HostError("the plug-in gives an empty editor size");

  const int error = CreateFolder(options.outputDir);
  // EEXIST is accepted, so an existing folder is reused.
  if (error != 0 && error != EEXIST)
    throw HostError("cannot write '" + options.outputDir + "': no such folder");
  static const char* const kPages[] = {"synth", "about"};
  // back() is safe here because an empty output folder was already rejected.
  const std::string dir =
      options.outputDir.back() == '/' ? options.outputDir : options.outputDir + "/";
  // Page 0 becomes synth.png and page 1 about.png, both at the single editor size read above.
  for (int page = 0; page < 2; ++page) {
    const std::vector<uint32_t> pixels = FetchPage(*plugin, page, width, height);
    const std::string path = dir + kPages[page] + ".png";
    WritePng(path, pixels.data(), width, height);
    std::printf("wrote %s (%dx%d)\n", path.c_str(), width, height);
  }
  return 0;
}

} // namespace thudhost
