// Writes the manual page vortan(1) into the file named by its argument: the build's
// generator of the installed page.
#include <cstdio>
#include <string>

#include "cli/help.h"
#include "study/columns.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vortan_manpage FILE\n");
        return 2;
    }
    const std::string page = cli::man_page(study::column_help());
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f || std::fwrite(page.data(), 1, page.size(), f) != page.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
