// Flush-to-zero and denormals-are-zero for the duration of an audio callback:
// the constructor saves the calling thread's floating-point control word and
// sets both modes, the destructor puts the host's word back. Values below
// 2^-1022 then count as 0 instead of taking the processor's slow path.
// Audio thread; no allocation, no lock, no system call. On processors without
// SSE control the guard does nothing.
#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define THUD_HAS_MXCSR 1
#endif

class DenormalGuard {
public:
#ifdef THUD_HAS_MXCSR
  static constexpr unsigned kFlushToZero = 0x8000;      // FTZ: denormal results become 0
  static constexpr unsigned kDenormalsAreZero = 0x0040; // DAZ: denormal inputs read as 0

  DenormalGuard() : saved(_mm_getcsr()) {
    _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
  }
  ~DenormalGuard() {
    _mm_setcsr(saved);
  }
#else
  DenormalGuard() = default;
#endif
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#ifdef THUD_HAS_MXCSR
  unsigned saved;
#endif
};
