// The sample-accurate note queue.
#include "instrument/NoteQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Recorder : NoteListener {
  std::vector<std::string> log;
  void NoteOn(int note, int velocity, int sample) override {
    log.push_back("on " + std::to_string(note) + " v" + std::to_string(velocity) + " @" +
                  std::to_string(sample));
  }
  void NoteOff(int note, int, int sample) override {
    log.push_back("off " + std::to_string(note) + " @" + std::to_string(sample));
  }
};

struct QueueFixture : ::testing::Test {
  QueueFixture() {
    q.AddNoteOnListener(&rec);
    q.AddNoteOffListener(&rec);
  }
  void RunBlock(int frames) {
    for (int s = 0; s < frames; ++s)
      q.DispatchSample();
    q.EndBlock(frames);
  }
  NoteQueue q;
  Recorder rec;
};
} // namespace

TEST_F(QueueFixture, MessagesTakeEffectAtTheirSampleAcrossBlocks) {
  q.Add(100, 0x90, 36, 90); // beyond this block of 64: sample 36 of the next
  q.Add(10, 0x91, 40, 80);
  q.Add(-5, 0x92, 41, 70); // negative: sample 0
  RunBlock(64);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 41 v70 @0", "on 40 v80 @10"}));
  rec.log.clear();
  RunBlock(64);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 36 v90 @36"}));
  EXPECT_EQ(q.Pending(), 0);
}

TEST_F(QueueFixture, EqualOffsetsKeepArrivalOrder) {
  q.Add(5, 0x90, 60, 100);
  q.Add(5, 0x80, 60, 0);
  q.Add(5, 0x90, 61, 100);
  q.Add(2, 0x90, 62, 100);
  RunBlock(8);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 62 v100 @2", "on 60 v100 @5", "off 60 @5",
                                               "on 61 v100 @5"}));
}

TEST_F(QueueFixture, KeyTableFiltersRepeatsAndStrayOffs) {
  q.Add(0, 0x90, 50, 100);
  q.Add(1, 0x90, 50, 110); // already down: ignored
  q.Add(2, 0x80, 51, 0);   // never down: ignored
  q.Add(3, 0x90, 50, 0);   // velocity 0 releases
  q.Add(4, 0x80, 50, 0);   // already up: ignored
  RunBlock(8);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 50 v100 @0", "off 50 @3"}));
  EXPECT_FALSE(q.KeyDown(50));
}

TEST_F(QueueFixture, SteadyStreamReusesItsStorage) {
  for (int block = 0; block < 50; ++block) {
    for (int i = 0; i < 600; ++i)
      q.Add(i % 64, (i % 2) ? 0x80 : 0x90, uint8_t(i % 128), 100);
    RunBlock(64);
  }
  EXPECT_EQ(q.Pending(), 0);
  EXPECT_EQ(q.Capacity(), NoteQueue::kGrowthStep);
  for (int i = 0; i < 3000; ++i)
    q.Add(1000, 0x90, 1, 1); // grows in steps
  EXPECT_EQ(q.Capacity(), 3 * NoteQueue::kGrowthStep);
}
