/*
 * Runs the offline render loop. Each track gets a TrackRunner that picks the plug-in's process
 * callback, allocates its channel buffers and builds its VST MIDI events up front. Render then
 * pre-rolls every runner with silence and walks the timeline in blocks. In each block, every
 * runner receives the events falling inside it, processes, and adds its first two outputs into a
 * shared interleaved mix, which goes to the sink. Block sizes come from BlockSizes, fixed or
 * seeded-random, and each runner is stopped at the end position.
 */
#include "host/Renderer.h"

#include "host/HostError.h"
#include "host/Progress.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace thudhost {

int32_t BlockSizes::Next() {
  // Without a seed every block is maxBlock. With one, the same seed always yields the same size
  // sequence.
  if (!seed) return max;
  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The modulo gives 0..max-1 and the 1 + shifts it to 1..max, so no block is empty.
  return int32_t(1 + z % uint64_t(max));
}

int64_t RenderLength(const std::vector<FrameMidi>& events, double tailSeconds, int sampleRate) {
  // With the last event at frame 1000 and no tail, the result is max(1000, 1001) = 1001 frames, so
  // that event's block still runs. With no events, only the tail is rendered.
  const int64_t last = LastEventFrame(events);
  const int64_t tail = std::llround(tailSeconds * sampleRate);
  if (events.empty()) return tail;
  return std::max(last + tail, last + 1);
}

namespace {

// Storage for a VstEvents list with room for capacity pointers.
struct EventList {
  explicit EventList(size_t capacity) {
    // At least two pointer slots are kept, even for a track with no events.
    const size_t pointers = std::max<size_t>(capacity, 2);
    // The header up to the pointer array, plus one slot per event. DeliverEvents can then put all
    // of a track's events into a single block without overflow.
    const size_t bytes = offsetof(vst::VstEvents, events) + pointers * sizeof(vst::VstEvent*);
    storage.reset(static_cast<char*>(::operator new(bytes)));
    list = new (storage.get()) vst::VstEvents{};
  }
  struct Free {
    // The bytes came from ::operator new, so they go back through ::operator delete.
    void operator()(char* p) const { ::operator delete(p); }
  };
  std::unique_ptr<char, Free> storage;
  vst::VstEvents* list = nullptr;
};

// The process callback a render uses, chosen once per instance.
enum class Callback { Float, Double, Accumulating };

Callback ChooseCallback(const vst::AEffect& effect, bool float64) {
  // With --float64 the double callback and its flag are required, with no fall-back to float.
  // Otherwise the float replacing callback is preferred and the accumulating one is the last
  // resort.
  if (float64) {
    if (!(effect.processDoubleReplacing && (effect.flags & vst::effFlagsCanDoubleReplacing)))
      throw HostError("the plug-in has no 64-bit process callback (--float64)");
    return Callback::Double;
  }
  if (effect.processReplacing && (effect.flags & vst::effFlagsCanReplacing)) return Callback::Float;
  if (effect.process) return Callback::Accumulating;
  throw HostError("the plug-in has no process callback");
}

// One instance during a render: its channel buffers, its MIDI events as
// VST structures, and the position in its event list.
class TrackRunner {
public:
  TrackRunner(const RenderTrack& track, int32_t blockSize, bool float64)
      : plugin(*track.plugin), effect(track.plugin->Effect()), maxBlock(blockSize),
        callback(ChooseCallback(effect, float64)), eventList(track.events.size()),
        events(track.events) {
    // Checked after the callback is chosen, because the initializer list runs first.
    if (effect.numOutputs < 1) throw HostError("the plug-in has no audio outputs");
    AllocateBuffers();
    MakeMidiEvents();
  }

  // Runs frames of silence with no events (the pre-roll).
  void Idle(int64_t frames) {
    // An empty list is dispatched before each pre-roll block, so no event plays and the track's
    // event position stays at 0.
    eventList.list->numEvents = 0;
    while (frames > 0) {
      const int32_t n = int32_t(std::min<int64_t>(maxBlock, frames));
      plugin.Dispatch(vst::effProcessEvents, 0, 0, eventList.list);
      Process(n);
      frames -= n;
    }
  }

  // Delivers the events falling into [position, position + frames) and
  // processes the block.
  void RunBlock(int64_t position, int32_t frames) {
    DeliverEvents(position, frames);
    plugin.Host().SetPosition(position, true);
    plugin.Dispatch(vst::effProcessEvents, 0, 0, eventList.list);
    Process(frames);
  }

  // Adds the block's output to interleaved stereo; non-finite samples add 0
  // and are counted.
  void MixInto(float* interleaved, int32_t frames, int64_t& nonFinite) const {
    // A mono plug-in reads channel 0 for both sides.
    const size_t right = floatOut.size() > 1 ? 1 : 0;
    for (int32_t i = 0; i < frames; ++i) {
      float l = OutputSample(0, i), r = OutputSample(right, i);
      if (!std::isfinite(l)) {
        l = 0.0f;
        ++nonFinite;
      }
      if (!std::isfinite(r)) {
        r = 0.0f;
        ++nonFinite;
      }
      // Adds rather than assigns, so the tracks sum; Render clears the mix before each block.
      interleaved[size_t(i) * 2] += l;
      interleaved[size_t(i) * 2 + 1] += r;
    }
  }

  void Stop(int64_t position) {
    // Clears the offline flag that AllocateBuffers set and reports the transport stopped at the
    // final position.
    plugin.Host().renderingOffline = false;
    plugin.Host().SetPosition(position, false);
  }

private:
  void AllocateBuffers() {
    // At least one input buffer exists even when the plug-in declares none.
    const size_t inputs = size_t(std::max(effect.numInputs, 1));
    const size_t outputs = size_t(effect.numOutputs);
    const size_t block = size_t(maxBlock);
    const bool doubles = callback == Callback::Double;
    // One store split into maxBlock-sized slices, inputs first, then outputs. Double storage
    // exists only for the double callback; otherwise the double pointer lists hold nulls.
    floatStore.assign((inputs + outputs) * block, 0.0f);
    doubleStore.assign(doubles ? (inputs + outputs) * block : 0, 0.0);
    for (size_t c = 0; c < inputs + outputs; ++c) {
      float* f = floatStore.data() + c * block;
      double* d = doubles ? doubleStore.data() + c * block : nullptr;
      (c < inputs ? floatIn : floatOut).push_back(f);
      (c < inputs ? doubleIn : doubleOut).push_back(d);
    }
    plugin.Host().renderingOffline = true;
  }

  void MakeMidiEvents() {
    // midi is never resized after this, so the pointers DeliverEvents hands to the plug-in stay
    // valid.
    midi.resize(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      vst::VstMidiEvent& m = midi[i];
      m = vst::VstMidiEvent{};
      m.type = vst::kVstMidiType;
      m.byteSize = int32_t(sizeof(vst::VstMidiEvent));
      m.flags = 1; // realtime event
      for (int b = 0; b < 3; ++b)
        m.midiData[b] = char(events[i].bytes[b]);
    }
  }

  void DeliverEvents(int64_t position, int32_t frames) {
    vst::VstEvents* list = eventList.list;
    vst::VstEvent** pointers = vst::EventPointers(list);
    int32_t count = 0;
    // Events are taken in order from next, so they must be sorted by frame. With position 512, an
    // event at frame 700 gets delta 188, and one already behind position gets 0.
    while (next < events.size() && events[next].frame < position + frames) {
      midi[next].deltaFrames = int32_t(std::max<int64_t>(events[next].frame - position, 0));
      pointers[count++] = reinterpret_cast<vst::VstEvent*>(&midi[next]);
      ++next;
    }
    list->numEvents = count;
    list->reserved = 0;
  }

  void Process(int32_t frames) {
    switch (callback) {
    case Callback::Double:
      effect.processDoubleReplacing(&effect, doubleIn.data(), doubleOut.data(), frames);
      break;
    case Callback::Float:
      effect.processReplacing(&effect, floatIn.data(), floatOut.data(), frames);
      break;
    case Callback::Accumulating:
      for (float* channel : floatOut)
        std::fill(channel, channel + frames, 0.0f);
      effect.process(&effect, floatIn.data(), floatOut.data(), frames);
      break;
    }
  }

  float OutputSample(size_t channel, int32_t i) const {
    // Double output is narrowed to float before mixing.
    return callback == Callback::Double ? float(doubleOut[channel][i]) : floatOut[channel][i];
  }

  Plugin& plugin;
  vst::AEffect& effect;
  int32_t maxBlock;
  Callback callback;
  std::vector<float> floatStore;
  std::vector<double> doubleStore;
  std::vector<float*> floatIn, floatOut;
  std::vector<double*> doubleIn, doubleOut;
  EventList eventList;
  const std::vector<FrameMidi>& events;
  std::vector<vst::VstMidiEvent> midi;
  size_t next = 0;
};

} // namespace

RenderResult Render(const std::vector<RenderTrack>& tracks, int64_t totalFrames,
                    const RenderSettings& settings, AudioSink& out) {
  std::vector<std::unique_ptr<TrackRunner>> runners;
  for (const RenderTrack& track : tracks)
    runners.push_back(std::make_unique<TrackRunner>(track, settings.maxBlock, settings.float64));
  // Sized for the largest block; each block clears only its 2 × frames samples.
  std::vector<float> mix(size_t(settings.maxBlock) * 2, 0.0f);
  Progress progress(WantsProgress(settings.progress, totalFrames, settings.sampleRate), totalFrames,
                    settings.sampleRate);
  BlockSizes blockSizes(settings.maxBlock, settings.varyingSeed);

  // Truncated: 0.1 s at 44100 Hz is 4410 frames.
  const int64_t preroll = int64_t(settings.prerollSeconds * settings.sampleRate);
  for (const auto& runner : runners)
    runner->Idle(preroll);

  RenderResult result;
  int64_t position = 0;
  while (position < totalFrames) {
    // The last block is cut to the frames left, e.g. 1001 frames with fixed 512-frame blocks run
    // as 512 then 489.
    const int32_t frames = int32_t(std::min<int64_t>(blockSizes.Next(), totalFrames - position));
    std::fill(mix.begin(), mix.begin() + 2 * frames, 0.0f);
    for (const auto& runner : runners) {
      runner->RunBlock(position, frames);
      runner->MixInto(mix.data(), frames, result.nonFinite);
    }
    out.Write(mix.data(), frames);
    position += frames;
    progress.Update(position);
  }
  progress.Finish();
  // position now holds the frames actually rendered, which is also the result's length.
  for (const auto& runner : runners)
    runner->Stop(position);
  result.frames = position;
  return result;
}

} // namespace thudhost
