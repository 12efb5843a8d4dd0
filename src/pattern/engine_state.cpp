#include "pattern/engine_state.h"

namespace pattern {

bool uses_vector_path(const EngineState& s) {
    return s.path != KernelPath::scalar && cpu_has_avx2_fma();
}

} // namespace pattern
