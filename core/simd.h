// Vector instructions where the compiler and the processor have them: SSE2 on every x86-64,
// AVX2 chosen at run time (the program must run on processors without it).
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define SX_HAVE_AVX2 1
#else
#define SX_HAVE_AVX2 0
#endif

namespace sx {

#if SX_HAVE_AVX2
inline bool hasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace sx
