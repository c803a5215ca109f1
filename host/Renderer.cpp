#include "host/Renderer.h"

#include "host/HostError.h"
#include "host/Progress.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace thudhost {

int32_t BlockSizes::Next() {
  if (!seed) return max;
  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return int32_t(1 + z % uint64_t(max));
}

int64_t RenderLength(const std::vector<FrameMidi>& events, double tailSeconds, int sampleRate) {
  const int64_t last = LastEventFrame(events);
  const int64_t tail = std::llround(tailSeconds * sampleRate);
  if (events.empty()) return tail;
  return std::max(last + tail, last + 1);
}

namespace {

// Storage for a VstEvents list with room for capacity pointers.
struct EventList {
  explicit EventList(size_t capacity) {
    const size_t pointers = std::max<size_t>(capacity, 2);
    const size_t bytes = offsetof(vst::VstEvents, events) + pointers * sizeof(vst::VstEvent*);
    storage.reset(static_cast<char*>(::operator new(bytes)));
    list = new (storage.get()) vst::VstEvents{};
  }
  struct Free {
    void operator()(char* p) const { ::operator delete(p); }
  };
  std::unique_ptr<char, Free> storage;
  vst::VstEvents* list = nullptr;
};

} // namespace

RenderResult Render(Plugin& plugin, const std::vector<FrameMidi>& events, int64_t totalFrames,
                    const RenderSettings& settings, WavWriter& out) {
  vst::AEffect& effect = plugin.Effect();
  const int32_t maxBlock = settings.maxBlock;
  const int32_t numInputs = std::max(effect.numInputs, 0);
  const int32_t numOutputs = std::max(effect.numOutputs, 0);
  if (numOutputs < 1) throw HostError("the plug-in has no audio outputs");
  const bool canFloat = effect.processReplacing && (effect.flags & vst::effFlagsCanReplacing);
  if (settings.float64 &&
      !(effect.processDoubleReplacing && (effect.flags & vst::effFlagsCanDoubleReplacing)))
    throw HostError("the plug-in has no 64-bit process callback (--float64)");
  if (!settings.float64 && !canFloat && !effect.process)
    throw HostError("the plug-in has no process callback");

  // Everything the loop touches is allocated here.
  const size_t channels = size_t(std::max(numInputs, 1) + numOutputs);
  std::vector<float> floatStore(channels * size_t(maxBlock), 0.0f);
  std::vector<double> doubleStore(settings.float64 ? channels * size_t(maxBlock) : 0, 0.0);
  std::vector<float*> floatIn(size_t(std::max(numInputs, 1)));
  std::vector<float*> floatOut(static_cast<size_t>(numOutputs));
  std::vector<double*> doubleIn(floatIn.size()), doubleOut(floatOut.size());
  for (size_t c = 0; c < channels; ++c) {
    float* f = floatStore.data() + c * size_t(maxBlock);
    double* d = settings.float64 ? doubleStore.data() + c * size_t(maxBlock) : nullptr;
    if (c < floatIn.size()) {
      floatIn[c] = f;
      doubleIn[c] = d;
    } else {
      floatOut[c - floatIn.size()] = f;
      doubleOut[c - floatIn.size()] = d;
    }
  }
  std::vector<float> interleaved(size_t(maxBlock) * 2, 0.0f);

  std::vector<vst::VstMidiEvent> midi(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    vst::VstMidiEvent& m = midi[i];
    m = vst::VstMidiEvent{};
    m.type = vst::kVstMidiType;
    m.byteSize = int32_t(sizeof(vst::VstMidiEvent));
    m.flags = 1; // realtime event
    for (int b = 0; b < 3; ++b)
      m.midiData[b] = char(events[i].bytes[b]);
  }
  EventList eventList(events.size());
  vst::VstEvents* list = eventList.list;

  HostContext& host = plugin.Host();
  host.renderingOffline = true;
  Progress progress(WantsProgress(settings.progress, totalFrames, settings.sampleRate), totalFrames,
                    settings.sampleRate);
  BlockSizes blockSizes(maxBlock, settings.varyingSeed);
  RenderResult result;

  list->numEvents = 0;
  for (int64_t preroll = int64_t(settings.prerollSeconds * settings.sampleRate); preroll > 0;) {
    const int32_t frames = int32_t(std::min<int64_t>(maxBlock, preroll));
    plugin.Dispatch(vst::effProcessEvents, 0, 0, list);
    if (settings.float64)
      effect.processDoubleReplacing(&effect, doubleIn.data(), doubleOut.data(), frames);
    else if (canFloat)
      effect.processReplacing(&effect, floatIn.data(), floatOut.data(), frames);
    else
      effect.process(&effect, floatIn.data(), floatOut.data(), frames);
    preroll -= frames;
  }
  size_t next = 0;
  int64_t position = 0;
  while (position < totalFrames) {
    const int32_t frames = int32_t(std::min<int64_t>(blockSizes.Next(), totalFrames - position));

    int32_t count = 0;
    while (next < events.size() && events[next].frame < position + frames) {
      midi[next].deltaFrames = int32_t(std::max<int64_t>(events[next].frame - position, 0));
      list->events[count++] = reinterpret_cast<vst::VstEvent*>(&midi[next]);
      ++next;
    }
    list->numEvents = count;
    list->reserved = 0;

    host.SetPosition(position, true);
    plugin.Dispatch(vst::effProcessEvents, 0, 0, list);

    if (settings.float64) {
      effect.processDoubleReplacing(&effect, doubleIn.data(), doubleOut.data(), frames);
    } else if (canFloat) {
      effect.processReplacing(&effect, floatIn.data(), floatOut.data(), frames);
    } else {
      for (float* channel : floatOut)
        std::fill(channel, channel + frames, 0.0f);
      effect.process(&effect, floatIn.data(), floatOut.data(), frames);
    }

    const int right = numOutputs > 1 ? 1 : 0;
    for (int32_t i = 0; i < frames; ++i) {
      float l = settings.float64 ? float(doubleOut[0][i]) : floatOut[0][i];
      float r = settings.float64 ? float(doubleOut[size_t(right)][i]) : floatOut[size_t(right)][i];
      if (!std::isfinite(l)) {
        l = 0.0f;
        ++result.nonFinite;
      }
      if (!std::isfinite(r)) {
        r = 0.0f;
        ++result.nonFinite;
      }
      interleaved[size_t(i) * 2] = l;
      interleaved[size_t(i) * 2 + 1] = r;
    }
    out.Write(interleaved.data(), frames);
    position += frames;
    progress.Update(position);
  }
  progress.Finish();
  host.renderingOffline = false;
  host.SetPosition(position, false);
  result.frames = position;
  return result;
}

} // namespace thudhost
