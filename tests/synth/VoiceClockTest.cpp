// The voice's clock: start frame, write position, elapsed samples and the
// pending note-off; and the smoother's guard against non-finite targets.

#include "synth/VoiceClock.h"
#include "synth/OnePoleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Grindwerk;

TEST(VoiceClock, StartFrameWritePositionAndBlockEnd) {
  VoiceClock clock;
  clock.SetStartFrame(-4); // negative means 0
  EXPECT_EQ(clock.StartFrame(), 0);
  clock.SetStartFrame(5);
  EXPECT_EQ(clock.WriteFrame(), 5);
  for (int i = 0; i < 3; ++i)
    clock.Tick(64);
  EXPECT_EQ(clock.WriteFrame(), 8);
  EXPECT_EQ(clock.Elapsed(), 3u);
  EXPECT_EQ(clock.EndBlock(64), 5); // first frame of the note in this block
  EXPECT_EQ(clock.WriteFrame(), 0); // the next block starts at frame 0
  EXPECT_EQ(clock.Elapsed(), 3u);   // time since note start runs on
  clock.SetStartFrame(100);
  EXPECT_EQ(clock.EndBlock(64), 64); // a start past the block renders nothing of it
}

TEST(VoiceClock, EarliestNoteOffIsDueOnceFromItsFrame) {
  VoiceClock clock;
  EXPECT_FALSE(clock.TakeDueRelease(VoiceClock::kEndOfBlock));
  clock.RequestRelease(30);
  clock.RequestRelease(12);
  clock.RequestRelease(20);
  EXPECT_FALSE(clock.TakeDueRelease(11));
  EXPECT_TRUE(clock.TakeDueRelease(12));
  EXPECT_FALSE(clock.TakeDueRelease(40)); // taken: the later requests were merged into it
  clock.RequestRelease(-3);
  EXPECT_TRUE(clock.TakeDueRelease(0));
  clock.RequestRelease(7);
  clock.Reset(); // a new note forgets a pending note-off
  EXPECT_FALSE(clock.TakeDueRelease(VoiceClock::kEndOfBlock));
}

TEST(OnePoleSmoother, StepsAndRecoversFromNonFiniteTargets) {
  OnePoleSmoother s{0.9877, 0.0123};
  EXPECT_EQ(s.Step(1.0), 0.0123);
  EXPECT_EQ(s.Step(1.0), 0.0123 * 1.0 + 0.9877 * 0.0123);
  OnePoleSmoother guarded = s;
  EXPECT_EQ(guarded.StepFinite(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(guarded.StepFinite(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(guarded.StepFinite(1.0), 0.0123);
  // The plain step keeps what it is given (the effect units never see NaN targets).
  EXPECT_TRUE(std::isnan(s.Step(std::numeric_limits<double>::quiet_NaN())));
}
