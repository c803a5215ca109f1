// thudmaker render: notes in, a 32-bit float stereo WAV file out.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/MidiInput.h"
#include "host/NoteList.h"
#include "host/Numbers.h"
#include "host/PluginState.h"
#include "host/Renderer.h"
#include "host/WavWriter.h"

#include <cinttypes>
#include <cstdio>

namespace thudhost {

namespace {

std::vector<TimedMidi> GatherInput(const Options& options) {
  std::vector<TimedMidi> events;
  if (!options.midiFile.empty()) events = ReadMidiFile(options.midiFile);
  std::vector<Note> notes;
  for (const std::string& path : options.noteFiles) {
    std::vector<Note> more = ReadNoteList(path);
    notes.insert(notes.end(), more.begin(), more.end());
  }
  for (const std::string& spec : options.noteSpecs)
    notes.push_back(ParseNoteSpec(spec));
  AppendNotes(notes, events);
  return events;
}

} // namespace

int RunRender(const Options& options) {
  CheckPositional(options, 0);
  if (options.output.empty()) throw HostError("render needs an output file: -o OUT.wav");
  if (options.midiFile.empty() && options.noteFiles.empty() && options.noteSpecs.empty())
    throw HostError("render needs notes: --midi FILE, --notes FILE or --note N,START,LEN,VEL");

  const std::vector<TimedMidi> input = GatherInput(options);
  if (input.empty()) throw HostError("the input holds no notes");
  const std::vector<FrameMidi> events = ScheduleEvents(input, options.sampleRate);
  const int64_t totalFrames = RenderLength(events, options.tailSeconds, options.sampleRate);
  if (double(totalFrames) > options.maxSeconds * options.sampleRate)
    throw HostError("the render would last " + std::to_string(totalFrames / options.sampleRate) +
                    " s, longer than --max-length " + FormatNumber(options.maxSeconds) + " s");

  std::unique_ptr<Plugin> plugin =
      OpenPlugin(PluginPathOf(options), options.sampleRate, options.blockSize);
  ApplyStateOptions(*plugin, options);
  plugin->Resume();

  WavWriter out(options.output, options.sampleRate, 2);
  RenderSettings settings;
  settings.sampleRate = options.sampleRate;
  settings.maxBlock = options.blockSize;
  settings.varyingSeed = options.varyingSeed;
  settings.float64 = options.float64;
  settings.progress = options.progress;
  const RenderResult result = Render(*plugin, events, totalFrames, settings, out);
  out.Close();
  plugin.reset(); // suspend and close before reporting

  if (result.nonFinite > 0)
    std::fprintf(stderr, "thudmaker: warning: %" PRId64 " non-finite samples written as 0\n",
                 result.nonFinite);
  std::printf("wrote %s: %" PRId64 " frames, 2 channels, %d Hz\n", options.output.c_str(),
              result.frames, options.sampleRate);
  return 0;
}

} // namespace thudhost
