// Every way a command can fail: one "thudmaker: ..." line on stderr, a
// non-zero exit status, no crash and no output file left behind.
#include "HostRun.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// One failing invocation. name labels the case in SCOPED_TRACE, and expected only has to appear
// somewhere in the single stderr line.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args; // "$D/" is replaced by the scratch directory
  const char* expected;          // part of the error line
};

std::string Expand(const std::string& arg, const ScratchDir& dir) {
  const std::string token = "$D/";
  // Only a leading "$D/" is replaced. "$D/none.so" becomes the directory path plus "/none.so", and
  // a bare "$D/" becomes the directory itself plus "/", which the "plug-in is a directory" case
  // relies on.
  if (arg.rfind(token, 0) == 0) return dir.Path(arg.substr(token.size()));
  return arg;
}

void ExpectOneErrorLine(const RunResult& run, const std::string& expected) {
  // Checked first because a signaled run keeps exitCode at -1, which would otherwise pass the
  // non-zero check below and hide the crash.
  ASSERT_FALSE(run.signaled) << "signal " << run.signal;
  EXPECT_NE(run.exitCode, 0);
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  // Safe to index: one line from Lines means err is not empty. This check also requires that line
  // to end in a newline.
  EXPECT_EQ(run.err.back(), '\n');
  EXPECT_EQ(lines[0].rfind("thudmaker: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(expected), std::string::npos)
      << "expected '" << expected << "' in: " << lines[0];
}

} // namespace

TEST(HostErrors, OneLineAndNonZeroExit) {
  ScratchDir dir;
  dir.Write("text.txt", "this is not a shared library, nor a MIDI file\n");
  dir.Write("bad-notes.txt", "60 0 0.5 100\n62 0.5 half 100\n");
  dir.Write("bad-velocity.txt", "60 0 0.5 0\n");
  dir.Write("empty-notes.txt", "# nothing here\n\n");
  // Both MIDI texts hold NUL bytes, so they are built with an explicit length; a plain string
  // literal would stop at the first NUL. truncated.mid declares a 0x40-byte track but supplies 2
  // bytes, 24 in all; no-eot.mid's track length 4 matches its 4 bytes, 26 in all.
  dir.Write("truncated.mid", std::string("MThd\0\0\0\6\0\1\0\1\0\x60MTrk\0\0\0\x40\0\x90", 24));
  // A track that ends without its end-of-track event.
  dir.Write("no-eot.mid", std::string("MThd\0\0\0\6\0\1\0\1\0\x60MTrk\0\0\0\4\0\x90\x40\x40", 26));
  // An empty file must fail with "is empty". The 4-byte "pfft" file reaches the plug-in and must
  // be refused there.
  dir.Write("empty.chunk", "");
  dir.Write("short.chunk", "pfft");
  // Every case that writes audio writes to this one path, so the check after each case covers them
  // all.
  const std::string out = "$D/out.wav";
  const std::string note = "60,0,0.5,100";

  // Each case must produce exactly one "thudmaker: " line on stderr containing its expected text,
  // exit non-zero and not be killed by a signal.
  const std::vector<ErrorCase> cases = {
      {"no command", {}, "no command"},
      {"unknown command", {"frobnicate"}, "unknown command 'frobnicate'"},
      {"unknown option", {"render", "--loud", "-o", out}, "unknown option '--loud'"},
      {"option of another command", {"info", "--rate", "48000"}, "does not apply to 'info'"},
      {"missing value", {"render", "--note", note, "-o", out, "--rate"}, "needs a value"},
      {"stray argument", {"render", "--note", note, "-o", out, "extra"}, "unexpected argument"},
      {"flag with a value", {"render", "--note", note, "-o", out, "--float64=yes"}, "no value"},
      {"unknown chunk kind", {"save-chunk", "--kind", "both", "-o", "$D/c"}, "neither"},
      // Plug-in files.
      {"missing plug-in", {"info", "--plugin", "$D/none.so"}, "cannot load plug-in"},
      {"plug-in is a text file", {"info", "--plugin", "$D/text.txt"}, "cannot load plug-in"},
      {"plug-in is a directory", {"info", "--plugin", "$D/"}, "cannot load plug-in"},
      {"library without entry point",
       {"info", "/lib/x86_64-linux-gnu/libz.so.1"},
       "no entry point"},
      {"render with a library without entry point",
       {"render", "--plugin", "/lib/x86_64-linux-gnu/libz.so.1", "--note", note, "-o", out},
       "no entry point"},
      // Inputs.
      {"no input", {"render", "-o", out}, "needs notes"},
      {"no output", {"render", "--note", note}, "-o OUT.wav"},
      {"missing MIDI file",
       {"render", "--midi", "$D/none.mid", "-o", out},
       "cannot read MIDI file"},
      {"MIDI file that is text",
       {"render", "--midi", "$D/text.txt", "-o", out},
       "cannot read MIDI"},
      {"truncated MIDI file", {"render", "--midi", "$D/truncated.mid", "-o", out}, "truncated"},
      {"MIDI track without end",
       {"render", "--midi", "$D/no-eot.mid", "-o", out},
       "malformed MIDI data"},
      {"missing note list", {"render", "--notes", "$D/none.txt", "-o", out}, "cannot read note"},
      {"bad note list field",
       {"render", "--notes", "$D/bad-notes.txt", "-o", out},
       "bad-notes.txt:2: length: 'half' is not a number"},
      {"note list velocity 0",
       {"render", "--notes", "$D/bad-velocity.txt", "-o", out},
       "velocity must be between 1 and 127"},
      {"note list without notes",
       {"render", "--notes", "$D/empty-notes.txt", "-o", out},
       "no notes"},
      {"short note spec", {"render", "--note", "60,0,1", "-o", out}, "--note '60,0,1'"},
      {"note out of range", {"render", "--note", "128,0,1,100", "-o", out}, "note must be"},
      {"zero length note", {"render", "--note", "60,0,0,100", "-o", out}, "length must be"},
      {"negative start", {"render", "--note", "60,-1,1,100", "-o", out}, "start must be"},
      // Numbers (always with a '.' decimal point, never the locale's).
      {"rate not a number",
       {"render", "--note", note, "--rate", "fast", "-o", out},
       "--rate: 'fast' is not an integer"},
      {"rate out of range",
       {"render", "--note", note, "--rate", "800000", "-o", out},
       "--rate must"},
      {"block zero", {"render", "--note", note, "--block", "0", "-o", out}, "--block must"},
      {"seed not a number",
       {"render", "--note", note, "--block-varying", "x", "-o", out},
       "--block-varying"},
      {"decimal comma",
       {"render", "--note", note, "--tail", "0,5", "-o", out},
       "--tail: '0,5' is not a number"},
      {"render longer than the limit",
       {"render", "--note", "60,100,1,100", "--max-length", "60", "-o", out},
       "longer than --max-length 60 s"},
      {"tail nan", {"render", "--note", note, "--tail", "nan", "-o", out}, "not a number"},
      // Plug-in state.
      {"unknown parameter",
       {"render", "--note", note, "--set", "Loudness=1", "-o", out},
       "no parameter named 'Loudness'"},
      {"setting without value",
       {"render", "--note", note, "--set", "Osc1 pan", "-o", out},
       "NAME=VALUE"},
      {"parameter value not a number",
       {"render", "--note", note, "--set", "Osc1 pan=left", "-o", out},
       "'left' is not a number"},
      {"parameter value out of range",
       {"render", "--note", note, "--set", "Osc1 pan=1.5", "-o", out},
       "between 0 and 1"},
      {"unknown program name",
       {"render", "--note", note, "--program", "No Such Program", "-o", out},
       "no program named 'No Such Program'"},
      {"program number out of range",
       {"render", "--note", note, "--program", "128", "-o", out},
       "out of range"},
      {"missing chunk",
       {"render", "--note", note, "--chunk", "$D/none", "-o", out},
       "cannot read chunk file"},
      {"empty chunk", {"info", "--chunk", "$D/empty.chunk"}, "is empty"},
      {"rejected chunk",
       {"render", "--note", note, "--chunk", "$D/short.chunk", "--kind", "program", "-o", out},
       "did not accept"},
      {"load-chunk without file", {"load-chunk", "--kind", "bank"}, "needs a chunk file"},
      {"load-chunk missing file", {"load-chunk", "$D/none"}, "cannot read chunk file"},
      {"save-chunk without kind", {"save-chunk", "-o", "$D/c"}, "--kind bank or --kind program"},
      {"save-chunk without output", {"save-chunk", "--kind", "bank"}, "-o FILE"},
      // Output.
      {"unwritable output",
       {"render", "--note", note, "-o", "$D/no/such/dir/out.wav"},
       "cannot write"},
  };

  for (const ErrorCase& c : cases) {
    // Names the case in any failure message, since all cases share this one test.
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
      args.push_back(Expand(arg, dir));
    ExpectOneErrorLine(RunHost(args), c.expected);
    // The scratch directory is shared by all cases and out.wav is never removed. A file left by
    // one case therefore also fails every case after it.
    EXPECT_FALSE(FileExists(dir.Path("out.wav")));
  }
}

// A rejected chunk in load-chunk still reports what it did on stdout.
TEST(HostErrors, LoadChunkReportsRejection) {
  ScratchDir dir;
  // Write returns the full path, which is passed straight to the host.
  const std::string chunk = dir.Write("garbage.chunk", "0123456789");
  const RunResult run = RunHost({"load-chunk", "--kind", "program", chunk});
  ExpectOneErrorLine(run, "did not accept");
  // Besides the single error line, stdout must still carry the rejection report.
  EXPECT_NE(run.out.find("accepted: no"), std::string::npos) << run.out;
}
