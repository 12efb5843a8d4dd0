// Another tool's reader of polar-cut files, reduced to the rule it keys on, to check that
// the files written here are read by it:
//   - a new block starts at every line whose first word is "Field", and a block whose
//     first line's first word is "Field" has that line skipped as text;
//   - in a block, a cut starts at every line of exactly seven whitespace-separated fields
//     (V_INI V_INC V_NUM C ICOMP ICUT NCOMP), and the V_NUM lines after it are its samples,
//     2·NCOMP numbers each.
// Anything else (a block that starts with another line, a line before a header, a sample
// line of the wrong length or a number that does not read) fails the file.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace support {

struct OtherReaderCut {
    double v_ini = 0, v_inc = 0, c = 0;
    int v_num = 0, ncomp = 0;
    std::vector<std::vector<double>> samples;
};

struct OtherReaderResult {
    bool ok = false;
    std::string why; // the first line it failed at, when not ok
    std::vector<OtherReaderCut> cuts;
};

inline std::vector<std::string> other_reader_words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline bool other_reader_number(const std::string& word, double& v) {
    char* end = nullptr;
    v = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// Reads one block's lines; false at a line it cannot take.
inline bool other_reader_block(const std::vector<std::string>& block, OtherReaderResult& r) {
    std::size_t i = 0;
    if (!block.empty() && other_reader_words(block[0]).size() > 0 &&
        other_reader_words(block[0])[0] == "Field")
        i = 1;
    for (; i < block.size(); ++i) {
        const std::vector<std::string> w = other_reader_words(block[i]);
        if (w.empty()) continue;
        double v[7] = {};
        bool header = w.size() == 7;
        for (std::size_t k = 0; header && k < 7; ++k)
            header = other_reader_number(w[k], v[k]);
        if (!header) {
            r.why = "not a cut's header line: " + block[i];
            return false;
        }
        OtherReaderCut cut{v[0], v[1], v[3], static_cast<int>(v[2]), static_cast<int>(v[6]), {}};
        for (int s = 0; s < cut.v_num; ++s) {
            if (++i >= block.size()) {
                r.why = "the block ends inside a cut";
                return false;
            }
            const std::vector<std::string> f = other_reader_words(block[i]);
            std::vector<double> sample(f.size());
            bool good = f.size() == static_cast<std::size_t>(2 * cut.ncomp);
            for (std::size_t k = 0; good && k < f.size(); ++k)
                good = other_reader_number(f[k], sample[k]);
            if (!good) {
                r.why = "not a sample line: " + block[i];
                return false;
            }
            cut.samples.push_back(sample);
        }
        r.cuts.push_back(cut);
    }
    return true;
}

inline OtherReaderResult read_with_other_reader(const std::string& text) {
    OtherReaderResult r;
    std::vector<std::vector<std::string>> blocks;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = other_reader_words(line);
        if (blocks.empty() || (!w.empty() && w[0] == "Field")) blocks.emplace_back();
        blocks.back().push_back(line);
    }
    for (const std::vector<std::string>& b : blocks)
        if (!other_reader_block(b, r)) return r;
    r.ok = !r.cuts.empty();
    if (!r.ok) r.why = "no cut";
    return r;
}

} // namespace support
