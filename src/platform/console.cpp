// The text console: waiting for one key after the graphics screen failed or closed.
#include <cerrno>

#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

bool console_is_terminal() {
    return isatty(STDIN_FILENO) != 0;
}

void wait_console_key() {
    if (isatty(STDIN_FILENO) == 0) return;
    // One unechoed key, without waiting for the end of the line.
    termios saved{};
    const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios t = saved;
        t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    unsigned char c = 0;
    while (read(STDIN_FILENO, &c, 1) < 0) {
        // interrupted by a signal: try again; any other error ends the wait
        if (errno != EINTR) break;
    }
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

} // namespace platform
