// `vortan --sweep` run in-process: check values, own output read back, determinism,
// sharding and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "study/grid.h"
#include "study/row_format.h"
#include "study/sweep_cli.h"
#include "support/command_run.h"

namespace {

// Calls sweep_main within the test process and hands back its exit status and its two output
// texts.
CommandRun sweep(std::vector<std::string> args) {
    return run_command_line(sweep_main, "--sweep", std::move(args));
}

// A final line break adds no empty line, so a header and 57 rows give 58 entries.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Empty fields are kept, also at the end of the line, so positions stay true when a row has no
// message or no figures. A line without a tab gives one field.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> f;
    std::size_t s = 0;
    for (;;) {
        const std::size_t t = line.find('\t', s);
        // On the last field t is npos and the length far too large; substr stops at the end of the
        // line.
        f.push_back(line.substr(s, t - s));
        if (t == std::string::npos) return f;
        s = t + 1;
    }
}

std::string temp_dir() {
    // mkdtemp writes the final name over the X's, so this must be a writable array. The returned
    // pointer leads into it and is copied to a string before the array goes.
    char tmpl[] = "/tmp/vortan-sweep-XXXXXX";
    return mkdtemp(tmpl);
}

// Binary mode keeps the bytes as they are for comparison. A file that cannot be opened reads as
// empty, and a FIFO is read until its writer closes it.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Aperture efficiency of a feed E(θ) = cos^n θ (no field behind it) on a paraboloid of
// edge angle θ0, by Silver's integral (Microwave Antenna Theory and Design, 1949, §12.5):
// η = 2 cot²(θ0/2) |∫0^θ0 E tan(θ/2) dθ|² / ∫0^π |E|² sin θ dθ, the denominator 1/(2n + 1).
// n gives the taper Tf at θ0: cos^n θ0 = 10^(−Tf/20), as the program's feed rule does.
double silver_efficiency(double taper_db, double edge_deg) {
    const double te = edge_deg * M_PI / 180;
    // At 10.78 dB and 14 degrees this is 0.539 / 0.0131, so n is about 41. The edge angle must lie
    // strictly between 0 and 90 degrees for the logarithm to be finite and not zero.
    const double n = (-taper_db / 20) / std::log10(std::cos(te));
    // Simpson's rule needs an even number of intervals.
    const int N = 2000;
    const double h = te / N;
    double s = 0;
    for (int i = 0; i <= N; ++i) {
        const double t = i * h;
        // The weights run 1, 4, 2, 4, ... 4, 1; the common factor h / 3 is applied after the loop.
        const double w = (i == 0 || i == N) ? 1 : (i % 2 ? 4 : 2);
        s += w * std::pow(std::cos(t), n) * std::tan(t / 2);
    }
    s *= h / 3;
    return 2 / std::pow(std::tan(te / 2), 2) * s * s * (2 * n + 1);
}

TEST(SweepCheckValues, TaperSweepPeaksAsSilversClosedForm) {
    // The closed form itself: 0.8145 at 10.78 dB for a 14 degree edge.
    double best = 0, best_tf = 0;
    // The step of 0.01 dB limits how closely the peak can be placed, which the tolerance of 0.011
    // below allows for.
    for (double tf = 6; tf <= 20; tf += 0.01) {
        const double e = silver_efficiency(tf, 14);
        if (e > best) best = e, best_tf = tf;
    }
    EXPECT_NEAR(best, 0.8145, 0.00006);
    EXPECT_NEAR(best_tf, 10.78, 0.011);

    const CommandRun r = sweep({"Tf=6:20:0.25", "ThetaE=14"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 58u); // the header and 57 designs
    const std::vector<std::string> header = fields_of(lines[0]);
    // Fixes the meaning of position 23 before the loop reads it, so a moved column fails here and
    // not as a wrong peak.
    ASSERT_EQ(header[23], "eff_pct");
    double peak = 0, peak_tf = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f[0], std::to_string(i));
        ASSERT_EQ(f[10], "ok");
        const double eff = std::stod(f[23]);
        // The strict comparison keeps the lowest taper if two rows share the highest efficiency.
        if (eff > peak) peak = eff, peak_tf = std::stod(f[7]);
    }
    EXPECT_GE(peak, 81.4); // the physical-optics peak: 81.4 ... 81.5 %
    EXPECT_LE(peak, 81.5);
    EXPECT_NEAR(peak_tf, 10.8, 0.3); // the grid's nearest to 10.78: 10.75
    // The table gives per cent and the closed form a fraction; they must agree within 0.1
    // percentage points.
    EXPECT_NEAR(peak / 100, best, 0.001);
}

// A results table can serve as a design table: its design columns are read again and the result
// columns are computed afresh. The two tapers, two configurations and two edge angles give eight
// rows, refused ones among them, and these must come back too.
TEST(Sweep, OwnOutputReadsBackAsTheSameDesigns) {
    const std::string dir = temp_dir();
    const CommandRun a = sweep({"Tf=8,12.5", "config=Gregorian,Cassegrain", "ThetaE=30,95", "--out",
                                dir + "/a.csv", "--figures", "full"});
    // Refused designs do not make the run fail; they are results in the table.
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, "");
    const std::string csv = slurp(dir + "/a.csv");
    EXPECT_NE(csv.find("refused"), std::string::npos); // ThetaE=95 is refused
    const CommandRun b =
        sweep({"--designs", dir + "/a.csv", "--out", dir + "/b.csv", "--figures", "full"});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(slurp(dir + "/b.csv"), csv);
    // And as TSV: the header's tab tells it.
    const CommandRun t = sweep({"--designs", dir + "/a.csv", "--figures", "full"});
    ASSERT_EQ(t.status, 0) << t.err;
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before the next sweep reads it.
    std::ofstream(dir + "/t.tsv") << t.out;
    const CommandRun u = sweep({"--designs", dir + "/t.tsv", "--figures", "full"});
    EXPECT_EQ(u.out, t.out);
}

TEST(Sweep, OutputIsTheSameForAnyJobsAndShardsMergeToTheWhole) {
    // Six edge angles (5, 22, ... 90), three tapers and two diameters make 36 designs.
    const std::vector<std::string> grid = {"ThetaE=5:90:17", "Tf=0,7,13", "D=40,150"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = grid;
        args.insert(args.end(), extra.begin(), extra.end());
        return sweep(args);
    };
    const CommandRun one = with({"--jobs", "1"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(with({"--jobs", "4"}).out, one.out);
    // Without --jobs the program picks the number of threads, and that must not show in the output
    // either.
    EXPECT_EQ(with({}).out, one.out);

    // Merged by index, the header kept once.
    std::map<long, std::string> rows;
    std::string header;
    for (int k = 1; k <= 4; ++k) {
        // Shard k of 4 holds designs k, k + 4, k + 8 and so on: shard 2 has 2, 6, ... 34, nine of
        // the 36.
        const CommandRun s = with({"--shard", std::to_string(k) + "/4", "--jobs", "3"});
        ASSERT_EQ(s.status, 0) << s.err;
        const std::vector<std::string> lines = lines_of(s.out);
        header = lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // stol stops at the tab after the index, so the line need not be split.
            const long index = std::stol(lines[i]);
            EXPECT_EQ((index - k) % 4, 0);
            rows[index] = lines[i];
        }
    }
    std::string merged = header + "\n";
    for (const auto& [index, line] : rows)
        merged += line + "\n";
    EXPECT_EQ(merged, one.out);
    // Equal outputs could both be short, so the count is checked on its own: 36 rows and the
    // header.
    EXPECT_EQ(lines_of(one.out).size(), 6u * 3 * 2 + 1);
}

// Full cuts and the budget on fifteen threads give the rows of one thread, byte for byte;
// without --budget the rows are those of before, its five columns only appended.
TEST(Sweep, FullCutsAndBudgetAreTheSameOnOneThreadAndOnFifteen) {
    const std::vector<std::string> grid = {"ThetaE=8:20:3", "Tf=6:20:3.5", "Cassegrain",
                                           "--figures", "full"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = grid;
        args.insert(args.end(), extra.begin(), extra.end());
        const CommandRun r = sweep(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string one = with({"--budget", "--jobs", "1"});
    EXPECT_EQ(with({"--budget", "--jobs", "15"}), one);
    const std::vector<std::string> plain = lines_of(with({"--jobs", "15"}));
    const std::vector<std::string> budget = lines_of(one);
    ASSERT_EQ(plain.size(), 26u);
    ASSERT_EQ(budget.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::vector<std::string> f = fields_of(budget[i]);
        ASSERT_EQ(f.size(), 37u) << budget[i];
        EXPECT_EQ(budget[i].substr(0, plain[i].size() + 1), plain[i] + "\t") << i;
        if (i == 0) {
            EXPECT_EQ(f[32], "eta_sp");
            EXPECT_EQ(f[36], "eta_total");
        } else if (f[10] == "ok") {
            // The product of the terms is the row's efficiency within 0.01 dB.
            const double eff = std::stod(f[23]) / 100, total = std::stod(f[36]);
            EXPECT_LT(std::fabs(10 * std::log10(total / eff)), 0.01) << budget[i];
            EXPECT_NEAR(total,
                        std::stod(f[32]) * std::stod(f[33]) * std::stod(f[34]) * std::stod(f[35]),
                        1e-12);
        }
    }
}

TEST(Sweep, ArgumentErrorsExitTwoNamingTheFault) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"Tf=6:20"}, "Tf=6:20"},
        {{"D=1:1000:1", "L=1:1001:1"}, "split it with --shard K/N, N at least 2"},
        {{"D=1:1000:1", "L=1:1001:1", "Tf=0:9:1", "--shard", "2/5"},
         "of which shard 2/5 runs 2002000: one process runs at most 1000000"},
        {{"--shard", "99999999999999999999/99999999999999999999"}, "larger than a design index"},
        {{"--shard", "1/18446744073709551616"}, "larger than a design index"},
        {{"--shard", "+1/4"}, "is not K/N"},
        {{"Tf=6", "Tf=8"}, "'Tf=6' and 'Tf=8' both give Tf"},
        {{"D=100:100.0001:1e-9"}, "below the resolution"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--figures", "slow"}, "--figures"},
        {{"--shard", "5/4"}, "--shard"},
        {{"--shard", "0/4"}, "--shard"},
        {{"--bogus"}, "--bogus"},
        {{"--designs", "/nonexistent/designs.tsv"}, "/nonexistent/designs.tsv"},
        {{"Tf=6:20:1", "--plot", "p.png", "--x", "Tf"}, "--y"},
        {{"Tf=6:20:1", "--plot", "p.png", "--x", "D", "--y", "eff_pct"}, "--x"},
        {{"Tf=6:20:1", "--plot", "p.png", "--x", "Tf", "--y", "hpbw_deg"}, "--figures full"},
        {{"Tf=6:20:1", "--plot", "p.png", "--x", "Tf", "--y", "eff_pct,spill_dB,beta"}, "units"},
        {{"Tf=6:20:1", "ThetaE=10:22:1", "--plot", "p.png", "--x", "Tf", "--y", "eff_pct"}, "12"},
        {{"ThetaE=10:22:1", "Tf=6:20:1", "--plot", "p.png", "--x", "Tf", "--y", "eff_pct"},
         "more than 12 curves"},
        {{"Tf=6:20:1", "--plot", "p.png", "--x", "Tf", "--y", "eta_ill"}, "--budget"},
    };
    for (const Case& c : cases) {
        const CommandRun r = sweep(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

// A shard of a grid larger than one process runs: its rows keep their index in the whole
// grid of 10^12 designs.
TEST(Sweep, ShardsOfAGridBeyondOneProcessKeepTheirIndex) {
    const CommandRun r = sweep({"D=50:149.9:0.1", "Tf=0:99.9:0.1", "PhiCut=0:99.9:0.1",
                                "ThetaP=0:0.999:0.001", "--shard", "1/999999999999"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u); // the header, designs 1 and 10^12
    EXPECT_EQ(fields_of(lines[1])[0], "1");
    EXPECT_EQ(fields_of(lines[2])[0], "1000000000000");
    EXPECT_EQ(fields_of(lines[2])[1], "149.9");
    EXPECT_EQ(fields_of(lines[2])[9], "99.9");
}

TEST(Sweep, DesignTableErrorsExitTwoNamingLineAndColumn) {
    const std::string dir = temp_dir();
    std::ofstream(dir + "/t.csv") << "D,Tff\n100,10\n";
    const CommandRun r = sweep({"--designs", dir + "/t.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 1, column 2: \"Tff\" is not a column"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Sweep, WriteFailureExitsOneAndLeavesNoPartialFile) {
    const std::string dir = temp_dir();
    // --out names a directory.
    mkdir((dir + "/taken").c_str(), 0755);
    // The arguments are valid, so this is a failure of the run with status 1, not an argument
    // error with status 2.
    CommandRun r = sweep({"Tf=6:8:1", "--out", dir + "/taken"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir + "/taken: Is a directory"), std::string::npos) << r.err;
    // The parent directory does not exist, and the sweep must not create it.
    r = sweep({"Tf=6:8:1", "--out", dir + "/missing/rows.tsv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    // Nothing but the directory is left behind.
    DIR* d = opendir(dir.c_str());
    int entries = 0;
    while (dirent* e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1);

    // Standard output that cannot take the rows.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // sweep_main is called directly because this case needs its own output stream.
    std::vector<std::string> args = {"vortan", "--sweep", "Tf=6:8:1"};
    // The pointers lead into the strings of args, which must stay unchanged until the call
    // returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The closing null pointer is customary for argv and is not part of the count of 3.
    argv.push_back(nullptr);
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* err = open_memstream(&err_text, &err_size);
    EXPECT_EQ(sweep_main(3, argv.data(), full, err), 1);
    // The text and size of a memory stream are settled only by a flush or close, so it is closed
    // before the text is read; the buffer is then the caller's to free.
    std::fclose(err);
    std::fclose(full);
    EXPECT_NE(std::string(err_text).find("No space left on device"), std::string::npos) << err_text;
    std::free(err_text);
}

TEST(Sweep, OutputToAPipeIsWrittenInPlaceNotReplaced) {
    // Regression: renaming the finished rows over --out replaced a device or a FIFO given
    // as --out (such as /dev/null) by a regular file.
    const std::string fifo = temp_dir() + "/rows";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO to write waits for a reader, so the reader must run on its own thread before
    // the sweep starts; otherwise the test would hang.
    std::thread reader([&] { received = slurp(fifo); });
    const CommandRun r = sweep({"Tf=6:8:1", "--out", fifo});
    // The join makes received complete and lets this thread read it without a race.
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A header and the designs for Tf 6, 7 and 8 make four lines.
    EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), 4);
}

// Regression: the finished rows and plot were renamed over --out and --plot, so a link
// given as either became a regular file, and the file it led to lost its permissions.
TEST(Sweep, LinksGivenAsOutAndPlotStayAndTheirTargetsReceiveTheOutput) {
    const std::string dir = temp_dir();
    mkdir((dir + "/keep").c_str(), 0755);
    for (const char* name : {"rows.tsv", "study.png"}) {
        std::ofstream(dir + "/keep/" + name) << "old\n";
        // The mode is set explicitly because that of a new file depends on the umask; 0640 also
        // differs from the common 0644, so a file created anew would show.
        chmod((dir + "/keep/" + name).c_str(), 0640);
        // The link text is relative and is resolved from the directory that holds the link, not
        // from the working directory.
        ASSERT_EQ(symlink((std::string("keep/") + name).c_str(), (dir + "/" + name).c_str()), 0);
    }
    const CommandRun r = sweep({"Tf=6:8:1", "--out", dir + "/rows.tsv", "--plot",
                                dir + "/study.png", "--x", "Tf", "--y", "eff_pct"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"rows.tsv", "study.png"}) {
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it and report the target.
        ASSERT_EQ(lstat((dir + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
        ASSERT_EQ(stat((dir + "/keep/" + name).c_str(), &st), 0);
        // The mask drops the file type and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
    const std::string rows = slurp(dir + "/keep/rows.tsv");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4);
    // Bytes 1 to 3 of the PNG signature spell PNG; the old text would fail here, so the target was
    // really rewritten.
    EXPECT_EQ(slurp(dir + "/keep/study.png").substr(1, 3), "PNG");
    // Nothing but the links and their targets is left behind.
    int entries = 0;
    for (const std::string& d : {dir, dir + "/keep"}) {
        DIR* h = opendir(d.c_str());
        while (dirent* e = readdir(h))
            entries += e->d_name[0] != '.';
        closedir(h);
    }
    // Three in the outer directory (keep and the two links) and two in keep.
    EXPECT_EQ(entries, 5);
}

TEST(Sweep, PlotIsAPngOfTheStudy) {
    const std::string png = temp_dir() + "/study.png";
    // Two edge angles and two columns with different units are drawn together; --out keeps the
    // rows off standard output.
    const CommandRun r = sweep({"Tf=6:20:1", "ThetaE=10,14", "--plot", png, "--x", "Tf", "--y",
                                "eff_pct,spill_dB", "--out", png + ".tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream f(png, std::ios::binary);
    // Zeroed so that a missing or short file fails the comparison instead of leaving the bytes
    // undefined.
    char magic[8] = {};
    f.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// A study whose every design was refused says so and writes no plot; its rows are
// written all the same.
TEST(Sweep, APlotOfRefusedDesignsOnlyIsNotWritten) {
    const std::string png = temp_dir() + "/refused.png";
    const CommandRun r =
        sweep({"ThetaE=89:95:2", "--plot", png, "--x", "ThetaE", "--y", "eff_pct"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vortan --sweep: --plot " + png +
                         ": every design was refused (4 of 4): no plot written\n");
    EXPECT_EQ(lines_of(r.out).size(), 5u);
    struct stat st {};
    EXPECT_NE(stat(png.c_str(), &st), 0);
}

// Each value is the shortest text that reads back as the same number in its own type:
// a float from the float, a double from the double.
TEST(RowFormat, ShortestTextOfEachValueInItsOwnType) {
    using study::Value;
    struct Case {
        Value v;
        const char* text;
    };
    const Case cases[] = {
        {{Value::Kind::dual, 5.155849830367342}, "5.155849830367342"},
        {{Value::Kind::single, double(5.155849830367342f)}, "5.15585"},
        {{Value::Kind::single, double(0.1f)}, "0.1"}, // not 0.100000001
        {{Value::Kind::dual, 0.1}, "0.1"},
        {{Value::Kind::single, double(61.812813f)}, "61.812813"},
        {{Value::Kind::dual, -18.675084445628645}, "-18.675084445628645"},
        {{Value::Kind::single, 100}, "100"},
        {{Value::Kind::single, double(1e-30f)}, "1e-30"},
        {{Value::Kind::flag, 1}, "1"},
        {{Value::Kind::flag, 0}, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(study::value_text(c.v), c.text);
        if (c.v.kind == Value::Kind::single) {
            EXPECT_EQ(double(std::strtof(c.text, nullptr)), c.v.v) << c.text;
        } else if (c.v.kind == Value::Kind::dual) {
            EXPECT_EQ(std::strtod(c.text, nullptr), c.v.v) << c.text;
        }
    }
}

// The relative levels close the full figures: each is its level less the peak.
TEST(Sweep, FullFiguresEndWithTheRelativeLevels) {
    const CommandRun r = sweep({"Tf=6,14", "--figures", "full"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(fields_of(lines[0]).size(), 32u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        const double gain = std::strtof(f[22].c_str(), nullptr);
        EXPECT_EQ(std::stod(f[30]), double(std::strtof(f[27].c_str(), nullptr)) - gain);
        EXPECT_EQ(std::stod(f[31]), double(std::strtof(f[28].c_str(), nullptr)) - gain);
        EXPECT_LT(std::stod(f[30]), -15) << "a side lobe well below the peak";
    }
}

TEST(Sweep, RefusedDesignsAreRowsWithTheirMessage) {
    const CommandRun t = sweep({"ThetaE=14,89"});
    ASSERT_EQ(t.status, 0) << t.err;
    const std::vector<std::string> f = fields_of(lines_of(t.out)[2]);
    EXPECT_EQ(f[10], "refused");
    // The message begins with the number of the refusal, so only this prefix is fixed and the
    // wording after it may change.
    EXPECT_EQ(f[11].substr(0, 3), "4: ");
    EXPECT_EQ(f[12], ""); // no solved values
}

} // namespace
