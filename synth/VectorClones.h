#pragma once
// THUD_VECTOR_CLONES before a function with block loops builds it three times,
// for processors with AVX-512 (eight doubles per instruction), with AVX2
// (four) and for plain SSE2, and picks one when the library loads. Every build
// does the same arithmetic in the same order (no fused multiply-add), so they
// give the same results. Only where the toolchain supports it (GCC on x86-64
// ELF); elsewhere it is empty.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define THUD_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define THUD_VECTOR_CLONES
#endif
