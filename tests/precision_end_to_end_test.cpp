// Tables whose last digits tell a 64-bit significand in the inner steps from
// a double's 53 bits: five meters that read exactly, swept through the
// residue that single-precision additions leave near correction 0. The
// expected tables are those of the x87 unit at 64 bits (the earlier builds
// that computed on it, on a real x86 processor). Run natively and under
// Valgrind (tests/CMakeLists.txt), whose emulated x87 unit has 53 bits only.

#include <gtest/gtest.h>

#include <string>

#include "named_case.h"
#include "program_runner.h"
#include "program_texts.h"

namespace {

struct PrecisionCase {
    std::string name;
    std::string answers;
    std::string rows;
};

using named_case::caseName;
using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument-dependent lookup

class SixtyFourBitTable : public testing::TestWithParam<PrecisionCase> {};

TEST_P(SixtyFourBitTable, IsWrittenWholeAndEndsWithStatusZero)
{
    const PrecisionCase& c = GetParam();
    e2e::WorkFolder folder;
    folder.writeFile("in.txt", texts::kExactMetersData);
    e2e::RunOptions options;
    options.input = c.answers;
    const e2e::RunResult result = e2e::runProgram(folder, options);

    // Under Valgrind, a memory error is reported on standard error.
    e2e::expectEnded(result, 0);
    EXPECT_EQ(folder.readTable(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    ExactMeters, SixtyFourBitTable,
    testing::Values(
        // 0.1 added ten times to -1 is 7.45e-8: -0,00004590 (53 bits: -0,00004591).
        PrecisionCase{"FromMinusOneByATenth", "-1\n1\n0.1\n",
                      "-1,0000\t616,1935\n-0,8999\t554,5741\n-0,7999\t492,9547\n-0,6999\t431,3354\n"
                      "-0,5999\t369,7160\n-0,4999\t308,0967\n-0,3999\t246,4773\n-0,2999\t184,8580\n"
                      "-0,1999\t123,2386\n-0,09999\t61,6193\n0,00000007450\t-0,00004590\n0,1000\t-61,6194\n"
                      "0,2000\t-123,2387\n0,3000\t-184,8581\n0,4000\t-246,4774\n0,5000\t-308,0968\n"
                      "0,6000\t-369,7161\n0,7000\t-431,3355\n0,8000\t-492,9549\n0,9000\t-554,5742\n"},
        // 0.2 added ten times to -2 is 1.49e-7: -0,00009181 (53 bits differ too).
        PrecisionCase{"FromMinusTwoByTwoTenths", "-2\n1\n0.2\n",
                      "-2,0000\t1232,3870\n-1,7999\t1109,1483\n-1,5999\t985,9095\n-1,3999\t862,6708\n"
                      "-1,1999\t739,4321\n-0,9999\t616,1934\n-0,7999\t492,9547\n-0,5999\t369,7160\n"
                      "-0,3999\t246,4773\n-0,1999\t123,2386\n0,0000001490\t-0,00009181\n0,2000\t-123,2388\n"
                      "0,4000\t-246,4775\n0,6000\t-369,7162\n0,8000\t-492,9549\n"}),
    caseName<PrecisionCase>);

}  // namespace
