/*
 * Turns SDL key presses and text events into the bytes of a PC console keyboard: one byte for an
 * ordinary key, a 0 and then a scan code for an extended one. Printable characters come from the
 * text events; other keys and chords are looked up in a constant table with one column per
 * modifier state. The two kinds of event are tied by drop_text_, which a press with Ctrl or left
 * Alt sets so that text following the chord is not typed as well. Events must therefore reach the
 * same translator in the order SDL gave them.
 */
#include "platform/backends/sdl/sdl_keys.h"

#include "platform/key_codes.h"

namespace platform::backends::sdl {

namespace {

namespace key = platform::keys;

// A key's code in one column of the table: a byte below 256, an extended key as 256 plus
// its scan code (sent as 0 then the scan code), or none (the text event carries it, or
// the chord has no code).
constexpr int16_t none = -1;
// Keeps extended codes apart from plain bytes in a single number: F1's ext(59) is 315, which put()
// sends as 0, 59. The scan code must lie in 0-255, since put() has one byte for it.
constexpr int16_t ext(int scan) {
    return static_cast<int16_t>(256 + scan);
}

// The two identifiers part ways on layouts other than the US one. On a French AZERTY keyboard the
// key at SDL_SCANCODE_Q is SDLK_a: Ctrl with it finds the row of A and gives 1, while left Alt
// finds the row of Q and gives 0, 16.
struct KeyRow {
    SDL_Scancode scancode; // the physical key, for Alt chords
    SDL_Keycode sym;       // the key as the layout names it, for the other columns
    bool keypad;           // gives text instead, when NumLock is on
    int16_t plain, shift, ctrl, alt;
};

// The PC keyboard's codes. Printable characters come from text events and have no plain
// or shift code here. Alt means left Alt only (right Alt is AltGr on many layouts).
constexpr KeyRow kKeys[] = {
    // scancode, sym, keypad, plain, shift, ctrl, alt
    {SDL_SCANCODE_RETURN, SDLK_RETURN, false, key::enter, key::enter, key::ctrl_enter, ext(28)},
    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false, key::enter, key::enter, key::ctrl_enter,
     ext(166)},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, key::esc, key::esc, key::esc, ext(1)},
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, key::backspace, key::backspace,
     key::ctrl_backspace, ext(14)},
    {SDL_SCANCODE_TAB, SDLK_TAB, false, key::tab, ext(key::scan::shift_tab), ext(148), ext(165)},

    {SDL_SCANCODE_F1, SDLK_F1, false, ext(59), ext(84), ext(94), ext(104)},
    {SDL_SCANCODE_F2, SDLK_F2, false, ext(60), ext(85), ext(95), ext(105)},
    {SDL_SCANCODE_F3, SDLK_F3, false, ext(61), ext(86), ext(96), ext(106)},
    {SDL_SCANCODE_F4, SDLK_F4, false, ext(62), ext(87), ext(97), ext(107)},
    {SDL_SCANCODE_F5, SDLK_F5, false, ext(63), ext(88), ext(98), ext(108)},
    {SDL_SCANCODE_F6, SDLK_F6, false, ext(64), ext(89), ext(99), ext(109)},
    {SDL_SCANCODE_F7, SDLK_F7, false, ext(65), ext(90), ext(100), ext(110)},
    {SDL_SCANCODE_F8, SDLK_F8, false, ext(66), ext(91), ext(101), ext(111)},
    {SDL_SCANCODE_F9, SDLK_F9, false, ext(67), ext(92), ext(102), ext(112)},
    {SDL_SCANCODE_F10, SDLK_F10, false, ext(68), ext(93), ext(103), ext(113)},
    {SDL_SCANCODE_F11, SDLK_F11, false, ext(133), ext(135), ext(137), ext(139)},
    {SDL_SCANCODE_F12, SDLK_F12, false, ext(134), ext(136), ext(138), ext(140)},

    {SDL_SCANCODE_HOME, SDLK_HOME, false, ext(key::scan::home), ext(key::scan::home), ext(119),
     ext(151)},
    {SDL_SCANCODE_UP, SDLK_UP, false, ext(key::scan::up), ext(key::scan::up), ext(141), ext(152)},
    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, false, ext(key::scan::page_up), ext(key::scan::page_up),
     ext(132), ext(153)},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, false, ext(key::scan::left), ext(key::scan::left), ext(115),
     ext(155)},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, ext(key::scan::right), ext(key::scan::right), ext(116),
     ext(157)},
    {SDL_SCANCODE_END, SDLK_END, false, ext(key::scan::end), ext(key::scan::end), ext(117),
     ext(159)},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, false, ext(key::scan::down), ext(key::scan::down), ext(145),
     ext(160)},
    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false, ext(key::scan::page_down),
     ext(key::scan::page_down), ext(118), ext(161)},
    {SDL_SCANCODE_INSERT, SDLK_INSERT, false, ext(key::scan::insert), ext(key::scan::insert),
     ext(146), ext(162)},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, false, ext(key::scan::del), ext(key::scan::del), ext(147),
     ext(163)},

    // The keypad with NumLock off: the navigation keys it is labelled with.
    {SDL_SCANCODE_KP_7, SDLK_KP_7, true, ext(key::scan::home), ext(key::scan::home), ext(119),
     none},
    {SDL_SCANCODE_KP_8, SDLK_KP_8, true, ext(key::scan::up), ext(key::scan::up), ext(141), none},
    {SDL_SCANCODE_KP_9, SDLK_KP_9, true, ext(key::scan::page_up), ext(key::scan::page_up), ext(132),
     none},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, true, ext(key::scan::left), ext(key::scan::left), ext(115),
     none},
    {SDL_SCANCODE_KP_5, SDLK_KP_5, true, ext(key::scan::centre), ext(key::scan::centre), ext(143),
     none},
    {SDL_SCANCODE_KP_6, SDLK_KP_6, true, ext(key::scan::right), ext(key::scan::right), ext(116),
     none},
    {SDL_SCANCODE_KP_1, SDLK_KP_1, true, ext(key::scan::end), ext(key::scan::end), ext(117), none},
    {SDL_SCANCODE_KP_2, SDLK_KP_2, true, ext(key::scan::down), ext(key::scan::down), ext(145),
     none},
    {SDL_SCANCODE_KP_3, SDLK_KP_3, true, ext(key::scan::page_down), ext(key::scan::page_down),
     ext(118), none},
    {SDL_SCANCODE_KP_0, SDLK_KP_0, true, ext(key::scan::insert), ext(key::scan::insert), ext(146),
     none},
    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, ext(key::scan::del), ext(key::scan::del),
     ext(147), none},

    // Letters: Ctrl gives 1-26 by the layout's letter, Alt the physical key's scan code.
    {SDL_SCANCODE_A, SDLK_a, false, none, none, key::ctrl('A'), ext(30)},
    {SDL_SCANCODE_B, SDLK_b, false, none, none, key::ctrl('B'), ext(48)},
    {SDL_SCANCODE_C, SDLK_c, false, none, none, key::ctrl('C'), ext(46)},
    {SDL_SCANCODE_D, SDLK_d, false, none, none, key::ctrl('D'), ext(32)},
    {SDL_SCANCODE_E, SDLK_e, false, none, none, key::ctrl('E'), ext(18)},
    {SDL_SCANCODE_F, SDLK_f, false, none, none, key::ctrl('F'), ext(33)},
    {SDL_SCANCODE_G, SDLK_g, false, none, none, key::ctrl('G'), ext(34)},
    {SDL_SCANCODE_H, SDLK_h, false, none, none, key::ctrl('H'), ext(35)},
    {SDL_SCANCODE_I, SDLK_i, false, none, none, key::ctrl('I'), ext(23)},
    {SDL_SCANCODE_J, SDLK_j, false, none, none, key::ctrl('J'), ext(36)},
    {SDL_SCANCODE_K, SDLK_k, false, none, none, key::ctrl('K'), ext(37)},
    {SDL_SCANCODE_L, SDLK_l, false, none, none, key::ctrl('L'), ext(38)},
    {SDL_SCANCODE_M, SDLK_m, false, none, none, key::ctrl('M'), ext(50)},
    {SDL_SCANCODE_N, SDLK_n, false, none, none, key::ctrl('N'), ext(49)},
    {SDL_SCANCODE_O, SDLK_o, false, none, none, key::ctrl('O'), ext(24)},
    {SDL_SCANCODE_P, SDLK_p, false, none, none, key::ctrl('P'), ext(25)},
    {SDL_SCANCODE_Q, SDLK_q, false, none, none, key::ctrl('Q'), ext(16)},
    {SDL_SCANCODE_R, SDLK_r, false, none, none, key::ctrl('R'), ext(19)},
    {SDL_SCANCODE_S, SDLK_s, false, none, none, key::ctrl('S'), ext(31)},
    {SDL_SCANCODE_T, SDLK_t, false, none, none, key::ctrl('T'), ext(20)},
    {SDL_SCANCODE_U, SDLK_u, false, none, none, key::ctrl('U'), ext(22)},
    {SDL_SCANCODE_V, SDLK_v, false, none, none, key::ctrl('V'), ext(47)},
    {SDL_SCANCODE_W, SDLK_w, false, none, none, key::ctrl('W'), ext(17)},
    {SDL_SCANCODE_X, SDLK_x, false, none, none, key::ctrl('X'), ext(45)},
    {SDL_SCANCODE_Y, SDLK_y, false, none, none, key::ctrl('Y'), ext(21)},
    {SDL_SCANCODE_Z, SDLK_z, false, none, none, key::ctrl('Z'), ext(44)},

    // Digits and punctuation with a Ctrl or Alt code of their own.
    {SDL_SCANCODE_1, SDLK_1, false, none, none, none, ext(120)},
    {SDL_SCANCODE_2, SDLK_2, false, none, none, ext(3), ext(121)},
    {SDL_SCANCODE_3, SDLK_3, false, none, none, none, ext(122)},
    {SDL_SCANCODE_4, SDLK_4, false, none, none, none, ext(123)},
    {SDL_SCANCODE_5, SDLK_5, false, none, none, none, ext(124)},
    {SDL_SCANCODE_6, SDLK_6, false, none, none, 30, ext(125)},
    {SDL_SCANCODE_7, SDLK_7, false, none, none, none, ext(126)},
    {SDL_SCANCODE_8, SDLK_8, false, none, none, none, ext(127)},
    {SDL_SCANCODE_9, SDLK_9, false, none, none, none, ext(128)},
    {SDL_SCANCODE_0, SDLK_0, false, none, none, none, ext(129)},
    {SDL_SCANCODE_MINUS, SDLK_MINUS, false, none, none, 31, ext(130)},
    {SDL_SCANCODE_EQUALS, SDLK_EQUALS, false, none, none, none, ext(131)},
    {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, false, none, none, 27, ext(26)},
    {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, false, none, none, 29, ext(27)},
    {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, false, none, none, 28, ext(43)},
};

// SDL names a key by its unshifted symbol, so Ctrl+Shift+A is still found under SDLK_a. Null means
// that the key has no row, as with the space bar, whose character arrives as text.
const KeyRow* row_by_sym(SDL_Keycode sym) {
    for (const KeyRow& r : kKeys)
        if (r.sym == sym) return &r;
    return nullptr;
}

// Each scancode stands in one row only, as does each sym, so the order of the rows does not change
// what either search finds.
const KeyRow* row_by_scancode(SDL_Scancode sc) {
    for (const KeyRow& r : kKeys)
        if (r.scancode == sc) return &r;
    return nullptr;
}

// Appends one table entry to out as the bytes the console reads: 13 goes out as 13, and 286
// (Alt+A) as 0, 30.
void put(int16_t code, std::vector<uint8_t>& out) {
    // This test has to come first: none is -1, which is below 256 and would otherwise go out as
    // the byte 255.
    if (code == none) return;
    if (code >= 256) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(code - 256));
    } else {
        out.push_back(static_cast<uint8_t>(code));
    }
}

} // namespace

// Appends to out without clearing it, so the caller empties it between events. An event adds
// nothing when it has no code, and the backend then sends no key.
void KeyTranslator::translate(const SDL_Event& e, std::vector<uint8_t>& out) {
    if (e.type == SDL_TEXTINPUT) {
        // The flag covers one text event, which is dropped whole; without this Alt+A could give 0,
        // 30 and then the letter a too.
        if (drop_text_) {
            drop_text_ = false;
            return;
        }
        // Printable ASCII only; other characters have no code on the console.
        for (const char* p = e.text.text; *p != '\0'; ++p) {
            // SDL's text is UTF-8, where every byte of a character beyond ASCII is 128 or more.
            // The range test thus skips such a character entirely: é is 195, 169 and leaves
            // nothing behind.
            const auto c = static_cast<unsigned char>(*p);
            if (c >= 32 && c <= 126) out.push_back(c);
        }
        return;
    }
    // Releases send nothing and leave drop_text_ as it was. Repeated presses are not told apart
    // from first ones, so a held key keeps sending its code.
    if (e.type != SDL_KEYDOWN) return;

    const SDL_Keysym& k = e.key.keysym;
    // Right Alt is left out here, so by itself it neither picks the alt column nor drops the text,
    // and characters typed with AltGr get through.
    const bool alt = (k.mod & KMOD_LALT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    // Set before the early returns below, so that a chord without a row drops its text too. Each
    // press sets it afresh: after Ctrl+F1, which gives no text, a plain x clears the flag and its
    // letter is kept.
    drop_text_ = alt || ctrl;

    const KeyRow* r = alt ? row_by_scancode(k.scancode) : row_by_sym(k.sym);
    if (r == nullptr) return;
    if (r->keypad && (k.mod & KMOD_NUM) != 0) return; // the digit comes as text
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+F1 gives 0,
    // 94 and adding left Alt gives 0, 104.
    put(alt ? r->alt : ctrl ? r->ctrl : shift ? r->shift : r->plain, out);
}

} // namespace platform::backends::sdl
