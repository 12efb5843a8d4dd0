// The headless backend: no window, no clock, and input from a replay script.
//
// Pacing: a scripted event is delivered when the program next asks for input (a
// key-waiting test, a key read, a mouse status or release query) and has read everything
// delivered before it. A key is read when a key read returns it; a mouse event when a
// status query has seen it, or, for a release, a release query for that button. A key
// read that would block takes the next event even if a mouse event is still unseen (the
// program is not watching the mouse then). `snap` and `state` act when the script reaches
// them; `wait N` lets N requests pass empty. A request after the last line ends the run
// with "replay ended before the program quit" and status 3. Nothing here sleeps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::backends::headless {

// What the program asked of the desktop pointer, which a replay backend records in order
// instead of moving one: each warp (framebuffer pixel) and each change of confinement.
struct PointerRecord {
    struct Warp {
        int x = 0, y = 0;
        bool operator==(const Warp&) const = default;
    };
    std::vector<Warp> warps;
    std::vector<PointerConfinement> confinements;
};

// The record of a backend made here; null for any other backend.
const PointerRecord* pointer_record(const Backend* backend);

// How many times the program asked a backend made here for the desktop's attention
// (counted, nothing drawn); 0 for any other backend.
int attention_requests(const Backend* backend);

// Reads and parses the whole script at path; null with "FILE:LINE: message" (or
// "FILE: message" when it cannot be read) in error.
std::unique_ptr<Backend> make_replay_backend(const std::string& path, std::string& error);

// The same from the script's text; name stands for the file in messages.
std::unique_ptr<Backend> make_replay_backend_from_text(const std::string& text,
                                                       const std::string& name, std::string& error);

} // namespace platform::backends::headless
