#include "pattern/engine_state.h"

namespace pattern {

bool cpu_has_avx2_fma() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool uses_vector_path(const EngineState& s) {
    static const bool avx2 = cpu_has_avx2_fma();
    return s.path == KernelPath::automatic && avx2;
}

} // namespace pattern
