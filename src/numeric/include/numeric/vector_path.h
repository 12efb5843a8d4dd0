// Which inner loops the kernels run, and whether the processor has the vector ones. The
// vector loops are compiled for AVX2 and FMA in translation units of their own
// (vortan_vector_flags in CMakeLists.txt) and chosen at run time.
#pragma once

// Which loops to run: chosen from the processor, or forced (tests, benchmarks).
// automatic: the vector loops where the processor has AVX2 and FMA (the near field's in
// single precision), else scalar; scalar: the reference loops; avx2: the vector loops in
// double precision (the pattern engine's vector path); avx2_single: the near field's
// single-precision loop (elsewhere as avx2). A vector path the processor lacks runs scalar.
enum class KernelPath { automatic, scalar, avx2, avx2_single };

// Whether the processor has AVX2 and FMA; asked once (a function-local static, thread-safe).
bool cpu_has_avx2_fma();
