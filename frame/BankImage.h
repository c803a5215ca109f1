#pragma once
// A bank chunk read into plain values before any of it is applied: for each
// slot the bytes reached, its name, initialised flag and state values. Built
// from the bytes and the parameter ranges without the plug-in lock
// (IPlugBase::ParseBank), applied under it in one short hold
// (IPlugBase::CommitBank). Allocates while it is built.
#include "frame/ByteChunk.h"

#include <string>
#include <vector>

struct BankSlotImage {
  std::string name;         // the name's bytes, at most a slot name's size
  bool flagRead = false;    // the initialised byte was there
  bool initialized = false; // its value
  bool stateRead = false;   // a state record was read (an initialised slot)
  bool stateComplete = false;
  std::vector<double> values; // plain values read; the one cut short reads 0
  ByteChunk state;            // the slot's new state record when complete
};

struct BankImage {
  std::vector<BankSlotImage> slots; // the slots the bytes reached, in index order
  int endPos = -1;                  // position after the bank, -1 when cut short
  std::vector<double> live;         // room for the live values while committing
};
