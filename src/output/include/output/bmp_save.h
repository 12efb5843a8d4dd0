// The save command: the screen as a 16-colour bitmap, and the last gain cut as a table.
#pragma once

#include <string>

// Writes the screen to OutFile + File_Count + ".BMP" and, while SAVEDATA is set, the
// pattern arrays to the ".DAT" beside it. Returns 1 when the bitmap was written, 0 when
// the save was refused (MOVED set) or the bitmap could not be created (no bell) or
// written completely (bell). Both files are written as safefile::SafeFile writes them:
// complete or not at all, through a symbolic link to its target, never over a file the
// user may not write. A bitmap written without its table (no SAVEDATA, or the table
// failed, which rings the bell) removes a regular file of the table's name, so that an
// older table never sits beside a newer picture. Each of these bells also asks the
// desktop for attention (platform::attention), for a desktop where the bell is not heard.
int bmp_save();

namespace output {

// Name of an export file: base name (at most OUTFILE_SIZE bytes are read), the save
// number in decimal, and the extension. Any number fits, negative ones included.
std::string export_file_name(const char* base, int count, const char* extension);

} // namespace output
