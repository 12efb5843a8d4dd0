// The design messages: the codes that the validity checks and the solver return. A code
// is the index of its text in pat_err_text (state/design_state.h), where the texts are;
// `accepted` stands for no message.
#pragma once

#include "state/design_state.h"

namespace design_message {

enum Code : int {
    accepted = -1,
    blockage = 0,       // "If you really want blockage, go for a symmetric design."
    unlikely_shape = 1, // "Why would you want an antenna like this?"
    hard_feed = 2,      // "I want to see you design a good feed for this one."
    too_big = 3,        // "Why do you want to have an antenna this big?"
    not_possible = 4,   // "Design optimization not possible!"
};

static_assert(not_possible + 1 == PAT_ERR_COUNT, "one code for each text of pat_err_text");

} // namespace design_message
