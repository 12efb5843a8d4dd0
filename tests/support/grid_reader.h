// A reader of `.grd` field grids written from the format's rules, independent of the
// program's writer: header lines up to "++++", then KTYPE; NSET ICOMP NCOMP IGRID; one
// IX IY line per set; per set XS YS XE YE, NX NY KLIMIT (with KLIMIT 1 each row begins
// with its first point and point count) and the points, NCOMP complex numbers each.
#pragma once

#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace support {

struct ReadGrid {
    bool ok = false;
    std::string why;
    std::vector<std::string> header; // the lines before "++++"
    int ktype = 0, nset = 0, icomp = 0, ncomp = 0, igrid = 0;
    std::vector<std::pair<int, int>> offsets; // IX IY per set
    double xs = 0, ys = 0, xe = 0, ye = 0;
    int nx = 0, ny = 0, klimit = -1;
    std::vector<std::vector<std::complex<double>>> points; // first set, u fastest
};

inline ReadGrid read_grid_text(const std::string& text) {
    ReadGrid g;
    std::istringstream in(text);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("++++", 0) == 0) {
            ended = true;
            break;
        }
        g.header.push_back(line);
    }
    if (!ended) {
        g.why = "no ++++ line";
        return g;
    }
    auto line_stream = [&](std::istringstream& ls) {
        if (!std::getline(in, line)) return false;
        ls.clear();
        ls.str(line);
        return true;
    };
    std::istringstream ls;
    if (!line_stream(ls) || !(ls >> g.ktype) || !line_stream(ls) ||
        !(ls >> g.nset >> g.icomp >> g.ncomp >> g.igrid) || g.nset < 1 || g.ncomp < 1) {
        g.why = "bad KTYPE or NSET line";
        return g;
    }
    for (int s = 0; s < g.nset; ++s) {
        int ix = 0, iy = 0;
        if (!line_stream(ls) || !(ls >> ix >> iy)) {
            g.why = "bad IX IY line";
            return g;
        }
        g.offsets.push_back({ix, iy});
    }
    if (!line_stream(ls) || !(ls >> g.xs >> g.ys >> g.xe >> g.ye) || !line_stream(ls) ||
        !(ls >> g.nx >> g.ny >> g.klimit)) {
        g.why = "bad extent or NX NY KLIMIT line";
        return g;
    }
    for (int j = 0; j < g.ny; ++j) {
        int is = 1, in_row = g.nx;
        if (g.klimit == 1 && (!line_stream(ls) || !(ls >> is >> in_row))) {
            g.why = "bad row line";
            return g;
        }
        for (int i = 0; i < in_row; ++i) {
            std::vector<std::complex<double>> p;
            if (!line_stream(ls)) {
                g.why = "too few points";
                return g;
            }
            for (int c = 0; c < g.ncomp; ++c) {
                double re = 0, im = 0;
                if (!(ls >> re >> im)) {
                    g.why = "bad point line: " + line;
                    return g;
                }
                p.push_back({re, im});
            }
            g.points.push_back(p);
        }
    }
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            g.why = "text after the last point";
            return g;
        }
    g.ok = true;
    return g;
}

} // namespace support
