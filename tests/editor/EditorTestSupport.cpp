/*
 * Backs the shared test fixtures. The recording host callback appends every call it receives to
 * one process-wide log, and EditCalls filters that log. TestPlug gives its parameters fixed ranges
 * and records each change it sees after passing the change on to IPlugVST.
 */
#include "EditorTestSupport.h"

#include <cstdio>

namespace edtest {

std::vector<HostCall>& HostLog() {
  static std::vector<HostCall> log;
  return log;
}

intptr_t RecordingHost(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
  HostLog().push_back({opcode, index, opt});
  return 0;
}

std::vector<HostCall> EditCalls() {
  std::vector<HostCall> out;
  for (const HostCall& c : HostLog())
    if (c.opcode == 0 || c.opcode == 43 || c.opcode == 44) out.push_back(c);
  return out;
}

TestPlug::TestPlug(int nParams)
    : IPlugVST(RecordingHost, nParams, "0-2", 1, "EditorTest", "", "Tests", 0x00010000, 0x74657374,
               false, true) {
  for (int i = 0; i < nParams; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "Param %d", i);
    if (i == 1)
      GetParam(i)->InitDouble(name, 440.0, 20.0, 20000.0, 1.0, "Hz");
    else
      GetParam(i)->InitDouble(name, 0.2, 0.0, 1.0, 0.001, "Hz");
  }
}

void TestPlug::ParameterChanged(int index) {
  IPlugVST::ParameterChanged(index);
  // Records the plain value read back after the base class has handled the change; an index
  // without a parameter is skipped.
  if (const IParam* p = GetParam(index)) changes.emplace_back(index, p->Value());
}

} // namespace edtest
