// drag_expect FILE OP [XT YT]: what a drag should make of the dumped state, for the
// replay scripts. OP: update1 XT YT or feed_moved XT YT (the state after that refit),
// equations (each equation on the state as it stands), handles (where the drawing puts
// the handles). Prints a `name = value` dump; status 2 on a wrong call.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drag_geometry/drag_geometry.h"

int main(int argc, char** argv) {
    using namespace support::drag;
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: drag_expect FILE update1|feed_moved XT YT | equations | handles\n");
        return 2;
    }
    const State s = load_dump(argv[1]);
    if (s.empty()) {
        std::fprintf(stderr, "drag_expect: no state in %s\n", argv[1]);
        return 2;
    }
    const std::string op = argv[2];
    State out;
    if ((op == "update1" || op == "feed_moved") && argc == 5) {
        const double xt = std::strtod(argv[3], nullptr), yt = std::strtod(argv[4], nullptr);
        out = op == "update1" ? refit_paraboloid(s, xt, yt) : refit_feed(s, xt, yt);
    } else if (op == "equations" && argc == 3) {
        out = equations(s);
    } else if (op == "handles" && argc == 3) {
        out = handles_drawn(s);
    } else {
        std::fprintf(stderr, "drag_expect: unknown operation %s\n", op.c_str());
        return 2;
    }
    std::fputs(format_dump(out).c_str(), stdout);
    return 0;
}
