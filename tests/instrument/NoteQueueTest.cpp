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

TEST_F(QueueFixture, MessagesBeyondTheHorizonAreDroppedAndCounted) {
  q.SetHorizon(1024); // never shorter than the minimum
  EXPECT_EQ(q.Horizon(), NoteQueue::kMinHorizon);
  // Far-future times, as a careless host sends them, take no room at all.
  for (int i = 0; i < 200000; ++i)
    q.Add(NoteQueue::kMinHorizon + 1 + i, 0x90, uint8_t(i % 128), 100);
  EXPECT_EQ(q.Pending(), 0);
  EXPECT_EQ(q.Dropped(), 200000);
  q.Add(NoteQueue::kMinHorizon, 0x90, 50, 100); // at the horizon: kept
  EXPECT_EQ(q.Pending(), 1);
  // A longer announced block moves the horizon with it.
  q.SetHorizon(1 << 20);
  q.Add(1 << 20, 0x90, 51, 100);
  EXPECT_EQ(q.Pending(), 2);
}

TEST_F(QueueFixture, AFullQueueDropsNewNotesButNeverLeavesAKeyDown) {
  // Out-of-order times within the horizon fill the queue to its bound.
  for (int i = 0; i < 3 * NoteQueue::kMaxPending; ++i)
    q.Add(5000 - i % 5000, 0x90, uint8_t(i % 100), 100);
  EXPECT_EQ(q.Pending(), NoteQueue::kMaxPending);
  EXPECT_EQ(q.Capacity(), NoteQueue::kMaxPending);
  EXPECT_EQ(q.Dropped(), 2 * NoteQueue::kMaxPending);
  // A note off still gets in: the latest waiting note on makes room.
  q.Add(6000, 0x80, 120, 0);
  EXPECT_EQ(q.Pending(), NoteQueue::kMaxPending);
  EXPECT_EQ(q.Dropped(), 2 * NoteQueue::kMaxPending + 1);
  // Everything waiting plays out; the queue then takes notes again.
  RunBlock(8192);
  EXPECT_EQ(q.Pending(), 0);
  rec.log.clear();
  q.Add(3, 0x90, 110, 99);
  RunBlock(64);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 110 v99 @3"}));
}

TEST_F(QueueFixture, ANoteOffDisplacesTheLatestNoteOnOfAFullQueue) {
  q.Add(0, 0x90, 60, 100); // key 60 goes down
  RunBlock(64);
  for (int i = 1; i < NoteQueue::kMaxPending; ++i)
    q.Add(20, 0x80, 1, 0);  // stray offs fill the queue
  q.Add(30, 0x90, 61, 100); // the one waiting note on
  ASSERT_EQ(q.Pending(), NoteQueue::kMaxPending);
  q.Add(40, 0x80, 60, 0); // must get in, or key 60 stays down
  q.Add(50, 0x80, 62, 0); // no note on left to displace: dropped
  EXPECT_EQ(q.Dropped(), 2);
  RunBlock(64);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"on 60 v100 @0", "off 60 @40"}));
  EXPECT_FALSE(q.KeyDown(60));
  EXPECT_FALSE(q.KeyDown(61));
}
