#include "pattern/engine_state.h"

namespace pattern {

bool uses_vector_path(const EngineState& s) {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return s.path == KernelPath::automatic && avx2;
}

} // namespace pattern
