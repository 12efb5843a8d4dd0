#include "support/scripted_keys.h"

#include <memory>

#include "platform/key_codes.h"
#include "platform/platform.h"

namespace support {

void ScriptedKeys::type(std::initializer_list<int> codes) {
    for (int c : codes)
        script_.push_back(static_cast<uint8_t>(c));
}

void ScriptedKeys::type(const std::string& text) {
    for (char c : text)
        script_.push_back(static_cast<uint8_t>(c));
}

bool ScriptedKeys::open(std::string& error) {
    if (open_error_.empty()) return true;
    error = open_error_;
    return false;
}

// One key per pump, so that what a widget leaves unread stays in the script.
void ScriptedKeys::pump(platform::InputSink& sink, int /*wait_ms*/) {
    if (!script_.empty()) {
        const uint8_t code = script_.front();
        script_.pop_front();
        if (hook_) hook_(code);
        sink.key(code);
    } else if (sink.request() == platform::InputRequest::key_read) {
        ++overruns_;
        sink.key(platform::keys::enter);
    }
}

ScriptedKeys& install_scripted_keys() {
    auto keys = std::make_unique<ScriptedKeys>();
    ScriptedKeys& ref = *keys;
    platform::set_backend(std::move(keys));
    return ref;
}

} // namespace support
