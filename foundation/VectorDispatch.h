#pragma once

/*  Row loops written for the vector units are built twice, for the x86-64 baseline and for AVX2,
    and the processor's build is chosen when the program starts (GCC target clones). No other
    build flag changes: the program runs on any x86-64. The race-checking build keeps the plain
    loops. */
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__)
 #define QUILL_VECTOR_LOOP __attribute__ ((target_clones ("avx2", "default")))
#else
 #define QUILL_VECTOR_LOOP
#endif
