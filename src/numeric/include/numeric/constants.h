// The program's constants: π, and the shorter forms of it that parts of the arithmetic
// use on purpose. A shorter form is part of the results that arithmetic gives (the solved
// designs, the figures, the tables), so each keeps its value and says where it belongs.
#pragma once

#include <numbers>

namespace constants {

inline constexpr double pi = std::numbers::pi;

// π to 14 digits, 7 units in the last place below pi: the conversions of the parameter
// dialog and of the start-up design (degrees typed or set, radians kept in the record).
inline constexpr double dialog_pi = 3.14159265358979;

// The feed model's 2π and π/2, to 8 digits, in double precision: the phase and the
// polarisation angle of the raised-cosine feed in the pattern engine (scalar and vector
// paths alike, so that both round the same).
inline constexpr double feed_two_pi = 6.2831853;
inline constexpr double feed_half_pi = 1.5707963;

// The engine's single-precision π and 2π (the float nearest each): the integration and
// phase arithmetic, which runs in float.
inline constexpr float pi_f = 3.1415927f;
inline constexpr float two_pi_f = 6.2831855f;
static_assert(pi_f == std::numbers::pi_v<float> && two_pi_f == 2 * std::numbers::pi_v<float>);

} // namespace constants
