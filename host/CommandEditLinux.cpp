// thudmaker edit: the plug-in's editor in a small window of this host's own
// (plain libX11), with the computer keyboard as a piano and an optional MIDI
// file, played through the sound card (ALSA) when there is one and rendered
// silently otherwise. The host is what a DAW is to the plug-in: it gives the
// editor its window, calls editor idle about 60 times a second on its main
// thread, offers keys to the editor first and plays the rest, and runs the
// audio on a thread of its own.
#include "host/AlsaOutput.h"
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/KeyboardNotes.h"
#include "host/MidiInput.h"
#include "host/OptionReader.h"
#include "host/PluginState.h"
#include "host/PngWriter.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace thudhost {

namespace {

const char* const kEditUsage =
    "usage: thudmaker edit [--program N|NAME | --preset FILE] [--midi FILE [--loop]]\n"
    "\n"
    "Opens the plug-in's editor in a window and plays it live. Keys A S D F G H J\n"
    "K L play the white keys from C3, W E T Y U O P the black ones; Z and X move\n"
    "an octave down and up. Keys the editor uses (typing a preset name) go to the\n"
    "editor. Sound goes to the default ALSA device; without one the plug-in runs\n"
    "silently. Closing the window ends the program.\n"
    "\n"
    "  --plugin PATH           plug-in to load (default: beside this program)\n"
    "  --program N|NAME        select a program by number or by exact name\n"
    "  --preset FILE           load a preset text file first\n"
    "  --midi FILE             play a Standard MIDI File from the start\n"
    "  --loop                  play the MIDI file again and again\n"
    "  --rate HZ               sample rate (default 44100)\n"
    "  --quit-after SECONDS    close by itself after this long (for scripts)\n"
    "  --screenshot FILE.png   before closing, write what the window shows\n"
    "  -h, --help              print this text\n";

// Settings of the edit command only. An empty string means the option was not given, and quitAfter
// 0 means no time limit.
struct EditOptions {
  std::string pluginPath, program, presetFile, midiFile, screenshot;
  bool loop = false;
  bool help = false;
  int sampleRate = 44100;
  double quitAfter = 0.0;
};

// Reads the tokens after the command name, since the reader starts at argument 2. Any positional
// argument is refused. '--program' and '--select' both choose a program.
EditOptions ParseEditOptions(int argc, const char* const* argv) {
  EditOptions options;
  OptionReader reader(argc, argv, 2);
  while (reader.Next()) {
    const std::string& token = reader.Token();
    // Called only by options that take a value.
    auto value = [&] { return reader.Value(); };
    if (token == "-h" || token == "--help")
      options.help = true;
    else if (token == "--plugin")
      options.pluginPath = value();
    else if (token == "--program" || token == "--select")
      options.program = value();
    else if (token == "--preset")
      options.presetFile = value();
    else if (token == "--midi")
      options.midiFile = value();
    else if (token == "--screenshot")
      options.screenshot = value();
    else if (token == "--loop")
      options.loop = true;
    else if (token == "--rate") {
      const std::string v = value();
      char* end = nullptr;
      const long rate = std::strtol(v.c_str(), &end, 10);
      // The whole text must be a number: "44100hz" leaves end on 'h' and is refused, as is any
      // rate outside kMinSampleRate to kMaxSampleRate.
      if (!end || *end || rate < kMinSampleRate || rate > kMaxSampleRate)
        throw HostError("--rate wants a whole number of hertz from " +
                        std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate));
      options.sampleRate = int(rate);
    } else if (token == "--quit-after") {
      const std::string v = value();
      char* end = nullptr;
      options.quitAfter = std::strtod(v.c_str(), &end);
      // Written as a negation so that NaN is refused along with zero and negative times.
      if (!end || *end || !(options.quitAfter > 0.0))
        throw HostError("--quit-after wants a number of seconds above 0");
    } else if (!token.empty() && token[0] == '-')
      throw HostError("unknown option '" + token + "' (try 'thudmaker edit --help')");
    else
      throw HostError("unexpected argument '" + token + "'");
  }
  // Checked after the loop, so the order of the two options on the command line does not matter.
  if (!options.program.empty() && !options.presetFile.empty())
    throw HostError("--program and --preset exclude each other");
  return options;
}

// Set by OnInterrupt for SIGINT and SIGTERM. The window loop ends when it turns true, and a
// requested screenshot is still written.
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
  interrupted = true;
}

// Notes from the keyboard, handed from the window thread to the audio thread.
class LiveNotes {
public:
  // Called from the window thread for each note on or off. The mutex guards the queue against the
  // audio thread's TakeInto.
  void Add(uint8_t status, uint8_t note, uint8_t velocity) {
    std::lock_guard<std::mutex> guard(lock);
    waiting.push_back({status, note, velocity});
  }
  void TakeInto(std::vector<std::array<uint8_t, 3>>& out) {
    std::lock_guard<std::mutex> guard(lock);
    // Swapping hands over the whole queue at once and holds the lock only briefly. Clearing
    // afterwards drops what the caller's vector held, which the caller sent in the previous block.
    out.swap(waiting);
    waiting.clear();
  }

private:
  std::mutex lock;
  std::vector<std::array<uint8_t, 3>> waiting;
};

// The audio thread: blocks of 256 frames with the keyboard's notes at the
// block start and the MIDI file's at their frames.
class AudioThread {
public:
  // Also given to OpenPlugin as the block size, so every processReplacing call uses the size the
  // plug-in was configured with.
  static constexpr int kBlock = 256;

  // songLength becomes one past the last event's frame and tells when a looping song has played
  // out. The thread is started last, after every member it reads is set.
  AudioThread(Plugin& p, LiveNotes& n, std::vector<FrameMidi> file, bool repeat, int rate)
      : plugin(p), notes(n), song(std::move(file)), loop(repeat), sampleRate(rate) {
    for (const FrameMidi& e : song)
      songLength = std::max(songLength, e.frame + 1);
    thread = std::thread([this] { Run(); });
  }
  // Waits for the block in progress to finish, so the plug-in is no longer used once this object
  // is gone.
  ~AudioThread() {
    stop = true;
    thread.join();
  }
  bool Silent() const { return silent; }
  const std::string& Problem() const { return problem; }
  // RunEdit waits on this before reading Silent and Problem, which Run sets before it.
  bool Started() const { return started.load(); }

private:
  void Run() {
    AlsaOutput output;
    // The device is opened on the audio thread itself, as AlsaOutput expects.
    silent = !output.Open(sampleRate);
    if (silent) problem = output.Problem();
    started = true;
    // The plug-in writes its two channels into left and right through outs. The buffers are
    // allocated once, outside the loop.
    std::vector<float> left(kBlock), right(kBlock), interleaved(2 * kBlock);
    float* outs[2] = {left.data(), right.data()};
    std::vector<std::array<uint8_t, 3>> live;
    // Deadline for pacing without a sound card. It is reset after each device write, so a later
    // switch to silent pacing starts from that moment.
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
      std::vector<vst::VstMidiEvent> events;
      notes.TakeInto(live);
      for (const auto& m : live)
        events.push_back(MidiEvent(0, m[0], m[1], m[2]));
      if (!song.empty()) {
        // Takes the song events whose frame lies in this block, from position up to position plus
        // 256. Example: at position 512 an event at frame 700 goes out with deltaFrames 188.
        for (; songIndex < song.size() && song[songIndex].frame < position + kBlock; ++songIndex) {
          const FrameMidi& e = song[songIndex];
          events.push_back(
              MidiEvent(int32_t(e.frame - position), e.bytes[0], e.bytes[1], e.bytes[2]));
        }
        position += kBlock;
        // Wraps only once the last event was sent and the block passed songLength, so a looping
        // song starts again at frame 0 in the next block. Without loop the position keeps growing
        // with no events left.
        if (loop && songIndex >= song.size() && position >= songLength) {
          songIndex = 0;
          position = 0;
        }
      }
      // Events go out before the block that plays them, since their deltaFrames count from that
      // block's start.
      Send(events);
      // No inputs are passed (nullptr); the plug-in renders into both output channels.
      plugin.Effect().processReplacing(&plugin.Effect(), nullptr, outs, kBlock);
      if (silent) {
        // Without a sound card the blocks keep the pace of real time.
        next += std::chrono::microseconds(int64_t(kBlock) * 1000000 / sampleRate);
        std::this_thread::sleep_until(next);
        continue;
      }
      // The device was opened for interleaved stereo, so the channels are woven as left, right,
      // left, right.
      for (int i = 0; i < kBlock; ++i) {
        interleaved[size_t(2 * i)] = left[size_t(i)];
        interleaved[size_t(2 * i + 1)] = right[size_t(i)];
      }
      // A failed write makes the thread silent for the rest of the run; later blocks are paced by
      // the clock instead.
      if (!output.Write(interleaved.data(), kBlock)) silent = true;
      next = std::chrono::steady_clock::now();
    }
  }

  // Only three MIDI bytes are filled in; every other field stays zero from value initialization.
  static vst::VstMidiEvent MidiEvent(int32_t offset, uint8_t a, uint8_t b, uint8_t c) {
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof(vst::VstMidiEvent);
    e.deltaFrames = offset;
    e.midiData[0] = char(a);
    e.midiData[1] = char(b);
    e.midiData[2] = char(c);
    return e;
  }

  // Builds a VstEvents whose pointer array is as long as events, in a byte buffer with room to
  // spare. The pointers point into `events`, so the vector has to outlive the dispatch.
  void Send(std::vector<vst::VstMidiEvent>& events) {
    std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * (events.size() + 2));
    auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
    list->numEvents = int32_t(events.size());
    // Written through the computed address, not list->events[i], since the array runs past its
    // declared two entries.
    auto** pointers =
        reinterpret_cast<vst::VstEvent**>(storage.data() + offsetof(vst::VstEvents, events));
    for (size_t i = 0; i < events.size(); ++i)
      pointers[i] = reinterpret_cast<vst::VstEvent*>(&events[i]);
    plugin.Dispatch(vst::effProcessEvents, 0, 0, list);
  }

  Plugin& plugin;
  LiveNotes& notes;
  std::vector<FrameMidi> song;
  bool loop;
  int sampleRate;
  size_t songIndex = 0;
  int64_t position = 0, songLength = 0;
  std::atomic<bool> stop{false};
  std::atomic<bool> started{false};
  bool silent = false;
  std::string problem;
  std::thread thread;
};

// The VST virtual key and character of an X key, as hosts pass keys on.
void HostKeyOf(KeySym sym, const char* typed, int& character, int& virtualKey) {
  // Both are reset, so a key with no virtual code and no text sends zeros.
  character = 0;
  virtualKey = 0;
  switch (sym) {
  case XK_Return:
    virtualKey = vst::VKEY_RETURN;
    return;
  case XK_KP_Enter:
    virtualKey = vst::VKEY_ENTER;
    return;
  case XK_Escape:
    virtualKey = vst::VKEY_ESCAPE;
    return;
  case XK_BackSpace:
    virtualKey = vst::VKEY_BACK;
    return;
  case XK_Delete:
    virtualKey = vst::VKEY_DELETE;
    return;
  case XK_Tab:
    virtualKey = vst::VKEY_TAB;
    return;
  case XK_Left:
    virtualKey = vst::VKEY_LEFT;
    return;
  case XK_Right:
    virtualKey = vst::VKEY_RIGHT;
    return;
  case XK_Up:
    virtualKey = vst::VKEY_UP;
    return;
  case XK_Down:
    virtualKey = vst::VKEY_DOWN;
    return;
  case XK_Home:
    virtualKey = vst::VKEY_HOME;
    return;
  case XK_End:
    virtualKey = vst::VKEY_END;
    return;
  // Space is the only key sent both as a virtual key and as a character.
  case XK_space:
    virtualKey = vst::VKEY_SPACE;
    character = ' ';
    return;
  default:
    // Sends the first byte XLookupString produced, or 0 when it produced none. Going through
    // unsigned char keeps bytes above 127 positive.
    character = static_cast<unsigned char>(typed[0]);
    return;
  }
}

// What `window` shows (the editor inside it included) as a PNG file.
void WriteScreenshot(Display* display, Window window, int width, int height,
                     const std::string& path) {
  // Waits until the server has handled all pending drawing, so the image read back shows what was
  // last drawn.
  XSync(display, False);
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) throw HostError("cannot read the window's pixels for '" + path + "'");
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * size_t(width) + size_t(x)] =
          0xFF000000u | (uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  // The picture's folder is made when missing, as snapshot makes its own.
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  WritePng(path, pixels.data(), width, height);
  std::printf("wrote %s (%dx%d)\n", path.c_str(), width, height);
}

// Translates X modifier bits to VST ones; MODIFIER_COMMAND is never set.
int ModifiersOf(unsigned state) {
  int m = 0;
  if (state & ShiftMask) m |= vst::MODIFIER_SHIFT;
  if (state & ControlMask) m |= vst::MODIFIER_CONTROL;
  if (state & Mod1Mask) m |= vst::MODIFIER_ALTERNATE;
  return m;
}

} // namespace

// The audio thread is stopped at the end of the inner block, before Suspend, so no block is
// processed on a suspended plug-in.
int RunEdit(int argc, const char* const* argv) {
  const EditOptions options = ParseEditOptions(argc, argv);
  if (options.help) {
    std::fputs(kEditUsage, stdout);
    return 0;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw HostError("edit needs an X display (DISPLAY is not set or not reachable)");
  // Closes the display on every way out, exceptions included. Declared before the plug-in, it is
  // destroyed after it.
  struct DisplayCloser {
    Display* d;
    ~DisplayCloser() { XCloseDisplay(d); }
  } closer{display};

  // Only the plug-in path is filled in, so PluginPathOf applies the same default as in the other
  // commands.
  Options common;
  common.pluginPath = options.pluginPath;
  std::unique_ptr<Plugin> plugin =
      OpenPlugin(PluginPathOf(common), double(options.sampleRate), AudioThread::kBlock);
  if (!(plugin->Effect().flags & vst::effFlagsHasEditor))
    throw HostError("the plug-in has no editor");
  if (!options.program.empty())
    plugin->Dispatch(vst::effSetProgram, 0, FindProgram(*plugin, options.program));
  if (!options.presetFile.empty()) LoadPresetFile(*plugin, options.presetFile);
  std::vector<FrameMidi> song;
  if (!options.midiFile.empty())
    song = ScheduleEvents(ReadMidiFile(options.midiFile), double(options.sampleRate));

  vst::ERect* rect = nullptr;
  // The plug-in writes a pointer to its own rectangle into rect. An answer other than 1, or a null
  // pointer, means there is no size to use.
  if (plugin->Dispatch(vst::effEditGetRect, 0, 0, &rect) != 1 || !rect)
    throw HostError("the plug-in gives no editor size");
  // Example: left 0 and right 600 give a width of 600. A zero or negative extent still gives a
  // 1-pixel window.
  const int width = std::max(rect->right - rect->left, 1);
  const int height = std::max(rect->bottom - rect->top, 1);

  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, unsigned(width),
                                      unsigned(height), 0, BlackPixel(display, screen),
                                      BlackPixel(display, screen));
  const std::string title = "Thudmaker: " + plugin->CurrentProgramName();
  XStoreName(display, window, title.c_str());
  XSizeHints hints{};
  // Equal minimum and maximum sizes ask the window manager for a window that cannot be resized,
  // matching the editor's fixed size.
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display, window, &hints);
  // With WM_DELETE_WINDOW registered, the close button sends a ClientMessage the loop can answer,
  // instead of the connection being cut.
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display, True, &detectable); // no release and press per repeat
  XMapWindow(display, window);
  // The window is mapped and the server synced before the editor attaches to it.
  XSync(display, False);

  // The X window id travels in ptr, as a native parent window.
  if (plugin->Dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window))) != 1) {
    XDestroyWindow(display, window);
    throw HostError("the plug-in's editor did not open in the window");
  }
  // Resumed before the audio thread starts calling processReplacing.
  plugin->Resume();
  LiveNotes notes;
  // The handlers only set a flag; the loop sees it within one 16 ms poll.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  {
    AudioThread audio(*plugin, notes, std::move(song), options.loop, options.sampleRate);
    // Waits until the device open has finished, so Silent and Problem are final when read.
    while (!audio.Started())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (audio.Silent())
      std::fprintf(stderr, "thudmaker: no sound output (%s): playing silently\n",
                   audio.Problem().c_str());
    std::printf("editor open: keys A to L play from C3, Z and X change the octave; close the "
                "window to end\n");
    std::fflush(stdout);

    KeyboardNotes keyboard;
    // Notes currently down, indexed by MIDI note number. Because of it, a repeated press or a
    // stray release sends no second note-on or note-off.
    int held[128] = {};
    const auto start = std::chrono::steady_clock::now();
    bool running = true, timeUp = false;
    while (running && !interrupted) {
      // Handles every queued X event before the next editor idle, so a burst of keys is taken in
      // one pass.
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        // A close request ends the loop after this batch; key events later in the same batch are
        // still handled.
        if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) running = false;
        if (e.type == DestroyNotify && e.xdestroywindow.window == window) running = false;
        if (e.type != KeyPress && e.type != KeyRelease) continue;
        char typed[8] = {};
        KeySym sym = NoSymbol;
        // One byte is held back so that typed stays zero-terminated.
        XLookupString(&e.xkey, typed, sizeof(typed) - 1, &sym, nullptr);
        int character = 0, virtualKey = 0;
        HostKeyOf(sym, typed, character, virtualKey);
        const bool down = e.type == KeyPress;
        // The editor sees every key first; what it does not use plays.
        if (plugin->Dispatch(down ? vst::effEditKeyDown : vst::effEditKeyUp, character, virtualKey,
                             nullptr, float(ModifiersOf(e.xkey.state))) == 1)
          continue;
        // Upper-case letters are folded to lower case (65 'A' plus 32 is 97 'a'), so Shift does
        // not change the note a key plays.
        const char key = char(character >= 'A' && character <= 'Z' ? character + 32 : character);
        // Octave changes act on the press only; the release of such a key goes on to NoteFor.
        if (down && keyboard.ChangeOctave(key)) continue;
        const int note = keyboard.NoteFor(key);
        if (note < 0) continue;
        // Note-on (0x90) with velocity 100 and note-off (0x80) with velocity 0, both on MIDI
        // channel 1.
        if (down && !held[note]) {
          held[note] = 1;
          notes.Add(0x90, uint8_t(note), 100);
        } else if (!down && held[note]) {
          held[note] = 0;
          notes.Add(0x80, uint8_t(note), 0);
        }
      }
      plugin->Dispatch(vst::effEditIdle);
      // timeUp is set and running cleared in one step, so the screenshot test below knows the
      // timer ended the run.
      if (options.quitAfter > 0.0 && std::chrono::steady_clock::now() - start >
                                         std::chrono::duration<double>(options.quitAfter))
        running = !(timeUp = true);
      // Sleeps until X input arrives or 16 ms pass, which gives about 60 editor idles a second.
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 16);
    }
    // Written only when the run ended by time or signal, while the window is still up; after a
    // close request no screenshot is taken.
    if (!options.screenshot.empty() && (timeUp || interrupted))
      WriteScreenshot(display, window, width, height, options.screenshot);
    // The editor closes while its window still exists; the audio thread then stops as the block
    // ends.
    plugin->Dispatch(vst::effEditClose);
  }
  // Suspended only after the audio thread has been joined.
  plugin->Suspend();
  XDestroyWindow(display, window);
  XSync(display, False);
  // The default handlers come back, so a later Ctrl-C ends the process as usual.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

} // namespace thudhost
