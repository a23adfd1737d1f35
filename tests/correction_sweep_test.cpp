#include "sweep/correction_sweep.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/interruption.h"
#include "platform/line_end.h"
#include "platform/table_file.h"
#include "refuel_tables.h"
#include "scratch_folder.h"

namespace {

#ifdef _WIN32
constexpr unsigned long kAccessDenied = ERROR_ACCESS_DENIED;
constexpr unsigned long kIsAFolder = kAccessDenied;
#else
constexpr unsigned long kIsAFolder = EISDIR;
#endif

RefuelTable tableOf(const float (&references)[5], const float (&raws)[5])
{
    RefuelTable table;
    for (std::size_t i = 0; i < 5; ++i) table[i] = RefuelPair{references[i], raws[i]};
    return table;
}

using tables::kAllTens;
const RefuelTable& kFalling = tables::kFuel;

class Sweep : public ScratchFolderTest {
protected:
    std::string outPath() const { return pathOf("out.txt"); }

    // The rows of out.txt, each ended by "\n" here whatever the platform's
    // line end; every row must end with that line end.
    std::string table() const
    {
        std::ifstream in(outPath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string rows;
        const std::string lineEnd = kTableLineEnd;
        std::size_t begin = 0;
        while (begin < bytes.size()) {
            const std::size_t end = bytes.find(lineEnd, begin);
            if (end == std::string::npos) {
                ADD_FAILURE() << "a row without its line end: " << bytes.substr(begin);
                return rows + bytes.substr(begin);
            }
            rows += bytes.substr(begin, end - begin) + "\n";
            begin = end + lineEnd.size();
        }
        return rows;
    }

    SweepOutcome sweep(std::int16_t start, std::int16_t end, float step, const RefuelTable& data)
    {
        return runCorrectionSweep(SweepParameters{start, end, step}, data, outPath().c_str());
    }
};

struct TableCase {
    const char* name;
    std::int16_t start;
    std::int16_t end;
    float step;
    const RefuelTable* data;
    std::string rows;
};

TEST_F(Sweep, WritesOneRowForEveryCorrectionValue)
{
    const TableCase cases[] = {
        // Ten single-precision additions of 0.1 pass 1, so there is no row for 1.
        {"tens, 0 to 1 by 0.1", 0, 1, 0.1f, &kAllTens,
         "0,0000\t0,0000\n0,1000\t-0,009999\n0,2000\t-0,01999\n0,3000\t-0,03000\n0,4000\t-0,03999\n"
         "0,5000\t-0,05000\n0,6000\t-0,06000\n0,7000\t-0,07000\n0,8000\t-0,08000\n0,9000\t-0,09000\n"},
        {"falling, -2 to 2 by 1", -2, 2, 1.0f, &kFalling,
         "-2,0000\t0,8940\n-1,0000\t0,5970\n0,0000\t0,3000\n1,0000\t0,003000\n2,0000\t-0,2939\n"},
        {"falling, -3 to -1 by 0.5", -3, -1, 0.5f, &kFalling,
         "-3,0000\t1,1910\n-2,5000\t1,0425\n-2,0000\t0,8940\n-1,5000\t0,7455\n-1,0000\t0,5970\n"},
        {"a step beyond the range", -2, 2, 5.0f, &kFalling, "-2,0000\t0,8940\n"},
        {"a step equal to the range", -2, 2, 4.0f, &kFalling, "-2,0000\t0,8940\n2,0000\t-0,2939\n"},
        {"the largest step", 0, 1, 3.4e38f, &kAllTens, "0,0000\t0,0000\n"},
    };
    for (const TableCase& c : cases) {
        const SweepOutcome outcome = sweep(c.start, c.end, c.step, *c.data);
        EXPECT_EQ(outcome.end, SweepEnd::reachedEnd) << c.name;
        EXPECT_EQ(table(), c.rows) << c.name;
    }
}

TEST_F(Sweep, CarriesEachDifferenceInExtendedPrecision)
{
    // Worked out with exact fractions: each difference exact, the running sum
    // rounded to single precision after every addition. With the differences
    // in single precision the row for 1.5 would read -188,4976.
    const RefuelTable data =
        tableOf({590.1f, 688.7f, 709.5f, 165.3f, 557.1f}, {813.5f, 689.2f, 945.6f, 454.8f, 696.1f});
    sweep(0, 3, 1.5f, data);
    EXPECT_EQ(table(), "0,0000\t-177,6999\n1,5000\t-188,4975\n3,0000\t-199,2951\n");
}

TEST_F(Sweep, ReplacesAnExistingTable)
{
    std::ofstream(outPath(), std::ios::binary) << std::string(5000, 'x');
    sweep(-2, -1, 1.0f, kFalling);
    EXPECT_EQ(table(), "-2,0000\t0,8940\n-1,0000\t0,5970\n");
}

TEST_F(Sweep, StopsWhenTheStepNoLongerMovesTheCorrection)
{
    // At 1000 a float moves by 6.1e-5 at the least: 0.00001 changes nothing.
    SweepOutcome outcome = sweep(1000, 1001, 0.00001f, kAllTens);
    EXPECT_EQ(outcome.end, SweepEnd::stepTooSmall);
    EXPECT_EQ(outcome.rowsWritten, 1);
    EXPECT_EQ(outcome.lastCorrection, 1000.0f);
    EXPECT_EQ(table(), "1000,0000\t-100,0000\n");

    // Below 2048 the spacing is 2^-13, and 0.0001 rounds up to it; from 2048
    // on the spacing is 2^-12 and 0.0001 is less than half of it. So the
    // sweep gets from 2047 to 2048 in 8192 steps and stops there.
    outcome = sweep(2047, 2049, 0.0001f, kAllTens);
    EXPECT_EQ(outcome.end, SweepEnd::stepTooSmall);
    EXPECT_EQ(outcome.rowsWritten, 8193);
    EXPECT_EQ(outcome.lastCorrection, 2048.0f);
    const std::string rows = table();
    EXPECT_TRUE(rows.ends_with("\n2048,0000\t-204,8000\n")) << rows.substr(rows.size() - 60);
}

TEST_F(Sweep, StuckAtTheEndValueItselfHasReachedTheEnd)
{
    // At 16384 floats lie 2^-9 apart: the step 2^-10 is a tie there and
    // rounds back to 16384, the end of the range. Below it each step moves.
    const SweepOutcome outcome = sweep(16383, 16384, 0.0009765625f, kAllTens);
    EXPECT_EQ(outcome.end, SweepEnd::reachedEnd);
    EXPECT_EQ(outcome.rowsWritten, 1025);
    EXPECT_EQ(outcome.lastCorrection, 16384.0f);
}

TEST_F(Sweep, AnInterruptionRequestBeforeOutTxtIsEmptiedKeepsTheEarlierTable)
{
    // Noted before the sweep: the open is told as one that gave way, and an
    // earlier table is left as it was.
    const std::string earlier = "-1,0000\t0,5970\n";
    for (const Interruption request : {Interruption::byOperator, Interruption::byClosing}) {
        std::ofstream(outPath(), std::ios::binary) << "-1,0000\t0,5970" << kTableLineEnd;
        requestInterruption(request);
        const SweepOutcome outcome = sweep(0, 2, 1.0f, kAllTens);
        EXPECT_EQ(takeInterruptionRequest(), request);
        EXPECT_EQ(outcome.end, SweepEnd::openInterrupted);
        EXPECT_EQ(outcome.rowsWritten, 0);
        EXPECT_EQ(table(), earlier);
    }
    // Without a request the same sweep writes its three rows.
    EXPECT_EQ(sweep(0, 2, 1.0f, kAllTens).end, SweepEnd::reachedEnd);
    EXPECT_EQ(table(), "0,0000\t0,0000\n1,0000\t-0,1000\n2,0000\t-0,2000\n");
}

TEST_F(Sweep, ReportsATableThatCannotBeCreated)
{
    std::filesystem::create_directory(outPath());
    const SweepOutcome outcome = sweep(0, 2, 1.0f, kAllTens);
    EXPECT_EQ(outcome.end, SweepEnd::cannotCreate);
    // Windows says "access denied" (5) for a folder; the name tells the cause.
    EXPECT_EQ(outcome.error, kIsAFolder);
    EXPECT_EQ(fileWriteProblem(outcome.error, outPath().c_str()), FileWriteProblem::folderInTheWay);
    EXPECT_EQ(outcome.rowsWritten, 0);
}

#ifdef _WIN32
TEST_F(Sweep, AHiddenOrSystemTableRefusedIsNamedByItsAttribute)
{
    // Windows refuses to replace such a file with "access denied" (5), as it
    // refuses a read-only one and a file in a folder it may not write to;
    // only the attributes tell them apart.
    std::ofstream(outPath(), std::ios::binary) << "earlier\r\n";
    const struct {
        unsigned long attributes;
        FileWriteProblem problem;
    } cases[] = {
        {FILE_ATTRIBUTE_HIDDEN, FileWriteProblem::hiddenOrSystem},
        {FILE_ATTRIBUTE_SYSTEM, FileWriteProblem::hiddenOrSystem},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, FileWriteProblem::hiddenOrSystem},
        {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY, FileWriteProblem::hiddenOrSystem},
        {FILE_ATTRIBUTE_READONLY, FileWriteProblem::readOnlyFile},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, FileWriteProblem::readOnlyFile},
        {FILE_ATTRIBUTE_NORMAL, FileWriteProblem::notWritable},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetFileAttributesA(outPath().c_str(), c.attributes));
        EXPECT_EQ(fileWriteProblem(kAccessDenied, outPath().c_str()), c.problem) << "attributes " << c.attributes;
    }
    SetFileAttributesA(outPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

#ifndef _WIN32
TEST_F(Sweep, APermissionRefusedIsTheFilesOwnWhenItsFolderCanBeWritten)
{
    // Root may write anywhere, so the refusal itself is not made here: the
    // classification of an EACCES looks at the file and at its folder.
    EXPECT_EQ(fileWriteProblem(EACCES, outPath().c_str()), FileWriteProblem::notWritable) << "no file";
    std::ofstream(outPath(), std::ios::binary) << "earlier\n";
    EXPECT_EQ(fileWriteProblem(EACCES, outPath().c_str()), FileWriteProblem::readOnlyFile);
    EXPECT_EQ(fileWriteProblem(EROFS, outPath().c_str()), FileWriteProblem::notWritable) << "a read-only disk";
    std::filesystem::remove(outPath());
    std::filesystem::create_directory(outPath());
    EXPECT_EQ(fileWriteProblem(EACCES, outPath().c_str()), FileWriteProblem::notWritable) << "a folder";
}

TEST_F(Sweep, ReportsAFailedWrite)
{
    // Every write to /dev/full fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", outPath());
    const SweepOutcome outcome = sweep(0, 2, 1.0f, kAllTens);
    EXPECT_EQ(outcome.end, SweepEnd::writeFailed);
    EXPECT_EQ(outcome.error, static_cast<unsigned long>(ENOSPC));
    EXPECT_EQ(fileWriteProblem(outcome.error, outPath().c_str()), FileWriteProblem::diskFull);
    EXPECT_EQ(outcome.rowsWritten, 0);
}
#endif

TEST(TableRow, HoldsTheLongestTexts)
{
    char row[kMaxRowLength];
    const float smallest = -std::numeric_limits<float>::denorm_min();
    const std::size_t length = formatTableRow(row, smallest, smallest);
    const std::string text = "-0," + std::string(44, '0') + "1401";
    EXPECT_EQ(std::string(row, length), text + "\t" + text + kTableLineEnd);
}

}  // namespace
