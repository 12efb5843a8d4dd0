// The save command: the screen as a 16-colour bitmap, and the last gain cut as a table.
#pragma once

#include <cstdio>
#include <string>

// Writes the screen to OutFile + File_Count + ".BMP" and, while SAVEDATA is set, the
// pattern arrays to the ".DAT" beside it. Returns 1 when the bitmap was written, 0 when
// the save was refused (MOVED set) or the bitmap could not be written completely.
// Each file is written under a temporary name in its directory and renamed into place
// only when complete, so a failed write never leaves a truncated file (nor replaces an
// older one) under the export's name.
int bmp_save();

namespace output {

// Name of an export file: base name (at most OUTFILE_SIZE bytes are read), the save
// number in decimal, and the extension. Any number fits, negative ones included.
std::string export_file_name(const char* base, int count, const char* extension);

// A seam for tests: every stream an export writes through is passed to the wrapper
// first, together with the file's final name; the stream it returns is written and
// closed instead (and must close the one it was given). nullptr: no wrapping.
using ExportStreamWrapper = std::FILE* (*)(std::FILE* f, const char* final_name);
void set_export_stream_wrapper(ExportStreamWrapper wrapper);

} // namespace output
