// The console keyboard's codes, as read_key gives them: a byte for an ordinary key, or 0
// followed by a scan code for an extended key. One name for each code the program reads.
#pragma once

namespace platform::keys {

// A Ctrl chord with a letter: ctrl('A') = 1 ... ctrl('Z') = 26, so ctrl('G') = 7.
constexpr int ctrl(char letter) {
    return letter - 'A' + 1;
}

constexpr int extended = 0;         // the lead byte of an extended key; its scan code follows
constexpr int enter = 13;           // Enter (Return)
constexpr int ctrl_enter = 10;      // Ctrl-Enter: a line feed
constexpr int esc = 27;             // Esc, and Ctrl-[
constexpr int backspace = 8;        // Backspace (Ctrl-H)
constexpr int ctrl_backspace = 127; // Ctrl-Backspace
constexpr int tab = 9;              // Tab (Ctrl-I)
constexpr int space = 32;
constexpr int bell = 7; // the bell character that the console rings (Ctrl-G's code)

// Scan codes of the extended keys, the second byte after `extended`.
namespace scan {
constexpr int home = 71, up = 72, page_up = 73;
constexpr int left = 75, centre = 76, right = 77;
constexpr int end = 79, down = 80, page_down = 81;
constexpr int insert = 82, del = 83;
constexpr int shift_tab = 15;
} // namespace scan

} // namespace platform::keys
