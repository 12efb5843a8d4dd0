// The search: seeded starts, COBYLA from each, a polish of the best; every design
// evaluated once and kept, for the objective, the constraints and the trace.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlopt.hpp>

#include "optimize/optimize.h"

namespace optimize {

namespace {

// The project's own seeded generator (splitmix64): the same starts on every platform.
class Random {
  public:
    explicit Random(unsigned long long seed) : s_(seed) {}
    double next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

  private:
    std::uint64_t s_;
};

double radical_inverse(unsigned i, unsigned base) {
    double f = 1, r = 0;
    for (; i > 0; i /= base) {
        f /= base;
        r += f * (i % base);
    }
    return r;
}

// Halton points shifted by a seeded offset in each dimension (a Cranley-Patterson
// rotation), so that the seed chooses the starts.
std::vector<std::vector<double>> start_points(std::size_t dims, int starts,
                                              unsigned long long seed) {
    static const unsigned primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    Random rng(seed);
    std::vector<double> shift(dims);
    for (double& s : shift)
        s = rng.next();
    std::vector<std::vector<double>> points;
    for (int j = 1; j <= starts; ++j) {
        std::vector<double> u(dims);
        for (std::size_t i = 0; i < dims; ++i) {
            const double h = radical_inverse(unsigned(j), primes[i % 11]) + shift[i];
            u[i] = h - std::floor(h);
        }
        points.push_back(u);
    }
    return points;
}

class Search {
  public:
    Search(const Problem& p, pattern::EngineState& e) : p_(p), engine_(e) {}
    Result run();
    std::size_t evaluate(const std::vector<double>& unit);
    const Evaluation& at(std::size_t i) const { return result_.trace[i]; }
    bool spent() const { return int(result_.trace.size()) >= p_.max_evals; }

  private:
    void settle(Evaluation& e);
    void probe(std::size_t first);
    void local(const std::vector<double>& from, int start, double step, int evals);
    bool meets(const Evaluation& e) const;
    double violation(const Evaluation& e) const;

    const Problem& p_;
    pattern::EngineState& engine_;
    Result result_;
    std::map<std::vector<double>, std::size_t> cache_;
    int start_ = 0;
    bool any_feasible_ = false;
    double worst_ = 0; // the worst objective of an accepted design so far
};

struct ConstraintData {
    Search* search;
    std::size_t k;
};

double objective_cb(unsigned n, const double* x, double*, void* data) {
    auto* s = static_cast<Search*>(data);
    if (s->spent()) throw nlopt::forced_stop();
    return s->at(s->evaluate(std::vector<double>(x, x + n))).objective;
}

double constraint_cb(unsigned n, const double* x, double*, void* data) {
    auto* c = static_cast<ConstraintData*>(data);
    return c->search->at(c->search->evaluate(std::vector<double>(x, x + n))).constraints[c->k];
}

// The numbers of a design the search cannot use (refused, a fault, or a value not
// finite): the objective of the worst accepted design seen, and every constraint at
// 1 plus the distance (in the box scaled to the unit cube) to the nearest accepted
// design seen, so that a local model leads back towards accepted designs.
void Search::settle(Evaluation& e) {
    double obj = 0;
    std::vector<double> values(p_.requirements.size());
    bool ok = column_value(e.row, p_.objective, obj);
    for (std::size_t k = 0; ok && k < values.size(); ++k)
        ok = column_value(e.row, p_.requirements[k].column, values[k]);
    e.feasible = ok;
    if (ok) {
        e.objective = obj;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const Requirement& r = p_.requirements[k];
            e.constraints.push_back(r.at_most ? values[k] - r.value : r.value - values[k]);
        }
        e.constraints.push_back(-1);
        const bool worse = p_.maximize ? obj < worst_ : obj > worst_;
        if (!any_feasible_ || worse) worst_ = obj;
        any_feasible_ = true;
        if (e.row.message.empty() && !std::isfinite(obj)) e.row.message = "not finite";
        return;
    }
    if (e.row.status == study::Status::ok && e.row.message.empty())
        e.row.message = "a value the search needs is not finite";
    double nearest = std::sqrt(double(e.unit.size()));
    for (const Evaluation& f : result_.trace) {
        if (!f.feasible) continue;
        double d2 = 0;
        for (std::size_t i = 0; i < e.unit.size(); ++i)
            d2 += (e.unit[i] - f.unit[i]) * (e.unit[i] - f.unit[i]);
        nearest = std::min(nearest, std::sqrt(d2));
    }
    e.objective = worst_;
    e.constraints.assign(p_.requirements.size() + 1, 1 + nearest);
}

std::size_t Search::evaluate(const std::vector<double>& unit) {
    std::vector<double> u(unit.size());
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = std::clamp(unit[i], 0.0, 1.0);
    const auto hit = cache_.find(u);
    if (hit != cache_.end()) return hit->second;
    Evaluation e;
    e.unit = u;
    e.start = start_;
    std::string why;
    if (design_at(p_, u, e.in, why)) {
        e.row = study::evaluate_design(e.in, p_.columns, engine_);
    } else {
        e.row.status = study::Status::refused;
        e.row.message = why;
    }
    settle(e);
    result_.trace.push_back(std::move(e));
    cache_[u] = result_.trace.size() - 1;
    return result_.trace.size() - 1;
}

bool Search::meets(const Evaluation& e) const {
    return e.feasible && violation(e) <= 0;
}

// The largest amount by which an accepted design misses a requirement, beyond the
// tolerance (0 when it meets them all).
double Search::violation(const Evaluation& e) const {
    double v = 0;
    for (std::size_t k = 0; k < p_.requirements.size(); ++k)
        v = std::max(v, e.constraints[k] - p_.tolerance);
    return v;
}

void Search::local(const std::vector<double>& from, int start, double step, int evals) {
    if (evals <= 0 || spent()) return;
    start_ = start;
    const unsigned n = unsigned(from.size());
    nlopt::opt o(nlopt::LN_COBYLA, n);
    o.set_lower_bounds(std::vector<double>(n, 0.0));
    o.set_upper_bounds(std::vector<double>(n, 1.0));
    if (p_.maximize)
        o.set_max_objective(objective_cb, this);
    else
        o.set_min_objective(objective_cb, this);
    std::vector<ConstraintData> data;
    for (std::size_t k = 0; k <= p_.requirements.size(); ++k)
        data.push_back({this, k});
    for (ConstraintData& d : data)
        o.add_inequality_constraint(constraint_cb, &d, p_.tolerance / 10);
    o.set_initial_step(step);
    o.set_xtol_abs(1e-6);
    o.set_maxeval(evals);
    std::vector<double> x = from;
    double f = 0;
    try {
        o.optimize(x, f);
    } catch (const std::exception&) {
        // a forced stop, or NLopt's round-off limit: the designs seen so far stand
    }
}

// Without an accepted design among the starts, the numbers of refused designs hold no
// direction: further points of the same seeded sequence (start 0 in the trace) are
// evaluated until one is accepted, with up to a quarter of the evaluations.
void Search::probe(std::size_t first) {
    const int limit = p_.max_evals / 4;
    start_ = 0;
    for (int k = 0; !any_feasible_ && k < limit && !spent(); k += 16) {
        const std::vector<std::vector<double>> more =
            start_points(p_.bounds.size(), int(first) + k + 16, p_.seed);
        for (std::size_t j = first + k; j < more.size() && !any_feasible_ && !spent(); ++j)
            evaluate(more[j]);
    }
}

Result Search::run() {
    nlopt::srand(1); // NLopt's own seed fixed: the starts come from p_.seed alone
    const std::vector<std::vector<double>> starts =
        start_points(p_.bounds.size(), p_.starts, p_.seed);
    for (std::size_t j = 0; j < starts.size(); ++j) {
        start_ = int(j) + 1;
        evaluate(starts[j]);
    }
    probe(starts.size());
    // A fifth of the evaluations is kept for the polish.
    const int polish = p_.max_evals / 5;
    for (std::size_t j = 0; j < starts.size(); ++j) {
        const int left = p_.max_evals - polish - int(result_.trace.size());
        local(starts[j], int(j) + 1, 0.15, left / int(starts.size() - j));
    }
    long best = -1;
    for (std::size_t i = 0; i < result_.trace.size(); ++i) {
        const Evaluation& e = result_.trace[i];
        if (!meets(e)) continue;
        const Evaluation* b = best < 0 ? nullptr : &result_.trace[best];
        if (!b || (p_.maximize ? e.objective > b->objective : e.objective < b->objective))
            best = long(i);
    }
    if (best >= 0) {
        const std::vector<double> from = result_.trace[best].unit;
        local(from, p_.starts + 1, 0.01, p_.max_evals - int(result_.trace.size()));
    }
    for (std::size_t i = 0; i < result_.trace.size(); ++i) {
        const Evaluation& e = result_.trace[i];
        const Evaluation* b = result_.best < 0 ? nullptr : &result_.trace[result_.best];
        if (meets(e) &&
            (!b || (p_.maximize ? e.objective > b->objective : e.objective < b->objective)))
            result_.best = long(i);
        const Evaluation* l =
            result_.least_violating < 0 ? nullptr : &result_.trace[result_.least_violating];
        if (e.feasible && (!l || violation(e) < violation(*l))) result_.least_violating = long(i);
    }
    return std::move(result_);
}

} // namespace

Result run(const Problem& p, pattern::EngineState& engine) {
    Search s(p, engine);
    return s.run();
}

} // namespace optimize
