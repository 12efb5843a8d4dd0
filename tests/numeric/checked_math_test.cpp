#include <cmath>

#include "design/design_fixture.h"
#include "numeric/checked_math.h"

namespace {

struct exception last_report {};
int reports = 0;

int recording_handler(struct exception* e) {
    last_report = *e;
    ++reports;
    apply_matherr_retval(e);
    return 1;
}

class CheckedMath : public DesignCore {
  protected:
    matherr_handler previous = nullptr;
    void SetUp() override {
        DesignCore::SetUp();
        reports = 0;
        previous = set_matherr_handler(recording_handler);
    }
    void TearDown() override {
        set_matherr_handler(previous);
        DesignCore::TearDown();
    }
};

TEST_F(CheckedMath, DomainErrorsReachTheHandlerAndYieldZero) {
    struct Case {
        const char* name;
        double (*f)();
        double arg1;
        int type;
    };
    const Case cases[] = {
        {"log10", [] { return checked::log10(-1); }, -1, MATHERR_DOMAIN},
        {"log", [] { return checked::log(0); }, 0, MATHERR_SING},
        {"sqrt", [] { return checked::sqrt(-4); }, -4, MATHERR_DOMAIN},
        {"pow", [] { return checked::pow(-2, 0.5); }, -2, MATHERR_DOMAIN},
        {"acos", [] { return checked::acos(1.5); }, 1.5, MATHERR_DOMAIN},
    };
    for (const Case& k : cases) {
        const int before = reports;
        EXPECT_EQ(k.f(), 0.0) << k.name;
        EXPECT_EQ(reports, before + 1) << k.name;
        EXPECT_STREQ(last_report.name, k.name);
        EXPECT_EQ(last_report.arg1, k.arg1) << k.name;
        EXPECT_EQ(last_report.type, k.type) << k.name;
    }
    EXPECT_EQ(checked::log10(100), 2.0);
    EXPECT_EQ(reports, 5);
}

TEST_F(CheckedMath, RetvalRules) {
    for (int type : {MATHERR_DOMAIN, MATHERR_SING, MATHERR_OVERFLOW, MATHERR_UNDERFLOW,
                     MATHERR_TLOSS, MATHERR_PLOSS}) {
        struct exception e {
            type, "f", 1, 2, 3.5
        };
        apply_matherr_retval(&e);
        EXPECT_EQ(e.retval, type == MATHERR_TLOSS ? 3.5 : 0.0) << type;
    }
}

} // namespace
