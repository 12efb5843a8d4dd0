// User text quoted in a message: a file's cell, a script's word, a file name.
#pragma once

#include <string>

// The text with each control or non-printable byte (below 32, 127 and above) and each
// backslash written as `\xHH`, so that a message never sends raw bytes to the terminal.
std::string escaped_for_message(const std::string& text);

// At most the first 40 bytes of the text, escaped, in double quotes, with "..." after
// them when the text is longer: a message stays one short line whatever a file holds.
std::string quoted_for_message(const std::string& text);
