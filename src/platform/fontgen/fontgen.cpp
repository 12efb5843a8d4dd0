// Host tool run at build time: turns the font files into embedded glyph tables.
//
//   fontgen PC_TTF HERSHEY_JHF OUT_BITMAP_CPP OUT_STROKE_CPP
//
// The 8 x 8 table holds all 256 code page 437 characters, rasterised monochrome and
// unhinted at 8 pixels; the stroke table holds the 96 Hershey records (ASCII 32..127).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Code page 437 in code order, 16 characters a line; code 0 is left blank.
const char* const kCp437 = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
                           "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
                           " !\"#$%&'()*+,-./"
                           "0123456789:;<=>?"
                           "@ABCDEFGHIJKLMNO"
                           "PQRSTUVWXYZ[\\]^_"
                           "`abcdefghijklmno"
                           "pqrstuvwxyz{|}~⌂"
                           "ÇüéâäàåçêëèïîìÄÅ"
                           "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
                           "áíóúñÑªº¿⌐¬½¼¡«»"
                           "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                           "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
                           "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                           "αßΓπΣσµτΦΘΩδ∞φε∩"
                           "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

std::vector<uint32_t> decode_utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "fontgen: %s\n", what.c_str());
    return false;
}

bool write_bitmap_font(const char* ttf, const char* out_path) {
    std::vector<uint32_t> codes = decode_utf8(kCp437);
    if (codes.size() != 256) return fail("code page table does not have 256 entries");
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return fail("cannot start FreeType");
    if (FT_New_Face(lib, ttf, 0, &face) != 0) return fail(std::string("cannot open ") + ttf);
    if (FT_Set_Pixel_Sizes(face, 0, 8) != 0) return fail("cannot set 8 px size");
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);

    uint8_t rows[256][8] = {};
    for (int code = 1; code < 256; ++code) {
        FT_UInt index = FT_Get_Char_Index(face, codes[static_cast<size_t>(code)]);
        if (index == 0) {
            if (codes[static_cast<size_t>(code)] == 0x20 ||
                codes[static_cast<size_t>(code)] == 0xA0)
                continue;
            return fail("no glyph for code " + std::to_string(code));
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) !=
            0)
            return fail("cannot render code " + std::to_string(code));
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r) {
            int y = ascender - g->bitmap_top + static_cast<int>(r);
            if (y < 0 || y >= 8) continue;
            const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
            for (unsigned c = 0; c < bm.width; ++c) {
                int x = g->bitmap_left + static_cast<int>(c);
                if (x < 0 || x >= 8) continue;
                if (src[c / 8] & (0x80 >> (c % 8)))
                    rows[code][y] |= static_cast<uint8_t>(0x80 >> x);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::ofstream out(out_path);
    out << "// generated from " << ttf << " by fontgen; do not edit.\n"
        << "// Font: Px IBM CGA, (c) VileR, licensed CC BY-SA 4.0.\n"
        << "#include \"platform/fonts.h\"\n\n"
        << "namespace platform::fonts {\n\n"
        << "const uint8_t pc8x8[256][8] = {\n";
    for (int code = 0; code < 256; ++code) {
        out << "    {";
        for (int r = 0; r < 8; ++r) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", rows[code][r]);
            out << buf << (r < 7 ? ", " : "");
        }
        out << "},  // " << code << "\n";
    }
    out << "};\n\n}  // namespace platform::fonts\n";
    return static_cast<bool>(out) || fail(std::string("cannot write ") + out_path);
}

struct Glyph {
    int left = 0, right = 0;
    std::vector<std::pair<int, int>> points; // pen-up as (kPenUp, 0)
};

// The underscore is the text cursor, and its width is the character unit that lays out
// the plot frames' label margins; the font's own underscore is only two thirds as wide
// as a capital, which leaves the y tick numbers no room beside the vertical axis label.
// It is drawn as wide as a capital M instead.
void widen_underscore(Glyph& underscore, const Glyph& m) {
    const int old_left = underscore.left, old_right = underscore.right;
    if (old_right <= old_left) return;
    for (auto& p : underscore.points)
        if (p.first != -128)
            p.first = m.left + (p.first - old_left) * (m.right - m.left) / (old_right - old_left);
    underscore.left = m.left;
    underscore.right = m.right;
}

bool write_stroke_font(const char* jhf, const char* out_path) {
    std::ifstream in(jhf);
    if (!in) return fail(std::string("cannot open ") + jhf);
    std::vector<Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \r\n\t") == std::string::npos) continue;
        if (line.size() < 8) return fail("short record in " + std::string(jhf));
        const int count = std::stoi(line.substr(5, 3));
        std::string data = line.substr(8);
        // A record may wrap: join lines until it holds 2 * count characters.
        while (data.size() < static_cast<size_t>(2 * count)) {
            std::string more;
            if (!std::getline(in, more)) return fail("record cut short in " + std::string(jhf));
            data += more;
        }
        while (!data.empty() && (data.back() == '\r' || data.back() == '\n'))
            data.pop_back();
        if (data.size() < static_cast<size_t>(2 * count)) return fail("record cut short");
        Glyph g;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        for (int k = 1; k < count; ++k) {
            char a = data[static_cast<size_t>(2 * k)], b = data[static_cast<size_t>(2 * k + 1)];
            if (a == ' ' && b == 'R')
                g.points.emplace_back(-128, 0);
            else
                g.points.emplace_back(a - 'R', b - 'R');
        }
        glyphs.push_back(std::move(g));
    }
    if (glyphs.size() != 96)
        return fail("expected 96 glyphs, found " + std::to_string(glyphs.size()));
    widen_underscore(glyphs['_' - 32], glyphs['M' - 32]);

    std::ofstream out(out_path);
    out << "// generated from " << jhf << " by fontgen; do not edit.\n"
        << "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at "
           "the\n"
        << "// U. S. National Bureau of Standards. The format of this font data was designed by\n"
        << "// James Hurt, Cognition, Inc.\n"
        << "#include \"platform/fonts.h\"\n\n"
        << "namespace platform::fonts {\n\n"
        << "const StrokePoint triplex_points[] = {\n";
    size_t total = 0;
    std::ostringstream index;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        index << "    {" << g.left << ", " << g.right << ", " << total << ", " << g.points.size()
              << "},  // " << static_cast<int>(32 + i) << "\n";
        out << "   ";
        for (auto [x, y] : g.points)
            out << " {" << x << ", " << y << "},";
        out << "  // " << static_cast<int>(32 + i) << "\n";
        total += g.points.size();
    }
    out << "};\n\nconst StrokeGlyph triplex_glyphs[96] = {\n"
        << index.str() << "};\n\nconst int triplex_point_count = " << total
        << ";\n\n}  // namespace platform::fonts\n";
    return static_cast<bool>(out) || fail(std::string("cannot write ") + out_path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen PC_TTF HERSHEY_JHF OUT_BITMAP_CPP OUT_STROKE_CPP\n");
        return 2;
    }
    if (!write_bitmap_font(argv[1], argv[3])) return 1;
    if (!write_stroke_font(argv[2], argv[4])) return 1;
    return 0;
}
