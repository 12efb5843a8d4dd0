// The one grammar of the numbers a user gives: design words, sweep ranges and lists, the
// --feed texts, the command line's angles and offsets, and the fields of .cut files.
#pragma once

#include <string>
#include <string_view>

// Whether text, whole, is a decimal number: an optional sign, digits with at most one
// point (at least one digit), and an optional exponent (e or E, an optional sign,
// digits): `40`, `-2.5`, `+.5`, `7.`, `1e3`. Hexadecimal, `inf`, `nan` and spaces before
// or after, which strtod would also take, are not.
bool is_decimal(std::string_view text);

// text as a decimal number: false when it is not one; else true with the double nearest
// to it (strtod's value, read with the traps held). A value past a double's range reads
// as infinite and one below it as subnormal or 0: classify it with magnitude() before
// any arithmetic with the traps on.
bool parse_decimal(std::string_view text, double& value);

// A decimal number that is finite and not subnormal (0, or a normal double): the test
// every user number passes before the range its own use allows.
bool parse_user_number(std::string_view text, double& value);
