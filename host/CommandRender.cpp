// thudmaker render: notes in, a stereo WAV file out, through one plug-in
// instance or one per mapped MIDI channel.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/MidiInput.h"
#include "host/NoteList.h"
#include "host/Numbers.h"
#include "host/PluginState.h"
#include "host/RenderOutput.h"
#include "host/Renderer.h"
#include "host/Warn.h"

#include <cstdio>

namespace thudhost {

namespace {

// Events from the MIDI file come first. Notes from every --notes file and then every --note spec
// follow, both read at options.bpm, and AppendNotes adds them to the events. With no input at all
// the result is empty, which RunRender rejects.
std::vector<TimedMidi> GatherInput(const Options& options) {
  std::vector<TimedMidi> events;
  if (!options.midiFile.empty()) events = ReadMidiFile(options.midiFile);
  std::vector<Note> notes;
  for (const std::string& path : options.noteFiles) {
    std::vector<Note> more = ReadNoteList(path, options.bpm);
    notes.insert(notes.end(), more.begin(), more.end());
  }
  for (const std::string& spec : options.noteSpecs)
    notes.push_back(ParseNoteSpec(spec, options.bpm));
  AppendNotes(notes, events);
  return events;
}

// The events one instance plays and the program it is set to (none: the
// state options alone decide).
struct InstanceInput {
  std::optional<std::string> program;
  std::vector<TimedMidi> events;
};

// The low nibble of the status byte is the channel 0..15; adding 1 gives the 1..16 numbering of
// --channel-program, e.g. status 0x93 gives 4.
int ChannelOf(const TimedMidi& event) {
  return (event.status & 0x0F) + 1;
}

// The main instance (unmapped channels) first, then one per mapped channel
// that has notes. A mapped channel without notes is reported.
std::vector<InstanceInput> SplitByChannel(const std::vector<TimedMidi>& input,
                                          const Options& options) {
  InstanceInput main;
  main.program = options.program;
  std::vector<InstanceInput> mapped(options.channelPrograms.size());
  for (size_t m = 0; m < mapped.size(); ++m)
    mapped[m].program = options.channelPrograms[m].program;
  // Every mapping is checked and the last one with a matching channel wins, so with two mappings
  // for one channel the earlier one gets no events and is warned about. Unmatched events go to the
  // main instance.
  for (const TimedMidi& event : input) {
    InstanceInput* target = &main;
    for (size_t m = 0; m < mapped.size(); ++m)
      if (options.channelPrograms[m].channel == ChannelOf(event)) target = &mapped[m];
    target->events.push_back(event);
  }
  std::vector<InstanceInput> instances;
  // The main instance is dropped when every event went to a mapped channel, so the first instance,
  // the one that reports state warnings, may be a mapped one.
  if (!main.events.empty()) instances.push_back(std::move(main));
  for (size_t m = 0; m < mapped.size(); ++m) {
    if (mapped[m].events.empty())
      Warn("--channel-program " + std::to_string(options.channelPrograms[m].channel) + "=" +
           options.channelPrograms[m].program + ": channel " +
           std::to_string(options.channelPrograms[m].channel) + " has no notes");
    else
      instances.push_back(std::move(mapped[m]));
  }
  return instances;
}

// Render length in frames over every instance's events; refuses renders
// longer than --max-length or larger than a WAV file holds.
int64_t CheckedLength(const std::vector<std::vector<FrameMidi>>& scheduled,
                      const Options& options) {
  // The longest of the per-instance lengths, each already including the tail, so all tracks fit in
  // one file.
  int64_t totalFrames = 0;
  for (const std::vector<FrameMidi>& events : scheduled)
    totalFrames =
        std::max(totalFrames, RenderLength(events, options.tailSeconds, options.sampleRate));
  // Compared in double: at 48000 Hz and a 600 s limit, any render past 28,800,000 frames is
  // refused.
  if (double(totalFrames) > options.maxSeconds * options.sampleRate)
    throw HostError("the render would last " + std::to_string(totalFrames / options.sampleRate) +
                    " s, longer than --max-length " + FormatNumber(options.maxSeconds) + " s");
  // Keeps the data size 64 bytes under the largest 32-bit value, the bound of a WAV file's size
  // fields.
  if (WavDataBytes(totalFrames, options.format) > uint64_t(0xFFFFFFFFull - 64))
    throw HostError("the render would pass the 4 GiB limit of a WAV file; use a lower rate, a "
                    "smaller --format or a shorter input");
  return totalFrames;
}

// One instance, set up and resumed. report: print the state warnings (the
// first instance only).
std::unique_ptr<Plugin> OpenInstance(const Options& options,
                                     const std::optional<std::string>& program, bool report) {
  std::unique_ptr<Plugin> plugin =
      OpenPlugin(PluginPathOf(options), options.sampleRate, options.blockSize);
  // Tempo is set before the state is applied and the plug-in resumed, so it is in place from the
  // first block.
  plugin->Host().tempo = options.bpm;
  // A copy, so the shared options stay unchanged; only the program differs between instances.
  Options state = options;
  state.program = program;
  ApplyStateOptions(*plugin, state, report);
  // Resumed last, after the state is in place, so rendering starts from the chosen program.
  plugin->Resume();
  return plugin;
}

RenderSettings RenderSettingsOf(const Options& options) {
  RenderSettings settings;
  settings.sampleRate = options.sampleRate;
  settings.maxBlock = options.blockSize;
  settings.varyingSeed = options.varyingSeed;
  settings.float64 = options.float64;
  settings.progress = options.progress;
  return settings;
}

} // namespace

// Gathers the notes, splits them by channel and schedules each instance's events. It checks the
// length before opening any plug-in, then renders every track into one output file.
int RunRender(const Options& options) {
  CheckPositional(options, 0);
  if (options.output.empty()) throw HostError("render needs an output file: -o OUT.wav");
  if (options.midiFile.empty() && options.noteFiles.empty() && options.noteSpecs.empty())
    throw HostError("render needs notes: --midi FILE, --notes FILE or --note NOTE,START,LEN,VEL");

  const std::vector<TimedMidi> input = GatherInput(options);
  if (input.empty()) throw HostError("the input holds no notes");
  std::vector<InstanceInput> instances = SplitByChannel(input, options);
  std::vector<std::vector<FrameMidi>> scheduled;
  for (const InstanceInput& instance : instances)
    scheduled.push_back(ScheduleEvents(instance.events, options.sampleRate));
  const int64_t totalFrames = CheckedLength(scheduled, options);

  std::vector<std::unique_ptr<Plugin>> plugins;
  std::vector<RenderTrack> tracks;
  for (size_t i = 0; i < instances.size(); ++i) {
    plugins.push_back(OpenInstance(options, instances[i].program, i == 0));
    // Tracks hold raw pointers owned by plugins; index i of instances, scheduled and plugins
    // refers to the same instance.
    tracks.push_back({plugins.back().get(), scheduled[i]});
  }
  const OutputReport report = RenderToFile(tracks, totalFrames, RenderSettingsOf(options),
                                           OutputSettingsOf(options), options.output);
  // Tracks are cleared first because they point into plugins.
  tracks.clear();
  plugins.clear(); // suspend and close before reporting

  WarnAbout(report, options.output);
  std::printf("%s\n", SummaryLine(report).c_str());
  return 0;
}

} // namespace thudhost
