// The built program run as an operator runs it: a fresh working folder with
// in.txt, answers on standard input, and the console bytes, out.txt bytes and
// exit status checked.

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "named_case.h"
#include "program_runner.h"
#include "program_texts.h"
#include "transcript_check.h"
#include "utf16_text.h"

namespace {

using e2e::expectEnded;
using e2e::InputKind;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;
using named_case::caseName;
using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument-dependent lookup

using namespace texts;

// ---------------------------------------------------------------------------
// Refuelling data and the tables they give.

// kFuelData (program_texts.h) swept from 0 to 2 by 1, told in full.
const std::string kSweptFuelZeroToTwo = sweptToTheEnd(kFuelAnswerZeroToTwo);

// References 5 10 20 40 80, raw values 160 320 640 1280 2560: every value a
// multiple of 5 and of its own power of two, so a value read wrongly or not
// at all changes the sums in a way of its own. Swept with the answers below,
// from -100 to 0 in steps of 100, the row for -100 shows the mean of the
// references (raw values corrected by -100 % are 0) and the row for 0 the
// mean of references minus raw values: 155/5 = 31 and (155 - 4960)/5 = -961.
const std::string kPowersData = "5\n10\n20\n40\n80\n160\n320\n640\n1280\n2560\n";
const std::string kPowersAnswers = "-100\n0\n100\n";
const std::string kPowersRows = "-100,0000\t31,0000\n0,0000\t-961,0000\n";
// Zero at (155 - 4960) * 100 / 4960 = -96.875: each dose's own correction,
// which -96,88 % leaves 0,16 % off.
const std::string kPowersDoses = kDoseTableTitle +
                                 "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                 "   1       5,00     160,00    +3100,00        -0,16\n"
                                 "   2      10,00     320,00    +3100,00        -0,16\n"
                                 "   3      20,00     640,00    +3100,00        -0,16\n"
                                 "   4      40,00    1280,00    +3100,00        -0,16\n"
                                 "   5      80,00    2560,00    +3100,00        -0,16\n"
                                 "наибольшая по модулю           3100,00         0,16\n"
                                 "в пределах ±0,25 %                 нет           да\n"
                                 "в пределах ±0,5 %                  нет           да\n"
                                 "А: -96,88 % к нынешней — для нулевой средней разности\n"
                                 "ввести в контроллер: поправку -96,88 % к нынешней (А)\n" +
                                 kNotTheSum + kUnlikelyChange;
const std::string kPowersAnswer = closestRow("-100,0000", "31,0000") + zeroAt("-96,8750") + kPowersDoses;

const std::u16string kPowersData16 = u"5\n10\n20\n40\n80\n160\n320\n640\n1280\n2560\n";

std::string withoutItsLastByte(std::string bytes)
{
    bytes.pop_back();
    return bytes;
}

// What the operator might have left in out.txt from an earlier run.
const std::string kEarlierTable = "earlier table\t1,0000\r\n" + std::string(3000, 'x') + "\n";

// ---------------------------------------------------------------------------
// Helpers.

RunResult run(const WorkFolder& folder, const std::string& answers)
{
    RunOptions options;
    options.input = answers;
    return e2e::runProgram(folder, options);
}

// A run with this in.txt and these answers that sweeps to the end of its
// range: status 0, the whole transcript, and out.txt with exactly these rows.
void expectWholeTable(const std::string& data, const std::string& answers, const std::string& rows,
                      const std::string& transcript, const std::optional<std::string>& earlierOut = std::nullopt)
{
    WorkFolder folder;
    folder.writeFile("in.txt", data);
    if (earlierOut) folder.writeFile("out.txt", *earlierOut);

    const RunResult result = run(folder, answers);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, transcript);
    EXPECT_EQ(folder.readTable(), rows);
}

std::vector<std::string> splitRows(const std::string& table)
{
    std::vector<std::string> rows;
    std::size_t begin = 0;
    while (begin < table.size()) {
        const std::size_t end = table.find('\n', begin);
        if (end == std::string::npos) {
            rows.push_back(table.substr(begin));
            break;
        }
        rows.push_back(table.substr(begin, end - begin));
        begin = end + 1;
    }
    return rows;
}

// The text in another character set, converted by the C library's iconv.
std::string convert(const std::string& text, const std::string& from, const std::string& to)
{
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert from " << from << " to " << to;
        return {};
    }
    std::string converted(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "iconv: " << std::strerror(errno);
    }
    iconv_close(converter);
    converted.resize(converted.size() - outLeft);
    return converted;
}

// The C library's text for an error number, as the program shows it, without
// a final period: the program asks for a Russian Windows-1251 locale, and
// where there is none it has the C library's own texts.
std::vector<std::string> systemReasons(int error)
{
    std::vector<std::string> reasons{std::strerror(error)};
    if (locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.CP1251", nullptr)) {
        reasons.push_back(convert(strerror_l(error, russian), "CP1251", "UTF-8"));
        freelocale(russian);
    }
    for (std::string& reason : reasons) {
        while (reason.ends_with('.')) reason.pop_back();
    }
    return reasons;
}

// Checks a transcript of the form prefix + reason + suffix, the reason being
// the system's text for `error`.
void expectTranscriptWithReason(const std::string& console, const std::string& prefix, int error,
                                const std::string& suffix)
{
    ASSERT_GE(console.size(), prefix.size() + suffix.size()) << console;
    EXPECT_TRANSCRIPT_STARTS_WITH(console, prefix);
    EXPECT_TRANSCRIPT_ENDS_WITH(console, suffix);
    const std::string reason = console.substr(prefix.size(), console.size() - prefix.size() - suffix.size());
    const std::vector<std::string> accepted = systemReasons(error);
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), reason), accepted.end())
        << "reason shown: \"" << reason << "\", expected the system's text for " << strerrorname_np(error) << ": \""
        << accepted.front() << "\"";
}

// ---------------------------------------------------------------------------
// The road of one run.

TEST(RoadOfOneRun, AnswersZeroTwoOneGiveThreeRowsTheClosingTextAndStatusZero)
{
    // Arguments on the command line change nothing, not even ones that look
    // like answers or file names.
    const std::vector<std::vector<std::string>> argumentLists = {
        {}, {"--help"}, {"5", "5", "0,5"}, {"-h", "out.txt", "in.txt", "/nonexistent/in.txt"}};
    for (const auto& arguments : argumentLists) {
        SCOPED_TRACE(testing::Message() << "with " << arguments.size() << " arguments");
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        RunOptions options;
        options.input = "0\n2\n1\n";
        options.arguments = arguments;
        const RunResult result = e2e::runProgram(folder, options);

        ASSERT_FALSE(result.timedOut) << e2e::describe(result);
        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, kSweptFuelZeroToTwo);
        EXPECT_EQ(folder.readTable(), kFuelRowsZeroToTwo);
        // in.txt is only read.
        EXPECT_EQ(folder.readFile("in.txt"), kFuelData);
    }
}

// ---------------------------------------------------------------------------
// The sweep and its table.

struct SweepCase {
    std::string name;
    std::string data;
    std::string answers;
    std::optional<std::string> earlierOut;
    std::string rows;
    std::string answer;
};

class Sweep : public testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, WritesTheRowsOfTheRange)
{
    const SweepCase& c = GetParam();
    expectWholeTable(c.data, c.answers, c.rows, sweptToTheEnd(c.answer), c.earlierOut);
}

INSTANTIATE_TEST_SUITE_P(Tables, Sweep,
                         testing::Values(
                             // 0.1 added ten times in single precision is 1.0000001, above 1: ten
                             // rows, none for 1. Each difference is -x/10; the texts cut the
                             // single-precision means after four significant digits.
                             SweepCase{"TensFromZeroToOneByATenth",
                                       kAllTensData,
                                       "0\n1\n0.1\n",
                                       {},
                                       "0,0000\t0,0000\n"
                                       "0,1000\t-0,009999\n"
                                       "0,2000\t-0,01999\n"
                                       "0,3000\t-0,03000\n"
                                       "0,4000\t-0,03999\n"
                                       "0,5000\t-0,05000\n"
                                       "0,6000\t-0,06000\n"
                                       "0,7000\t-0,07000\n"
                                       "0,8000\t-0,08000\n"
                                       "0,9000\t-0,09000\n",
                                       closestRow("0,0000", "0,0000") + zeroAt("0,0000") + kAllTensDoses},
                             SweepCase{"FuelDataFromMinusTwoToTwo",
                                       kFuelData,
                                       "-2\n2\n1\n",
                                       {},
                                       "-2,0000\t0,8940\n"
                                       "-1,0000\t0,5970\n"
                                       "0,0000\t0,3000\n"
                                       "1,0000\t0,003000\n"
                                       "2,0000\t-0,2939\n",
                                       closestRow("1,0000", "0,003000") + zeroAt("1,0101") + kFuelDoses},
                             SweepCase{"FuelDataFromMinusThreeToMinusOneByHalves",
                                       kFuelData,
                                       "-3\n-1\n0.5\n",
                                       {},
                                       "-3,0000\t1,1910\n"
                                       "-2,5000\t1,0425\n"
                                       "-2,0000\t0,8940\n"
                                       "-1,5000\t0,7455\n"
                                       "-1,0000\t0,5970\n",
                                       closestRow("-1,0000", "0,5970") + zeroOutside("1,0101") + kFuelDoses},
                             SweepCase{"StepLargerThanTheRangeGivesOneRow",
                                       kFuelData,
                                       "-2\n-1\n1.5\n",
                                       {},
                                       "-2,0000\t0,8940\n",
                                       closestRow("-2,0000", "0,8940") + zeroOutside("1,0101") + kFuelDoses},
                             SweepCase{"StepEqualToTheRangeGivesTwoRows",
                                       kFuelData,
                                       "-2\n-1\n1\n",
                                       {},
                                       "-2,0000\t0,8940\n-1,0000\t0,5970\n",
                                       closestRow("-1,0000", "0,5970") + zeroOutside("1,0101") + kFuelDoses},
                             SweepCase{"AnEarlierOutTxtIsReplaced", kFuelData, "0\n2\n1\n", kEarlierTable,
                                       kFuelRowsZeroToTwo, kFuelAnswerZeroToTwo},
                             // Means of 0.1 and -0.1: the first of two rows equally close wins.
                             SweepCase{"ATieKeepsTheFirstRow",
                                       kAllTensData,
                                       "-1\n1\n2\n",
                                       {},
                                       "-1,0000\t0,1000\n1,0000\t-0,1000\n",
                                       closestRow("-1,0000", "0,1000") + zeroAt("0,0000") + kAllTensDoses}),
                         caseName<SweepCase>);

// ---------------------------------------------------------------------------
// Refusals: each shows its text, waits, ends with 0, and does not touch out.txt.

struct RefusalCase {
    std::string name;
    std::string answers;
    std::function<void(const WorkFolder&)> prepare;
    std::string transcript;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ShowsItsTextAndLeavesOutTxtAlone)
{
    const RefusalCase& c = GetParam();
    for (const bool earlierOut : {true, false}) {
        SCOPED_TRACE(earlierOut ? "with an earlier out.txt" : "without out.txt");
        WorkFolder folder;
        c.prepare(folder);
        if (earlierOut) folder.writeFile("out.txt", kEarlierTable);

        const RunResult result = run(folder, c.answers);

        ASSERT_FALSE(result.timedOut) << e2e::describe(result);
        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, c.transcript);
        if (earlierOut) {
            EXPECT_EQ(folder.readFile("out.txt"), kEarlierTable);  // byte for byte
        } else {
            EXPECT_FALSE(folder.exists("out.txt"));
        }
    }
}

const auto kWithFuelData = [](const WorkFolder& folder) { folder.writeFile("in.txt", kFuelData); };

INSTANTIATE_TEST_SUITE_P(
    Texts, Refusal,
    testing::Values(
        RefusalCase{"StartEqualToEnd", "5\n5\n", kWithFuelData, kRangeRefused},
        // -2 taken without its sign would be far above 3.
        RefusalCase{"StartAboveEnd", "3\n-2\n", kWithFuelData, kRangeRefused},
        RefusalCase{"StepZero", "0\n2\n0\n", kWithFuelData, kStepRefused},
        RefusalCase{"StepNegative", "0\n2\n-1\n", kWithFuelData, kStepRefused},
        // The step is read with a point: the comma ends the number at 0,
        // and the operator learns that only 0 was read.
        RefusalCase{"StepWithADecimalComma", "0\n2\n0,5\n", kWithFuelData, stepRefusedWarned("0, конец 2", "0")},
        RefusalCase{"StepInWords", "0\n2\nодин\n", kWithFuelData, stepRefusedWarned("0, конец 2", "0")},
        // 1 is read, then ".5" fails the end: it keeps its preset 0.
        RefusalCase{"StartWithADecimalPoint", "1.5\n3\n0.1\n", kWithFuelData, rangeRefusedWarned("1, конец 0")},
        // The unit is left for the step, which it fails.
        RefusalCase{"EndWithAUnit", "0\n2л\n1\n", kWithFuelData, stepRefusedWarned("0, конец 2", "0")},
        RefusalCase{"EndWithLetters", "0\n10abc\n1\n", kWithFuelData, stepRefusedWarned("0, конец 10", "0")}),
    caseName<RefusalCase>);

// ---------------------------------------------------------------------------
// A missing in.txt: the refusal names the folder the program looked in and
// what it found there that explains it, and touches nothing.

struct MissingCase {
    std::string name;
    std::function<void(const WorkFolder&)> prepare;
    std::string explanation;  // the lines after the folder's
    std::string folderNameEnd = "";
};

class MissingInTxt : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingInTxt, NamesTheFolderAndWhatItHolds)
{
    const MissingCase& c = GetParam();
    for (const bool earlierOut : {true, false}) {
        SCOPED_TRACE(earlierOut ? "with an earlier out.txt" : "without out.txt");
        WorkFolder folder(c.folderNameEnd);
        c.prepare(folder);
        if (earlierOut) folder.writeFile("out.txt", kEarlierTable);

        const RunResult result = run(folder, "0\n2\n1\n");

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, kTwoQuestions + kAskStep + kReadingStarted + kDataFileMissing +
                                              "\nпрограмма искала его в папке " + e2e::folderAsProgramSeesIt(folder) +
                                              c.explanation + "\n" + kPause);
        EXPECT_EQ(folder.readFile("out.txt"), earlierOut ? std::optional(kEarlierTable) : std::nullopt);
    }
}

const std::string kInTxtTxt =
    "\nв этой папке есть файл in.txt.txt: Windows скрывает расширение и показывает его как in.txt. Переименуйте его в "
    "in.txt";

INSTANTIATE_TEST_SUITE_P(
    Causes, MissingInTxt,
    testing::Values(
        MissingCase{"NoFileAtAll", [](const WorkFolder&) {}, ""},
        // Not a table of zeros: a folder cannot be read.
        MissingCase{"InTxtIsAFolder", [](const WorkFolder& folder) { folder.makeFolder("in.txt"); },
                    "\nin.txt в этой папке — папка, а не файл"},
        // Notepad's "in.txt" with its own ".txt", shown by Explorer as in.txt.
        MissingCase{"InTxtTxt", [](const WorkFolder& folder) { folder.writeFile("in.txt.txt", kFuelData); }, kInTxtTxt},
        // Windows names files without regard to letter case; Linux does not.
        MissingCase{"InTxtTxtInCapitals", [](const WorkFolder& folder) { folder.writeFile("IN.TXT.TXT", kFuelData); },
                    e2e::programIsForWindows() ? kInTxtTxt : ""},
        MissingCase{"InTxtTxtAFolder", [](const WorkFolder& folder) { folder.makeFolder("in.txt.txt"); }, ""},
        // Explorer unpacks a file of a ZIP into the user's temporary folder
        // to run it (tests/windows_missing_in_txt_test.cpp); a folder named
        // like an archive elsewhere, or on Linux, is no such case.
        MissingCase{"AFolderNamedLikeAZip", [](const WorkFolder&) {}, "", "_Temp1_fuelsweep.zip"}),
    caseName<MissingCase>);

// ---------------------------------------------------------------------------
// Reading the answers from the console.

struct ConsoleCase {
    std::string name;
    std::string input;
    InputKind inputKind;
    std::string transcript;
    std::optional<std::string> rows;  // nothing: out.txt is not created
};

class ConsoleReading : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleReading, TakesTheAnswersByTheReadingRules)
{
    const ConsoleCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    RunOptions options;
    options.input = c.input;
    options.inputKind = c.inputKind;

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, c.transcript);
    EXPECT_EQ(folder.readTable(), c.rows);
}

// The fuel data from -3 up: 1.191 - 1.485 (x + 3).
const std::string kFuelRowsMinusThreeToZero = "-3,0000\t1,1910\n-2,0000\t0,8940\n-1,0000\t0,5970\n0,0000\t0,3000\n";
const std::string kFuelAnswerMinusThreeToZero = closestRow("0,0000", "0,3000") + zeroOutside("1,0101") + kFuelDoses;

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsoleReading,
    testing::Values(
        // A number ends where it cannot go on; the rest answers the next question.
        ConsoleCase{"BothIntegersOnOneLine", "0 2\n1\n", InputKind::pipe, kSweptFuelZeroToTwo, kFuelRowsZeroToTwo},
        ConsoleCase{"AllThreeAnswersOnOneLine", "0 2 1\n", InputKind::pipe, kSweptFuelZeroToTwo, kFuelRowsZeroToTwo},
        ConsoleCase{"AnswersFromAFile", "0\n2\n1\n", InputKind::file, kSweptFuelZeroToTwo, kFuelRowsZeroToTwo},
        // Blanks and tabs after the answers end them cleanly: nothing to say.
        ConsoleCase{"BlanksAfterTheAnswers", "0  \n2\t\n1 \n", InputKind::pipe, kSweptFuelZeroToTwo,
                    kFuelRowsZeroToTwo},
        // Letters give start 0 and fail the input: end keeps its preset 0.
        ConsoleCase{"LettersForStart", "abc\n5\n1\n", InputKind::pipe, rangeRefusedWarned("0, конец 0"), std::nullopt},
        // 1,5 reads as 1: the comma ends the number, and the operator is told.
        ConsoleCase{"StepOneCommaFiveIsOne", "0\n2\n1,5\n", InputKind::pipe,
                    sweptToTheEndWarned("от 0 до 2 с шагом 1", kFuelAnswerZeroToTwo), kFuelRowsZeroToTwo},
        // 99999 is held at 32767 and fails the input: the step keeps its
        // preset 1, not the 0.5 that follows. 0.3 - 1.485 x at 32766 and 32767.
        ConsoleCase{"EndBeyondTheIntegerRangeIsHeldAtTheBound", "32766\n99999\n0.5\n", InputKind::pipe,
                    sweptToTheEndWarned("от 32766 до 32767 с шагом 1",
                                        closestRow("32766,0000", "-9731,2021") + zeroOutside("1,0101") + kFuelDoses),
                    "32766,0000\t-9731,2021\n32767,0000\t-9731,4980\n"},
        // A read at the end of the input keeps its preset: start 0 and end 0.
        ConsoleCase{"NoInputAtAll", "", InputKind::pipe, rangeRefusedWarned("0, конец 0"), std::nullopt},
        ConsoleCase{"AnEmptyFile", "", InputKind::file, rangeRefusedWarned("0, конец 0"), std::nullopt},
        ConsoleCase{"InputClosed", "", InputKind::closed, rangeRefusedWarned("0, конец 0"), std::nullopt},
        ConsoleCase{"InputEndsAfterStartZero", "0\n", InputKind::pipe, rangeRefusedWarned("0, конец 0"), std::nullopt},
        // start -3, then end keeps 0 and step keeps 1.
        ConsoleCase{"InputEndsAfterStart", "-3\n", InputKind::pipe,
                    sweptToTheEndWarned("от -3 до 0 с шагом 1", kFuelAnswerMinusThreeToZero),
                    kFuelRowsMinusThreeToZero},
        ConsoleCase{"InputEndsInsideStart", "-3", InputKind::pipe,
                    sweptToTheEndWarned("от -3 до 0 с шагом 1", kFuelAnswerMinusThreeToZero),
                    kFuelRowsMinusThreeToZero},
        ConsoleCase{"InputEndsAfterEnd", "-3\n-1\n", InputKind::pipe,
                    sweptToTheEndWarned("от -3 до -1 с шагом 1",
                                        closestRow("-1,0000", "0,5970") + zeroOutside("1,0101") + kFuelDoses),
                    "-3,0000\t1,1910\n-2,0000\t0,8940\n-1,0000\t0,5970\n"},
        // Nothing is left for the wait for a key: it returns at once.
        ConsoleCase{"InputEndsRightAfterStep", "0\n2\n1", InputKind::pipe, kSweptFuelZeroToTwo, kFuelRowsZeroToTwo},
        ConsoleCase{"InputEndsRightAfterStepInAFile", "0\n2\n1", InputKind::file, kSweptFuelZeroToTwo,
                    kFuelRowsZeroToTwo}),
    caseName<ConsoleCase>);

TEST(ConsoleReadingOutOfRange, MinusFortyThousandSweepsFromTheLowestIntegerToZeroByOne)
{
    // -40000 is held at -32768 and fails the input, so end keeps 0 and the
    // step 1: the 5 and 0.5 that follow are never read.
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);

    const RunResult result = run(folder, "-40000\n5\n0.5\n");

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console,
                      sweptToTheEndWarned("от -32768 до 0 с шагом 1",
                                          closestRow("0,0000", "0,3000") + zeroOutside("1,0101") + kFuelDoses));
    const std::optional<std::string> table = folder.readTable();
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->back(), '\n');
    const std::vector<std::string> rows = splitRows(*table);
    ASSERT_EQ(rows.size(), 32769u);
    // 0.3 - 1.485 x: 9732.396 at -32768, 9732.0986 at -32767.
    EXPECT_EQ(rows[0], "-32768,0000\t9732,3964");
    EXPECT_EQ(rows[1], "-32767,0000\t9732,0986");
    EXPECT_EQ(rows[32768 - 3], "-3,0000\t1,1910");
    EXPECT_EQ(rows[32768], "0,0000\t0,3000");
}

// ---------------------------------------------------------------------------
// Reading in.txt.

struct DataFileCase {
    std::string name;
    std::string data;
    std::string rows;
    std::string warnings = "";
    std::string answer = kPowersAnswer;
};

class DataFile : public testing::TestWithParam<DataFileCase> {};

TEST_P(DataFile, IsReadByTheFileRules)
{
    const DataFileCase& c = GetParam();
    expectWholeTable(c.data, kPowersAnswers, c.rows, sweptToTheEnd(c.answer, c.warnings));
}

// The powers of two with some doses not compared: A's zero is over the
// others, each of which needs -96,875 % on its own, so A leaves each 0,16 %
// off as for the whole file, and no B does better. `rows` are the five
// doses' rows, `notCompared` the line that names those left out.
std::string powersDosesWithout(const std::string& rows, const std::string& notCompared)
{
    return kDoseTableTitle + "доза     эталон    счётчик   сейчас, %   после А, %\n" + rows +
           "наибольшая по модулю           3100,00         0,16\n"
           "в пределах ±0,25 %                 нет           да\n"
           "в пределах ±0,5 %                  нет           да\n"
           "А: -96,88 % к нынешней — для нулевой средней разности сравненных доз\n" +
           notCompared + "ввести в контроллер: поправку -96,88 % к нынешней (А)\n" + kNotTheSum + kUnlikelyChange;
}

// The answers of two files that read alike: a blank second line (with LF or
// CR LF line ends), and seven lines (with or without a last line end). The
// zero line is the sweep's, over all five doses.
const std::string kBlankSecondLineAnswer = closestRow("-100,0000", "29,0000") + zeroAt("-97,0766") +
                                           powersDosesWithout(
                                               "   1       5,00     160,00    +3100,00        -0,16\n"
                                               "   2       0,00     320,00           ?            ?\n"
                                               "   3      20,00     640,00    +3100,00        -0,16\n"
                                               "   4      40,00    1280,00    +3100,00        -0,16\n"
                                               "   5      80,00    2560,00    +3100,00        -0,16\n",
                                               "доза 2 не сравнивалась: эталон или показание 0\n");
const std::string kSevenLinesAnswer = closestRow("-100,0000", "31,0000") + zeroAt("-67,7083") +
                                      powersDosesWithout(
                                          "   1       5,00     160,00    +3100,00        -0,16\n"
                                          "   2      10,00     320,00    +3100,00        -0,16\n"
                                          "   3      20,00       0,00           ?            ?\n"
                                          "   4      40,00       0,00           ?            ?\n"
                                          "   5      80,00       0,00           ?            ?\n",
                                          "дозы 3, 4 и 5 не сравнивались: эталон или показание 0\n");

// The powers of two with 7,5 and 77,5 among the references and 160,5 and
// 2559,5 among the raw values: after A the first dose reads 33 % low, the
// fifth 3 % high and the others 0; B keeps each within 21,46 %.
const std::string kWordsDoses = kDoseTableTitle +
                                "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                                "   1       7,50     160,50    +2040,00       -33,23       -21,46\n"
                                "   2      10,00     320,00    +3100,00        -0,16       +17,44\n"
                                "   3      20,00     640,00    +3100,00        -0,16       +17,44\n"
                                "   4      40,00    1280,00    +3100,00        -0,16       +17,44\n"
                                "   5      77,50    2559,50    +3202,58        +3,04       +21,20\n"
                                "наибольшая по модулю           3202,58        33,23        21,46\n"
                                "в пределах ±0,25 %                 нет          нет          нет\n"
                                "в пределах ±0,5 %                  нет          нет          нет\n"
                                "А: -96,88 % к нынешней — для нулевой средней разности\n"
                                "Б: -96,33 % к нынешней — для наименьшей погрешности доз\n"
                                "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±21,36 % (дозы 1 и 5)\n"
                                "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                                "контроллер их принимает\n"
                                "ввести в контроллер: поправку -96,33 % к нынешней (Б)\n" +
                                kNotTheSum + kUnlikelyChange;

// kPowersData with its third line (the reference 20) replaced.
std::string withThirdLine(const std::string& line)
{
    return "5\n10\n" + line + "\n40\n80\n160\n320\n640\n1280\n2560\n";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFile,
    testing::Values(
        DataFileCase{"TenLines", kPowersData, kPowersRows},
        DataFileCase{"NoLineEndAfterTheTenth", kPowersData.substr(0, kPowersData.size() - 1), kPowersRows},
        // Read with the point, 7,5 and 77,5 would make the references 154.
        DataFileCase{"DecimalCommasSignsBlanksExponentsAndTrailingWords",
                     "7,5\n10\n20\n40\n77,5\n160,5\n  +320\n\t640\n1,28e3\n2559,5 литра\n", kPowersRows,
                     readAs(10, "2559,5 литра", "2559,5") + standsApart(1, "-95,3271", "-96,9721", "-96,8750"),
                     closestRow("-100,0000", "31,0000") + zeroAt("-96,8750") + kWordsDoses},
        // Raw 160 as -160: the raw values sum to 4640, (155 - 4640)/5 = -897.
        DataFileCase{"MinusSign", "5\n10\n20\n40\n80\n-160\n320\n640\n1280\n2560\n",
                     "-100,0000\t31,0000\n0,0000\t-897,0000\n", standsApart(1, "-103,1250", "-96,8750", "-96,8750"),
                     closestRow("-100,0000", "31,0000") + zeroAt("-96,6595") + kDoseTableTitle +
                         "доза     эталон    счётчик   сейчас, %   после А, %\n"
                         "   1       5,00    -160,00    -3300,00      -206,88\n"
                         "   2      10,00     320,00    +3100,00        +6,88\n"
                         "   3      20,00     640,00    +3100,00        +6,88\n"
                         "   4      40,00    1280,00    +3100,00        +6,88\n"
                         "   5      80,00    2560,00    +3100,00        +6,88\n"
                         "наибольшая по модулю           3300,00       206,88\n"
                         "в пределах ±0,25 %                 нет          нет\n"
                         "в пределах ±0,5 %                  нет          нет\n"
                         "А: -96,66 % к нынешней — для нулевой средней разности\n"
                         "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±100,00 % (дозы 1 и 2)\n"
                         "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                         "контроллер их принимает\n"
                         "ввести в контроллер: поправку -96,66 % к нынешней (А)\n" +
                         // At -100 % every corrected raw value is 0 and every dose -100 % off:
                         // no correction keeps the dose of raw -160 and the others closer,
                         // and none the controller takes gets there.
                         kNotTheSum + kUnlikelyChange},
        // The point ends the number: 5.75 is 5.
        DataFileCase{"PointEndsTheNumber", "5.75\n10\n20\n40\n80\n160\n320\n640\n1280\n2560\n", kPowersRows,
                     readAs(1, "5.75", "5") + kUseComma},
        DataFileCase{"CrLfLineEnds", withCrLf(kPowersData), kPowersRows},
        // The blank line is the reference 10, read as 0; the lines after it
        // keep their places: 145/5 = 29, (145 - 4960)/5 = -963.
        DataFileCase{"BlankLineGivesZero", "5\n\n20\n40\n80\n160\n320\n640\n1280\n2560\n",
                     "-100,0000\t29,0000\n0,0000\t-963,0000\n", blankLine(2), kBlankSecondLineAnswer},
        DataFileCase{"BlankLineWithCrLfGivesZero", withCrLf("5\n\n20\n40\n80\n160\n320\n640\n1280\n2560\n"),
                     "-100,0000\t29,0000\n0,0000\t-963,0000\n", blankLine(2), kBlankSecondLineAnswer},
        // Two columns pasted from Excel: the second is never read.
        DataFileCase{"TwoColumnsFromExcel",
                     "5\t160\r\n10\t320\r\n20\t640\r\n40\t1280\r\n80\t2560\r\n160\r\n320\r\n640\r\n1280\r\n2560\r\n",
                     kPowersRows,
                     readAs(1, "5\t160", "5") + readAs(2, "10\t320", "10") + readAs(3, "20\t640", "20") +
                         readAs(4, "40\t1280", "40") + readAs(5, "80\t2560", "80")},
        // Read, they would change the table; the operator is told they were not.
        DataFileCase{"LinesAfterTheTenthAreNotRead", kPowersData + "1000\n2000\nлишнее\n", kPowersRows,
                     kMoreThanTenLines},
        // Raw values 160 and 320 only, the others 0: (155 - 480)/5 = -65.
        DataFileCase{"SevenLinesWithAFinalLineEnd", "5\n10\n20\n40\n80\n160\n320\n",
                     "-100,0000\t31,0000\n0,0000\t-65,0000\n", fewerLines(7), kSevenLinesAnswer},
        DataFileCase{"SevenLinesWithoutAFinalLineEnd", "5\n10\n20\n40\n80\n160\n320",
                     "-100,0000\t31,0000\n0,0000\t-65,0000\n", fewerLines(7), kSevenLinesAnswer},
        // The fifth raw value is missing.
        DataFileCase{"NineLines", "5\n10\n20\n40\n80\n160\n320\n640\n1280\n", "-100,0000\t31,0000\n0,0000\t-449,0000\n",
                     fewerLines(9),
                     closestRow("-100,0000", "31,0000") + zeroAt("-93,5417") +
                         powersDosesWithout("   1       5,00     160,00    +3100,00        -0,16\n"
                                            "   2      10,00     320,00    +3100,00        -0,16\n"
                                            "   3      20,00     640,00    +3100,00        -0,16\n"
                                            "   4      40,00    1280,00    +3100,00        -0,16\n"
                                            "   5      80,00       0,00           ?            ?\n",
                                            "доза 5 не сравнивалась: эталон или показание 0\n")},
        DataFileCase{"EmptyFile", "", "-100,0000\t0,0000\n0,0000\t0,0000\n", fewerLines(0),
                     closestRow("-100,0000", "0,0000") + kZeroIndependent},
        // Read as part of the first line, the mark would make 5 into 0 (30 and -962).
        DataFileCase{"UtfByteOrderMarkIsSkipped", "\xEF\xBB\xBF" + kPowersData, kPowersRows},
        DataFileCase{"LineOf499Characters", withThirdLine("20" + std::string(497, ' ')), kPowersRows},
        // Lines just under the 64 KB a line is read to: were the line cut
        // short and the rest of the file lost, the references would sum to 35
        // and every raw value be 0. Past the 64 KB, in reading_end_to_end_test.
        DataFileCase{"LineOf65000Characters", withThirdLine("20 " + std::string(64'997, 'x')), kPowersRows,
                     readAs(3, "20 " + std::string(37, 'x') + "...", "20")},
        DataFileCase{"NumberOf65000Digits", withThirdLine(std::string(64'998, '0') + "20"), kPowersRows},
        // Notepad's and Excel's "Unicode" text: the same values as single-byte text.
        DataFileCase{"Utf16LittleEndianWithCrLf",
                     utf16(u"5\r\n10\r\n20\r\n40\r\n80\r\n160\r\n320\r\n640\r\n1280\r\n2560\r\n", false), kPowersRows},
        DataFileCase{"Utf16BigEndian", utf16(kPowersData16, true), kPowersRows},
        DataFileCase{"Utf16WithRussianWordsAndDecimalCommas",
                     utf16(u"7,5\n10\n20\n40\n77,5\n160,5 л\n  +320\n\t640\n1,28e3\n2559,5 литра\n", false),
                     kPowersRows,
                     readAs(6, "160,5 л", "160,5") + readAs(10, "2559,5 литра", "2559,5") +
                         standsApart(1, "-95,3271", "-96,9721", "-96,8750"),
                     closestRow("-100,0000", "31,0000") + zeroAt("-96,8750") + kWordsDoses},
        // Cut inside the 0 of 320: the seventh line reads 32, raw values 160
        // and 32, the rest 0: (155 - 192)/5 = -7.4. A's zero is over the two
        // doses compared, 15 / 192 - 1 = -92,1875 %.
        DataFileCase{"Utf16CutInsideACharacter", withoutItsLastByte(utf16(u"5\n10\n20\n40\n80\n160\n320", false)),
                     "-100,0000\t31,0000\n0,0000\t-7,4000\n", fewerLines(7),
                     closestRow("0,0000", "-7,4000") + zeroAt("-19,2708") + kDoseTableTitle +
                         "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                         "   1       5,00     160,00    +3100,00      +149,92       +81,76\n"
                         "   2      10,00      32,00     +220,00       -75,01       -81,82\n"
                         "   3      20,00       0,00           ?            ?            ?\n"
                         "   4      40,00       0,00           ?            ?            ?\n"
                         "   5      80,00       0,00           ?            ?            ?\n"
                         "наибольшая по модулю           3100,00       149,92        81,82\n"
                         "в пределах ±0,25 %                 нет          нет          нет\n"
                         "в пределах ±0,5 %                  нет          нет          нет\n"
                         "А: -92,19 % к нынешней — для нулевой средней разности сравненных доз\n"
                         "Б: -94,32 % к нынешней — для наименьшей погрешности доз\n"
                         "дозы 3, 4 и 5 не сравнивались: эталон или показание 0\n"
                         "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±81,82 % (дозы 1 и 2)\n"
                         "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                         "контроллер их принимает\n"
                         "ввести в контроллер: поправку -94,32 % к нынешней (Б)\n" +
                         kNotTheSum + kUnlikelyChange},
        DataFileCase{"Utf16MarkAlone", "\xFF\xFE", "-100,0000\t0,0000\n0,0000\t0,0000\n", fewerLines(0),
                     closestRow("-100,0000", "0,0000") + kZeroIndependent}),
    caseName<DataFileCase>);

// ---------------------------------------------------------------------------
// What the console says about in.txt: each line not read as its plain number,
// with its value as read (the shortest text that reads back as the same
// float, not the table's cut one), and lines after the tenth. The sweep that
// follows is not the point here: only the warnings between the reading and
// the closing text are compared.

struct WarningCase {
    std::string name;
    std::string data;
    std::string warnings;
};

class InTxtWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(InTxtWarnings, NameTheLinesAsTheyWereRead)
{
    const WarningCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", c.data);

    const RunResult result = run(folder, kPowersAnswers);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_STARTS_WITH(result.console, kUpToTheSweep + c.warnings + kSweepFinished);
    const std::optional<std::string> table = folder.readTable();
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(std::count(table->begin(), table->end(), '\n'), 2);
}

const std::string kTwelveLines = "5\n10\n20\n40\n80\n1\n160\n320\n640\n1280\n2560\n7\n";
const std::string kTwelveLinesApart = standsApart(1, "400,0000", "-93,7500", "-93,7500");
// The third reference, read as another value than 20, moves the third
// refuelling away from the others' -96,875 %.
std::string thirdApart(const std::string& own) { return standsApart(3, own, "-96,8750", "-96,8750"); }

INSTANTIATE_TEST_SUITE_P(
    Lines, InTxtWarnings,
    testing::Values(
        // Six references and six raw values: the sixth reference is read as
        // the first raw value; the operator is told that two lines were left.
        // The shift shows in the own corrections too: 400 % for the first.
        WarningCase{"TwelveLines", kTwelveLines, kMoreThanTenLines + kTwelveLinesApart},
        WarningCase{"TwelveLinesWithCrLf", withCrLf(kTwelveLines), kMoreThanTenLines + kTwelveLinesApart},
        WarningCase{"BlankLinesAfterTheTenth", kPowersData + "\n  \n\t\n", ""},
        WarningCase{"BlankCrLfLinesAfterTheTenth", withCrLf(kPowersData + "\n\n"), ""},
        WarningCase{"CrLfWithANoteAfterTheTenth", withCrLf(kPowersData + "\nзаправки за май\n"), kMoreThanTenLines},
        WarningCase{"Utf16WithANoteAfterTheTenth", utf16(kPowersData16 + u"итого\n", false), kMoreThanTenLines},
        // The table's text of this float would be 385,8399.
        WarningCase{"AUnitInWindows1251", withThirdLine("385,84 \xEB"),
                    readAs(3, "385,84 л", "385,84") + thirdApart("-39,7125")},
        WarningCase{"AUnitInUtf8", withThirdLine("385,84 л"), readAs(3, "385,84 л", "385,84") + thirdApart("-39,7125")},
        WarningCase{"BeyondTheDigitsOfAFloat", withThirdLine("16777217,3 x"),
                    readAs(3, "16777217,3 x", "16777218") + thirdApart("2621340,3125")},
        // The no-break space looks like a blank, and the reading stops at it.
        // A reference of 0 makes no dose to compare with the others.
        WarningCase{"NoBreakSpaceInWindows1251",
                    withThirdLine("\xA0"
                                  "20"),
                    readAs(3, "?20", "0")},
        WarningCase{"NoBreakSpaceInUtf8",
                    withThirdLine("\xC2\xA0"
                                  "20"),
                    readAs(3, "?20", "0")},
        WarningCase{"NoBreakSpaceInUtf16",
                    utf16(u"5\n10\n\u00A0"
                          u"20\n40\n80\n160\n320\n640\n1280\n2560\n",
                          true),
                    readAs(3, "?20", "0")},
        WarningCase{"SoftHyphenInsideANumber",
                    withThirdLine("2\xAD"
                                  "0"),
                    readAs(3, "2?0", "2") + thirdApart("-99,6875")},
        WarningCase{"DecimalPoints", withThirdLine("20.75"), readAs(3, "20.75", "20") + kUseComma},
        WarningCase{"ANoteAfterTheTenthAndABlankLine", "5\n\n20\n40\n80\n160\n320\n640\n1280\n2560\nитого\n",
                    blankLine(2) + kMoreThanTenLines}),
    caseName<WarningCase>);

// ---------------------------------------------------------------------------
// Values whose texts are long or not numbers at all. One row, for correction 0.

struct ExtremeCase {
    std::string name;
    std::string data;
    std::string row;
    std::string afterReading;  // the warnings, the closing text, and any answer with the page it kept
};

class ExtremeValues : public testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeValues, GiveTheirFullTextWithoutHarm)
{
    const ExtremeCase& c = GetParam();
    expectWholeTable(c.data, "0\n1\n5\n", c.row, kUpToTheSweep + c.afterReading + kPause);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExtremeValues,
    testing::Values(
        // 1e30 in single precision is 1000000015047466219876688855040; a fifth
        // of it rounds to the float 200000003009493243975337771008, written
        // with all its integer digits.
        ExtremeCase{"ReferenceOfTenToTheThirty", "1e30\n0\n0\n0\n0\n0\n0\n0\n0\n0\n",
                    "0,0000\t200000003009493243975337771008,0000\n",
                    meterZero(1, "1e+30") + kSweepFinished +
                        closestRow("0,0000", "200000003009493243975337771008,0000") + kZeroIndependent +
                        kAnswerAfterWarnings + kPageLine},
        ExtremeCase{"RawValueOfTenToTheThirty", "0\n0\n0\n0\n0\n1e30\n0\n0\n0\n0\n",
                    "0,0000\t-200000003009493243975337771008,0000\n",
                    referenceZero(1, "1e+30") + kSweepFinished +
                        closestRow("0,0000", "-200000003009493243975337771008,0000") + zeroOutside("-100,0000") +
                        "дозы 1, 2, 3, 4 и 5 не сравнивались: эталон или показание 0\n" + kAnswerAfterWarnings +
                        kPageLine},
        // 1e400 is beyond double: an infinity.
        ExtremeCase{"TenToTheFourHundred", "1e400\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", "0,0000\tinf\n",
                    readAs(1, "1e400", "inf") + meterZero(1, "inf") + kSweepFinished + closestRow("0,0000", "inf") +
                        kZeroIndependent + kAnswerAfterWarnings + kPageLine},
        ExtremeCase{"MinusTenToTheFourHundred", "-1e400\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", "0,0000\t-inf\n",
                    readAs(1, "-1e400", "-inf") + meterZero(1, "-inf") + kSweepFinished + closestRow("0,0000", "-inf") +
                        kZeroIndependent + kAnswerAfterWarnings + kPageLine},
        // Beyond single precision, not beyond double: a warning all the same.
        ExtremeCase{"TenToTheThirtyNine", "1e39\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", "0,0000\tinf\n",
                    readAs(1, "1e39", "inf") + meterZero(1, "inf") + kSweepFinished + closestRow("0,0000", "inf") +
                        kZeroIndependent + kAnswerAfterWarnings + kPageLine},
        // inf - (inf + inf * 0 / 100): not a number.
        // No row has a mean, and the zero correction is no number: no answer;
        // the page of the run says as much.
        ExtremeCase{"InfinityMinusInfinity", "1e400\n0\n0\n0\n0\n1e400\n0\n0\n0\n0\n", "0,0000\tnan\n",
                    readAs(1, "1e400", "inf") + readAs(6, "1e400", "inf") + kSweepFinished + kPageLine},
        // Each 3.4e38 fits a float, their sum does not.
        ExtremeCase{"SumBeyondSinglePrecision", "3,4e38\n3,4e38\n3,4e38\n3,4e38\n3,4e38\n0\n0\n0\n0\n0\n",
                    "0,0000\tinf\n",
                    meterZero(1, "3,4e+38") + meterZero(2, "3,4e+38") + meterZero(3, "3,4e+38") +
                        meterZero(4, "3,4e+38") + meterZero(5, "3,4e+38") + kSweepFinished +
                        closestRow("0,0000", "inf") + kZeroIndependent + kAnswerAfterWarnings + kPageLine},
        // 7e-45 is the float 5 * 2^-149; its fifth is the smallest float,
        // 1.4012984...e-45: 44 zeros after the comma, then 1401.
        ExtremeCase{
            "SmallestFloat", "7e-45\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", "0,0000\t0," + std::string(44, '0') + "1401\n",
            meterZero(1, "7e-45") + kSweepFinished + closestRow("0,0000", "0," + std::string(44, '0') + "1401") +
                kZeroIndependent + kAnswerAfterWarnings + kPageLine}),
    caseName<ExtremeCase>);

// ---------------------------------------------------------------------------
// A step too small to move the correction ends the sweep with its own message.

TEST(StepTooSmall, EndsTheTableAtTheLastValueReachedWithItsMessage)
{
    struct Case {
        const char* name;
        std::string data;
        std::string answers;
        std::string rows;
        const char* lastValue;
        std::string warnings;
        std::string answer;
    };

    // References 5 .. 80, raw values 0: the mean is 31 for every correction.
    // Each 0 on a line of its own is named as a reading to check.
    // From 16383 a step of 0.0007 rounds up to one unit in the last place,
    // 2^-10, until 16384; there the unit is 2^-9 and the step rounds away.
    // 1025 rows: 16383 + k/1024 for k = 0..1024, cut after four digits.
    std::string rowsUpTo16384;
    for (int k = 0; k <= 1024; ++k) {
        char row[64];
        std::snprintf(row, sizeof row, "%d,%04d\t31,0000\n", 16383 + k / 1024, (k % 1024) * 10000 / 1024);
        rowsUpTo16384 += row;
    }

    const Case cases[] = {
        // 0.00001 is below half a unit in the last place of 1000 (2^-14):
        // one row, 1000 - 1000 % of each raw value: (155 - 11 * 4960)/5 = -10881.
        {"one row at 1000", kPowersData, "1000\n1001\n0.00001\n", "1000,0000\t-10881,0000\n", "1000,0000", "",
         closestRow("1000,0000", "-10881,0000") + zeroOutside("-96,8750") + kPowersDoses},
        // The lines about each dose come after a stall as after a whole range.
        {"one row of the honest doses", kHonestDoses, "1000\n1001\n0.00001\n", "1000,0000\t-369,0879\n", "1000,0000",
         "", closestRow("1000,0000", "-369,0879") + zeroOutside("2,5727") + kHonestDosesTable},
        {"1025 rows up to 16384", kConstantMeanData, "16383\n16385\n0.0007\n", rowsUpTo16384, "16384,0000",
         meterZero(1, "5") + meterZero(2, "10") + meterZero(3, "20") + meterZero(4, "40") + meterZero(5, "80"),
         closestRow("16383,0000", "31,0000") + kZeroIndependent + kAnswerAfterWarnings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", c.data);

        const RunResult result = run(folder, c.answers);

        ASSERT_FALSE(result.timedOut) << e2e::describe(result);
        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + c.warnings +
                                              "\nподсчёт остановила досрочно: шаг перебора слишком мал, чтобы изменить "
                                              "значение поправки " +
                                              c.lastValue + ". Таблица заканчивается строкой для этого значения.\n" +
                                              c.answer + kPageLine + kPause);
        EXPECT_EQ(folder.readTable(), c.rows);
    }
}

// ---------------------------------------------------------------------------
// The zero correction is noted as outside when it lies beyond the rows that
// out.txt has, as their texts show them, not beyond the range typed.

TEST(AnswerRangeNote, JudgesTheZeroAgainstTheRowsWritten)
{
    // References 102 and raw values 100: the mean is zero at exactly 2 %.
    const std::string zeroAtTwo = "102\n102\n102\n102\n102\n100\n100\n100\n100\n100\n";
    const std::string zeroAtTwoDoses = kDoseTableTitle +
                                       "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                       "   1     102,00     100,00       -1,96         0,00\n"
                                       "   2     102,00     100,00       -1,96         0,00\n"
                                       "   3     102,00     100,00       -1,96         0,00\n"
                                       "   4     102,00     100,00       -1,96         0,00\n"
                                       "   5     102,00     100,00       -1,96         0,00\n"
                                       "наибольшая по модулю              1,96         0,00\n"
                                       "в пределах ±0,25 %                 нет           да\n"
                                       "в пределах ±0,5 %                  нет           да\n"
                                       "А: +2,00 % к нынешней — для нулевой средней разности\n"
                                       "ввести в контроллер: поправку +2,00 % к нынешней (А)\n" +
                                       kNotTheSum;
    struct Case {
        const char* name;
        std::string data;
        std::string answers;
        std::string zeroLine;
    };
    const Case cases[] = {
        // The step cannot move -1: one row, far below the zero at 0,8702.
        {"a stall at the first row", kSampleData, "-1\n3\n0.00000001\n", zeroOutside("0,8703") + kSampleDoses},
        // The additions of 0.3 end at 1.7999..., short of the zero though the
        // range typed reaches 2: the remedy is a larger end.
        {"a last row short of the zero", zeroAtTwo, "-3\n2\n0.3\n",
         "средняя разность равна нулю при поправке 2,0000, после последней строки таблицы 1,7999: шаги не дошли до "
         "конца перебора 2, увеличьте его на 1\n" +
             zeroAtTwoDoses},
        // Beyond the typed end as well: outside the range.
        {"a zero beyond the typed end", zeroAtTwo, "-3\n1\n1\n", zeroOutside("2,0000") + zeroAtTwoDoses},
        {"a zero shown as the last row", zeroAtTwo, "-3\n2\n1\n", zeroAt("2,0000") + zeroAtTwoDoses},
        {"a zero shown as the first row", zeroAtTwo, "2\n5\n1\n", zeroAt("2,0000") + zeroAtTwoDoses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", c.data);

        const RunResult result = run(folder, c.answers);

        expectEnded(result, 0);
        EXPECT_NE(result.console.find("\n" + c.zeroLine), std::string::npos) << result.console;
    }
}

// ---------------------------------------------------------------------------
// What the answer tells about each dose, and what the console says about the
// doses before the sweep. A typo in in.txt is named: a refuelling whose own
// correction lies more than a point from the others' median, or whose own
// correction would move the zero by more than 0,2 points, is one to check, as
// is a 0 beside a value that is not; the answer then says that it rests on
// in.txt as read. Refuellings that stand apart alike are a meter whose error
// depends on the flow: nothing to mend. After the zero line come each
// refuelling's own correction, each dose's error once the zero is entered, and
// the correction that keeps every dose closer to zero, where there is one.

struct TypoCase {
    std::string name;
    std::string data;
    std::string warnings;
    std::string answer;
    bool warningsAskToMend = true;
};

class OwnCorrections : public testing::TestWithParam<TypoCase> {};

TEST_P(OwnCorrections, NameTheRefuellingThatStandsApart)
{
    const TypoCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", c.data);

    const RunResult result = run(folder, "-1\n3\n0.1\n");

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, sweptToTheEnd(c.answer, c.warnings, c.warningsAskToMend));
    const std::optional<std::string> table = folder.readTable();
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(std::count(table->begin(), table->end(), '\n'), 41);
}

// The sample with one line replaced.
std::string sampleWith(const std::string& line, const std::string& replacement)
{
    std::string data = kSampleData;
    const std::size_t at = data.find(line + "\n");
    return data.replace(at, line.size(), replacement);
}

std::string honestWith(const std::string& line, const std::string& replacement)
{
    std::string data = kHonestDoses;
    const std::size_t at = data.find(line + "\n");
    return data.replace(at, line.size(), replacement);
}

// The sample's doses with some not compared: the others need 0,87 % alike,
// and A, whose zero is over them alone, leaves each at 0,00, so no B does
// better. The zero line is the sweep's, over all five. `rows` are the five
// doses' rows, `notCompared` the line that names those left out.
std::string sampleDosesWithout(const std::string& rows, const std::string& notCompared)
{
    return kDoseTableTitle + "доза     эталон    счётчик   сейчас, %   после А, %\n" + rows +
           "наибольшая по модулю              0,86         0,00\n"
           "в пределах ±0,25 %                 нет           да\n"
           "в пределах ±0,5 %                  нет           да\n"
           "А: +0,87 % к нынешней — для нулевой средней разности сравненных доз\n" +
           notCompared + "ввести в контроллер: поправку +0,87 % к нынешней (А)\n" + kNotTheSum;
}

INSTANTIATE_TEST_SUITE_P(
    InTxt, OwnCorrections,
    testing::Values(
        // Tenths of a percent apart: nothing to say, and every dose reads 0,00.
        TypoCase{"TheSample", kSampleData, "", closestRow("0,9000", "-0,1223") + zeroAt("0,8703") + kSampleDoses},
        TypoCase{"HonestDoses", kHonestDoses, "", kHonestAnswer},
        // Every dose needs 1 %: no correction does better than the zero.
        TypoCase{"AllDosesAlike", "10,1\n20,2\n50,5\n101\n202\n10\n20\n50\n100\n200\n", "",
                 closestRow("1,0000", "0,0000001382") + zeroAt("1,0000") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %\n"
                     "   1      10,10      10,00       -0,99         0,00\n"
                     "   2      20,20      20,00       -0,99         0,00\n"
                     "   3      50,50      50,00       -0,99         0,00\n"
                     "   4     101,00     100,00       -0,99         0,00\n"
                     "   5     202,00     200,00       -0,99         0,00\n"
                     "наибольшая по модулю              0,99         0,00\n"
                     "в пределах ±0,25 %                 нет           да\n"
                     "в пределах ±0,5 %                  нет           да\n"
                     "А: +1,00 % к нынешней — для нулевой средней разности\n"
                     "ввести в контроллер: поправку +1,00 % к нынешней (А)\n" +
                     kNotTheSum},
        // The zero is 96 / 38,01 = 2,5256511...: 2,5257, where the values'
        // floats would give 2,52564997..., 2,5256. The doses of 1, 2 and 5 L
        // are too small for the display.
        TypoCase{"TheZeroRoundedFromTheTypedValues", "1,03\n2,05\n5,14\n10,25\n20,50\n1,00\n2,00\n5,01\n10,00\n20,00\n",
                 "",
                 closestRow("2,4999", "0,001949") + zeroAt("2,5257") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1       1,03       1,00       -2,91        -0,46        -0,24\n"
                     "   2       2,05       2,00       -2,44        +0,03        +0,24\n"
                     "   3       5,14       5,01       -2,53        -0,06        +0,15\n"
                     "   4      10,25      10,00       -2,44        +0,03        +0,24\n"
                     "   5      20,50      20,00       -2,44        +0,03        +0,24\n"
                     "наибольшая по модулю              2,91         0,46         0,24\n"
                     "в пределах ±0,25 %                 нет          нет           да\n"
                     "в пределах ±0,5 %                  нет           да           да\n"
                     "А: +2,53 % к нынешней — для нулевой средней разности\n"
                     "Б: +2,75 % к нынешней — для наименьшей погрешности доз\n"
                     "дозы 1, 2 и 3: шаг табло 0,01 л велик; для ±0,25 % нужна доза от 8 л\n"
                     "ввести в контроллер: поправку +2,75 % к нынешней (Б)\n" +
                     kNotTheSum},
        TypoCase{"ADroppedDigit", sampleWith("412,50", "41,25"), standsApart(1, "-89,9129", "0,8691", "0,8711"),
                 closestRow("-1,0000", "-66,5520") + zeroOutside("-17,1692") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1      41,25     408,94     +891,37      +721,15       +81,82\n"
                     "   2     389,20     385,84       -0,86       -17,89       -81,82\n"
                     "   3     455,75     451,82       -0,86       -17,88       -81,82\n"
                     "   4     398,10     394,67       -0,86       -17,88       -81,82\n"
                     "   5     420,35     416,72       -0,86       -17,89       -81,82\n"
                     "наибольшая по модулю            891,37       721,15        81,82\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет          нет\n"
                     "А: -17,17 % к нынешней — для нулевой средней разности\n"
                     "Б: -81,66 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±81,82 % (дозы 1 и 5)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n"
                     "ввести в контроллер: поправку -81,66 % к нынешней (Б)\n" +
                     kNotTheSum + kUnlikelyChange},
        TypoCase{"ASlippedComma", sampleWith("416,72", "41,672"), standsApart(5, "908,7109", "0,8691", "0,8708"),
                 closestRow("2,9999", "68,4939") + zeroOutside("23,3495") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1     412,50     408,94       -0,86       +22,29       +81,81\n"
                     "   2     389,20     385,84       -0,86       +22,29       +81,81\n"
                     "   3     455,75     451,82       -0,86       +22,29       +81,81\n"
                     "   4     398,10     394,67       -0,86       +22,29       +81,81\n"
                     "   5     420,35     41,672      -90,09       -87,77       -81,82\n"
                     "наибольшая по модулю             90,09        87,77        81,82\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет          нет\n"
                     "А: +23,35 % к нынешней — для нулевой средней разности\n"
                     "Б: +83,39 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±81,82 % (дозы 4 и 5)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n"
                     "ввести в контроллер: поправку +83,39 % к нынешней (Б)\n" +
                     kNotTheSum + kUnlikelyChange},
        // The zero it gives, -1,29 %, looks plausible on its own.
        TypoCase{"TwoDigitsSwapped", sampleWith("416,72", "461,72"), standsApart(5, "-8,9600", "0,8691", "0,8708"),
                 closestRow("-1,0000", "-1,2120") + zeroOutside("-1,2882") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1     412,50     408,94       -0,86        -2,14        -5,13\n"
                     "   2     389,20     385,84       -0,86        -2,14        -5,13\n"
                     "   3     455,75     451,82       -0,86        -2,14        -5,13\n"
                     "   4     398,10     394,67       -0,86        -2,14        -5,12\n"
                     "   5     420,35     461,72       +9,84        +8,42        +5,12\n"
                     "наибольшая по модулю              9,84         8,42         5,13\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет          нет\n"
                     "А: -1,29 % к нынешней — для нулевой средней разности\n"
                     "Б: -4,30 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±5,12 % (дозы 2 и 5)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n"
                     "ввести в контроллер: поправку -4,30 % к нынешней (Б)\n" +
                     kNotTheSum},
        // One typo above the median and one below: each named on its own, the
        // others' range that of the three sound ones.
        TypoCase{"TyposInTwoRefuellings",
                 "412,50\n389,20\n455,75\n39,81\n420,35\n408,94\n38,584\n451,82\n394,67\n416,72\n",
                 standsApart(2, "908,7083", "0,8698", "0,8711") + standsApart(4, "-89,9131", "0,8698", "0,8711"),
                 closestRow("0,4000", "0,006613") + zeroAt("0,4019") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1     412,50     408,94       -0,86        -0,47       -80,20\n"
                     "   2     389,20     38,584      -90,09       -90,05       -98,02\n"
                     "   3     455,75     451,82       -0,86        -0,47       -80,20\n"
                     "   4      39,81     394,67     +891,38      +895,35       +97,98\n"
                     "   5     420,35     416,72       -0,86        -0,47       -80,20\n"
                     "наибольшая по модулю            891,38       895,35        98,02\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет          нет\n"
                     "А: +0,40 % к нынешней — для нулевой средней разности\n"
                     "Б: -80,03 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±98,02 % (дозы 2 и 4)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n"
                     "ввести в контроллер: поправку -80,03 % к нынешней (Б)\n" +
                     kNotTheSum + kUnlikelyChange},
        // The 100 L dose typed 101,00: 0,92 points from the median, within
        // one, but it alone moves the zero by 0,50 points.
        TypoCase{"ALargeDoseThatPullsTheZero", honestWith("100,00", "101,00"),
                 standsApart(5, "1,5842", "2,2000", "2,5795"),
                 closestRow("2,0000", "0,007919") + zeroAt("2,0213") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1       5,11       5,00       -2,15        -0,18        -0,12\n"
                     "   2      10,25      10,00       -2,44        -0,47        -0,41\n"
                     "   3      20,52      20,01       -2,49        -0,52        -0,46\n"
                     "   4      51,30      50,01       -2,51        -0,55        -0,49\n"
                     "   5     102,60     101,00       -1,56        +0,43        +0,49\n"
                     "наибольшая по модулю              2,51         0,55         0,49\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет           да\n"
                     "А: +2,02 % к нынешней — для нулевой средней разности\n"
                     "Б: +2,08 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,49 % (дозы 4 и 5)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n" +
                     kFiveLitresTooSmall + "ввести в контроллер: поправку +2,08 % к нынешней (Б)\n" + kNotTheSum},
        // The 2 L and 5 L doses at low flow need 3,5 and 3,4 %, the others
        // 2,2 to 2,3: one warning for both, and nothing in in.txt to mend.
        TypoCase{"AMeterWhoseErrorDependsOnTheFlow",
                 "2,07\n5,17\n10,22\n20,45\n51,15\n2,00\n5,00\n10,00\n20,00\n50,00\n",
                 standApartAlike("1 и 2", "3,4000", "3,5000", "2,2000", "2,3000", "1, 2, 6 и 7"),
                 closestRow("2,3999", "-0,005599") + zeroAt("2,3678") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                     "   1       2,07       2,00       -3,38        -1,09        -0,63\n"
                     "   2       5,17       5,00       -3,29        -1,00        -0,53\n"
                     "   3      10,22      10,00       -2,15        +0,17        +0,64\n"
                     "   4      20,45      20,00       -2,20        +0,12        +0,59\n"
                     "   5      51,15      50,00       -2,25        +0,07        +0,54\n"
                     "наибольшая по модулю              3,38         1,09         0,64\n"
                     "в пределах ±0,25 %                 нет          нет          нет\n"
                     "в пределах ±0,5 %                  нет          нет          нет\n"
                     "А: +2,37 % к нынешней — для нулевой средней разности\n"
                     "Б: +2,85 % к нынешней — для наименьшей погрешности доз\n"
                     "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,63 % (дозы 1 и 3)\n"
                     "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                     "контроллер их принимает\n"
                     "дозы 1 и 2: шаг табло 0,01 л велик; для ±0,25 % нужна доза от 8 л\n"
                     "ввести в контроллер: поправку +2,85 % к нынешней (Б)\n" +
                     kNotTheSum,
                 false},
        // 10,00 with its 1 dropped: the zero line would have 5,9 % where
        // 0,18 % is right, and A, over the doses compared, has it:
        // 175,32 / 175,01 - 1 = 0,177 %. The doses already lie within 0,25 %.
        TypoCase{"ARawValueTypedZero", "5,01\n10,02\n20,06\n50,05\n100,20\n5,00\n0,00\n20,01\n50,00\n100,00\n",
                 meterZero(2, "10,02"),
                 closestRow("2,9999", "1,0159") + zeroOutside("5,9025") + kDoseTableTitle +
                     "доза     эталон    счётчик   сейчас, %   после А, %\n"
                     "   1       5,01       5,00       -0,20        -0,02\n"
                     "   2      10,02       0,00           ?            ?\n"
                     "   3      20,06      20,01       -0,25        -0,07\n"
                     "   4      50,05      50,00       -0,10        +0,08\n"
                     "   5     100,20     100,00       -0,20        -0,02\n"
                     "наибольшая по модулю              0,25         0,08\n"
                     "в пределах ±0,25 %                  да           да\n"
                     "в пределах ±0,5 %                   да           да\n"
                     "А: +0,18 % к нынешней — для нулевой средней разности сравненных доз\n"
                     "доза 2 не сравнивалась: эталон или показание 0\n" +
                     kFiveLitresTooSmall + "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте как есть\n"},
        TypoCase{"ARawValueOfZero", sampleWith("451,82", "0"), meterZero(3, "455,75"),
                 closestRow("2,9999", "84,3089") + zeroOutside("29,2453") +
                     sampleDosesWithout("   1     412,50     408,94       -0,86         0,00\n"
                                        "   2     389,20     385,84       -0,86         0,00\n"
                                        "   3     455,75       0,00           ?            ?\n"
                                        "   4     398,10     394,67       -0,86         0,00\n"
                                        "   5     420,35     416,72       -0,86         0,00\n",
                                        "доза 3 не сравнивалась: эталон или показание 0\n")},
        TypoCase{"AReferenceTypedZero", sampleWith("389,20", "0"), referenceZero(2, "385,84"),
                 closestRow("-1,0000", "-70,1420") + zeroOutside("-18,0414") +
                     sampleDosesWithout("   1     412,50     408,94       -0,86         0,00\n"
                                        "   2       0,00     385,84           ?            ?\n"
                                        "   3     455,75     451,82       -0,86         0,00\n"
                                        "   4     398,10     394,67       -0,86         0,00\n"
                                        "   5     420,35     416,72       -0,86         0,00\n",
                                        "доза 2 не сравнивалась: эталон или показание 0\n")},
        // A blank line and a short file have their own warnings: the 0 they
        // give is not named again.
        TypoCase{"ABlankRawLine", sampleWith("385,84", ""), blankLine(7),
                 closestRow("2,9999", "70,7171") + zeroOutside("24,1456") +
                     sampleDosesWithout("   1     412,50     408,94       -0,86         0,00\n"
                                        "   2     389,20       0,00           ?            ?\n"
                                        "   3     455,75     451,82       -0,86         0,00\n"
                                        "   4     398,10     394,67       -0,86         0,00\n"
                                        "   5     420,35     416,72       -0,86         0,00\n",
                                        "доза 2 не сравнивалась: эталон или показание 0\n")},
        TypoCase{"AShortFile", kSampleData.substr(0, kSampleData.find("394,67")), fewerLines(8),
                 closestRow("2,9999", "158,3804") + zeroOutside("66,5249") +
                     sampleDosesWithout("   1     412,50     408,94       -0,86         0,00\n"
                                        "   2     389,20     385,84       -0,86         0,00\n"
                                        "   3     455,75     451,82       -0,86         0,00\n"
                                        "   4     398,10       0,00           ?            ?\n"
                                        "   5     420,35       0,00           ?            ?\n",
                                        "дозы 4 и 5 не сравнивались: эталон или показание 0\n")},
        // Two own corrections leave no median to trust.
        TypoCase{"FewerThanThreeToCompare", "412,50\n389,20\n455,75\n398,10\n420,35\n408,94\n0\n0\n0\n416,72\n",
                 meterZero(2, "389,2") + meterZero(3, "455,75") + meterZero(4, "398,1"),
                 closestRow("2,9999", "245,0940") + zeroOutside("151,4231") +
                     sampleDosesWithout("   1     412,50     408,94       -0,86         0,00\n"
                                        "   2     389,20       0,00           ?            ?\n"
                                        "   3     455,75       0,00           ?            ?\n"
                                        "   4     398,10       0,00           ?            ?\n"
                                        "   5     420,35     416,72       -0,86         0,00\n",
                                        "дозы 2, 3 и 4 не сравнивались: эталон или показание 0\n")}),
    caseName<TypoCase>);

// One point from the median is the limit: 0,99 % says nothing, 1,01 % does.
TEST(OwnCorrections, OnePointApartIsTheLimit)
{
    struct LimitCase {
        const char* name;
        std::string fifthReference;
        std::string warnings;
        std::string answer;
    };
    const LimitCase cases[] = {
        {"just under", "100,99", "",
         closestRow("0,0000", "0,1979") + zeroAt("0,1980") + kDoseTableTitle +
             "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
             "   1     100,00     100,00        0,00        +0,20        +0,49\n"
             "   2     100,00     100,00        0,00        +0,20        +0,49\n"
             "   3     100,00     100,00        0,00        +0,20        +0,49\n"
             "   4     100,00     100,00        0,00        +0,20        +0,49\n"
             "   5     100,99     100,00       -0,98        -0,78        -0,50\n"
             "наибольшая по модулю              0,98         0,78         0,50\n"
             "в пределах ±0,25 %                 нет          нет          нет\n"
             "в пределах ±0,5 %                  нет          нет           да\n"
             "А: +0,20 % к нынешней — для нулевой средней разности\n"
             "Б: +0,49 % к нынешней — для наименьшей погрешности доз\n"
             "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,49 % (дозы 1 и 5)\n"
             "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
             "контроллер их принимает\n"
             "ввести в контроллер: поправку +0,49 % к нынешней (Б)\n" +
             kNotTheSum},
        {"just over", "101,01", standsApart(5, "1,0100", "0,0000", "0,0000"),
         closestRow("0,0000", "0,2020") + zeroAt("0,2020") + kDoseTableTitle +
             "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
             "   1     100,00     100,00        0,00        +0,20        +0,50\n"
             "   2     100,00     100,00        0,00        +0,20        +0,50\n"
             "   3     100,00     100,00        0,00        +0,20        +0,50\n"
             "   4     100,00     100,00        0,00        +0,20        +0,50\n"
             "   5     101,01     100,00       -1,00        -0,80        -0,50\n"
             "наибольшая по модулю              1,00         0,80        0,505\n"
             "в пределах ±0,25 %                 нет          нет          нет\n"
             "в пределах ±0,5 %                  нет          нет          нет\n"
             "А: +0,20 % к нынешней — для нулевой средней разности\n"
             "Б: +0,50 % к нынешней — для наименьшей погрешности доз\n"
             "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,502 % (дозы 1 и 5)\n"
             "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
             "контроллер их принимает\n"
             "ввести в контроллер: поправку +0,50 % к нынешней (Б)\n" +
             kNotTheSum},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", "100\n100\n100\n100\n" + c.fifthReference + "\n100\n100\n100\n100\n100\n");

        const RunResult result = run(folder, "0\n1\n0.5\n");

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, sweptToTheEnd(c.answer, c.warnings));
    }
}

// The zero line gives the exact zero rounded to nearest, not the float's
// digits cut, in the table's layout.
TEST(ZeroLine, IsTheExactValueRoundedInTheTablesLayout)
{
    struct ZeroCase {
        const char* name;
        std::string data;
        std::string answers;
        std::string answer;
    };
    const ZeroCase cases[] = {
        // Every reference 1.007 times its raw value: 0,7 %, whose float the
        // table would show as 0,6999.
        {"exactly 0,7", "100,7\n50,35\n20,14\n10,07\n201,4\n100\n50\n20\n10\n200\n", "0\n1\n0.1\n",
         closestRow("0,7000", "-0,000002355") + zeroAt("0,7000") + kDoseTableTitle +
             "доза     эталон    счётчик   сейчас, %   после А, %\n"
             "   1     100,70     100,00       -0,70         0,00\n"
             "   2      50,35      50,00       -0,70         0,00\n"
             "   3      20,14      20,00       -0,70         0,00\n"
             "   4      10,07      10,00       -0,70         0,00\n"
             "   5     201,40     200,00       -0,70         0,00\n"
             "наибольшая по модулю              0,70         0,00\n"
             "в пределах ±0,25 %                 нет           да\n"
             "в пределах ±0,5 %                  нет           да\n"
             "А: +0,70 % к нынешней — для нулевой средней разности\n"
             "ввести в контроллер: поправку +0,70 % к нынешней (А)\n" +
             kNotTheSum},
        // 0,95 %: the float sum of the steps passes 1 a step early, so the
        // last row is 0,9000 although the typed end 1 holds the zero.
        {"exactly 0,95 after the last row", "100,95\n50,475\n20,19\n10,095\n201,9\n100\n50\n20\n10\n200\n",
         "-1\n1\n0.1\n",
         closestRow("0,9000", "0,03799") +
             "средняя разность равна нулю при поправке 0,9500, после последней строки таблицы 0,9000: шаги не дошли до "
             "конца перебора 1, увеличьте его на 1\n" +
             kDoseTableTitle +
             "доза     эталон    счётчик   сейчас, %   после А, %\n"
             "   1     100,95     100,00       -0,94         0,00\n"
             "   2     50,475      50,00       -0,94         0,00\n"
             "   3      20,19      20,00       -0,94         0,00\n"
             "   4     10,095      10,00       -0,94         0,00\n"
             "   5     201,90     200,00       -0,94         0,00\n"
             "наибольшая по модулю              0,94         0,00\n"
             "в пределах ±0,25 %                 нет           да\n"
             "в пределах ±0,5 %                  нет           да\n"
             "А: +0,95 % к нынешней — для нулевой средней разности\n"
             "ввести в контроллер: поправку +0,95 % к нынешней (А)\n" +
             kNotTheSum},
        // 0,870266...: cut it would be 0,8702.
        {"the sample", kSampleData, "-1\n3\n0.1\n", closestRow("0,9000", "-0,1223") + zeroAt("0,8703") + kSampleDoses},
        // Below 0,1: four significant digits. Every dose within 0,25 % as it
        // is: nothing to enter.
        {"0,05", "100,05\n100,05\n100,05\n100,05\n100,05\n100\n100\n100\n100\n100\n", "0\n1\n0.5\n",
         closestRow("0,0000", "0,05000") + zeroAt("0,05000") + kDoseTableTitle +
             "доза     эталон    счётчик   сейчас, %   после А, %\n"
             "   1     100,05     100,00       -0,05         0,00\n"
             "   2     100,05     100,00       -0,05         0,00\n"
             "   3     100,05     100,00       -0,05         0,00\n"
             "   4     100,05     100,00       -0,05         0,00\n"
             "   5     100,05     100,00       -0,05         0,00\n"
             "наибольшая по модулю              0,05         0,00\n"
             "в пределах ±0,25 %                  да           да\n"
             "в пределах ±0,5 %                   да           да\n"
             "А: +0,05 % к нынешней — для нулевой средней разности\n"
             "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте как есть\n"},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", c.data);

        const RunResult result = run(folder, c.answers);

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, sweptToTheEnd(c.answer));
    }
}

// Values named in warnings as an operator writes them; a thousands separator
// named as such; and the answer after warnings, which may have scrolled away,
// says that it rests on them.
TEST(WarningsInTheOperatorsNotation, NameValuesWithoutAnExponent)
{
    WorkFolder folder;
    folder.writeFile("in.txt",
                     "412,50\n100000 мл\n0,0001 x\n398,10\n1.000,5\n408,94\n385,84\n451,82\n394,67\n416,72\n");

    // The comma after the step is not read: the answers warning names it.
    // The dose typed 0,0001 has its exact error, (451,82 - 0,0001) / 0,0001
    // · 100 = 451819900 %, and after A, +4798,55 %, (451,82 · 48,9855 -
    // 0,0001) / 0,0001 · 100 = 22132628510 %.
    const RunResult result = run(folder, "0\n1\n0.00005,\n");

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console,
                      kTwoQuestions + kAskStep +
                          "\nвнимание: ответы прочитаны не полностью, перебор пойдёт от 0 до 1 с шагом 0,00005\n" +
                          kReadingStarted + kReadingFinished + readAs(2, "100000 мл", "100000") +
                          readAs(3, "0,0001 x", "0,0001") + readAs(5, "1.000,5", "1") +
                          " (в in.txt числа пишут без разделителя тысяч, дробную часть отделяют запятой)" +
                          standsApart(2, "25817,4790", "0,8691", "0,8705") +
                          // Both far below the median and alike: they are named together.
                          standApartAlike("3 и 5", "-100,0000", "-99,7600", "0,8691", "0,8705", "3, 5, 8 и 10") +
                          kSweepFinished + closestRow("0,9999", "19746,6054") + zeroOutside("4798,5466") +
                          kDoseTableTitle +
                          "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                          "   1     412,50     408,94       -0,86     +4756,27       -99,99\n"
                          "   2  100000,00     385,84      -99,61       -81,10      -100,00\n"
                          "   3     0,0001     451,82 +451819900,00 +22132628510,00    +45082,00\n"
                          "   4     398,10     394,67       -0,86     +4756,34       -99,99\n"
                          "   5       1,00     416,72   +41572,00  +2041223,76       -95,83\n"
                          "наибольшая по модулю       451819900,00 22132628510,00     45082,00\n"
                          "в пределах ±0,25 %                 нет          нет          нет\n"
                          "в пределах ±0,5 %                  нет          нет          нет\n"
                          "А: +4798,55 % к нынешней — для нулевой средней разности\n"
                          "Б: -99,99 % к нынешней — для наименьшей погрешности доз\n"
                          "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±100,00 % (дозы 2 и 3)\n"
                          "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
                          "контроллер их принимает\n"
                          "ввести в контроллер: поправку -99,99 % к нынешней (Б)\n" +
                          kNotTheSum + kUnlikelyChange + kAnswerAfterWarnings + kPageLine + kPause);
}

TEST(WarningsInTheOperatorsNotation, TheAnswerAfterAHeaderLineSaysItRestsOnThem)
{
    // A header line above the sample shifts every value by a line.
    WorkFolder folder;
    folder.writeFile("in.txt", "Заправки\n" + kSampleData);

    const RunResult result = run(folder, "-1\n3\n0.1\n");

    expectEnded(result, 0);
    // The first reference, read as 0, makes no dose: the others agree.
    EXPECT_EQ(result.console,
              sweptToTheEnd(closestRow("-1,0000", "-77,0907") + zeroOutside("-19,6966") +
                                sampleDosesWithout("   1       0,00     420,35           ?            ?\n"
                                                   "   2     412,50     408,94       -0,86         0,00\n"
                                                   "   3     389,20     385,84       -0,86         0,00\n"
                                                   "   4     455,75     451,82       -0,86         0,00\n"
                                                   "   5     398,10     394,67       -0,86         0,00\n",
                                                   "доза 1 не сравнивалась: эталон или показание 0\n"),
                            readAs(1, "Заправки", "0") + kMoreThanTenLines));
}

// Standard output to a pipe that closes early (`| head`): the writes to it
// fail, and the run goes on as if they had not, to a whole table and status
// 0. The pipe closes once the texts before the sweep are read, while a long
// sweep runs, so that every text after it meets the closed pipe.
TEST(StandardOutputGone, LeavesTheTableAndTheStatusAsTheyAre)
{
    // SIGPIPE is Linux's: a closed pipe ends a Linux program unless it says
    // otherwise.
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    folder.writeFile("in.txt", kSampleData);
    RunOptions options;
    options.input = "-32768\n32767\n0.1\n";
    options.closeOutputAfter = kUpToTheSweep.size();
    options.timeout = std::chrono::minutes(2);

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, kUpToTheSweep);
    const std::optional<std::string> table = folder.readTable();
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(std::count(table->begin(), table->end(), '\n'), 657'165);
    EXPECT_TRUE(table->ends_with("\n")) << table->substr(table->size() - 100);
}

// ---------------------------------------------------------------------------
// out.txt that cannot be written: the reason in Russian with what to do,
// status 1, and only whole rows in out.txt.

const std::string kCannotCreate = kUpToTheSweep + kCannotCreateTable;
const std::string kWriteFailed = kUpToTheSweep + kTableWriteFailed;
const std::string kEmergencyEndAndWait = kEmergencyEnd + kPause;

// A small tmpfs mounted on a working folder, taken away with it: a disk that
// fills up, or one that is read-only. Mounting needs root and a system that
// lets it; where it cannot, the test says so and is skipped.
class SmallDisk {
public:
    SmallDisk(const WorkFolder& folder, std::size_t bytes) : path_(folder.path())
    {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) whyNot_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    bool makeReadOnly() const { return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string whyNot_;
};

TEST(OutTxtCannotBeCreated, AFolderNamedOutTxtIsReportedWithStatusOne)
{
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.makeFolder("out.txt");

    const RunResult result = run(folder, "0\n2\n1\n");

    expectEnded(result, 1);
    // Windows says "access denied" for a folder: the program looks at the name.
    EXPECT_TRANSCRIPT(result.console, kCannotCreate + kFolderInTheWay + kEmergencyEndAndWait);
    EXPECT_TRUE(folder.isFolder("out.txt"));
}

TEST(OutTxtCannotBeCreated, AFolderWithoutWritingKeepsTheEarlierTable)
{
    WorkFolder folder;
    // Root writes anywhere, except on a read-only disk.
    std::optional<SmallDisk> disk;
    if (::geteuid() == 0) {
        disk.emplace(folder, 1 << 20);
        if (!disk->mounted()) GTEST_SKIP() << disk->whyNot();
    }
    folder.writeFile("in.txt", kFuelData);
    folder.writeFile("out.txt", kEarlierTable);
    if (disk) {
        ASSERT_TRUE(disk->makeReadOnly()) << std::strerror(errno);
    } else {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    }

    const RunResult result = run(folder, "0\n2\n1\n");
    if (!disk) ::chmod(folder.path().c_str(), 0755);

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(result.console, kCannotCreate + kNotWritable + kEmergencyEndAndWait);
    EXPECT_EQ(folder.readFile("out.txt"), kEarlierTable);
}

TEST(OutTxtWriteFails, AFullDiskKeepsTheWholeRowsAndEndsWithStatusOne)
{
    // 65,536 rows of about 20 bytes: far more than a 64 KiB disk holds.
    const std::string answers = "-32768\n32767\n1\n";
    std::string wholeTable;
    {
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        const RunResult result = run(folder, answers);
        expectEnded(result, 0);
        wholeTable = folder.readTable().value_or("");
    }
    ASSERT_GT(wholeTable.size(), 1'000'000u);

    WorkFolder folder;
    SmallDisk disk(folder, 64 << 10);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    folder.writeFile("in.txt", kFuelData);

    const RunResult result = run(folder, answers);

    expectEnded(result, 1);
    const std::string kept = folder.readTable().value_or("missing");
    const std::size_t rows = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n'));
    EXPECT_GT(rows, 1000u);
    EXPECT_TRUE(kept.ends_with('\n') && wholeTable.starts_with(kept)) << kept.size() << " bytes kept";
    EXPECT_TRANSCRIPT(result.console, kWriteFailed + kDiskFull + rowsKept(rows) + kEmergencyEndAndWait);
}

// Windows only: where cmd.exe cannot be started for the wait (a system that
// limits which programs may run, a lack of memory), the program shows the
// prompt itself and waits all the same, so that the window does not close
// on the last lines unread. Wine's switch "cmd.exe=d" makes it impossible to
// start.
TEST(WaitWithoutTheInterpreter, ShowsThePromptItselfAndWaits)
{
    if (!e2e::programIsForWindows()) GTEST_SKIP() << "a wait of the Windows program";
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.environment.emplace_back("WINEDLLOVERRIDES", "cmd.exe=d");

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, kSweptFuelZeroToTwo);
    // The program's own words in Windows-1251 with a line end, not the
    // interpreter's.
    EXPECT_TRANSCRIPT_ENDS_WITH(convert(result.rawConsole, "CP1251", "UTF-8"), withCrLf(kPause));
}

// Linux only (left out under Wine): faults made with Linux's own means.

TEST(OutTxtOnLinux, AFileSizeLimitMidSweepKeepsOnlyWholeRows)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // References 31 and raw values 100 each: the row for x is
    // "x,0000\t-(69 + x),0000", as (155 - 5 (100 + x))/5 = -69 - x.
    const std::string data = "31\n31\n31\n31\n31\n100\n100\n100\n100\n100\n";
    std::vector<std::string> rows;
    for (int x = 0; x <= 200; ++x) rows.push_back(std::to_string(x) + ",0000\t-" + std::to_string(69 + x) + ",0000\n");
    std::string wholeTable;
    for (const std::string& row : rows) wholeTable += row;

    // Uninterrupted, the table has all 201 rows.
    {
        WorkFolder folder;
        folder.writeFile("in.txt", data);
        const RunResult result = run(folder, "0\n200\n1\n");
        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console,
                          sweptToTheEnd(closestRow("0,0000", "-69,0000") + zeroOutside("-69,0000") + kDoseTableTitle +
                                        "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                        "   1      31,00     100,00     +222,58         0,00\n"
                                        "   2      31,00     100,00     +222,58         0,00\n"
                                        "   3      31,00     100,00     +222,58         0,00\n"
                                        "   4      31,00     100,00     +222,58         0,00\n"
                                        "   5      31,00     100,00     +222,58         0,00\n"
                                        "наибольшая по модулю            222,58         0,00\n"
                                        "в пределах ±0,25 %                 нет           да\n"
                                        "в пределах ±0,5 %                  нет           да\n"
                                        "А: -69,00 % к нынешней — для нулевой средней разности\n"
                                        "ввести в контроллер: поправку -69,00 % к нынешней (А)\n" +
                                        kNotTheSum + kUnlikelyChange));
        EXPECT_EQ(folder.readTable(), wholeTable);
    }

    // The file may grow to 40 rows and half of the 41st.
    constexpr std::size_t kWholeRows = 40;
    std::string firstRows;
    for (std::size_t i = 0; i < kWholeRows; ++i) firstRows += rows[i];
    const rlim_t limit = firstRows.size() + rows[kWholeRows].size() / 2;
    ASSERT_GT(limit, firstRows.size());

    WorkFolder folder;
    folder.writeFile("in.txt", data);
    RunOptions options;
    options.input = "0\n200\n1\n";
    options.fileSizeLimit = limit;
    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 1);
    // A file size limit is told as a full disk: the remedy is the same.
    EXPECT_TRANSCRIPT(result.console, kWriteFailed + kDiskFull + rowsKept(kWholeRows) + kEmergencyEndAndWait);
    EXPECT_EQ(folder.readTable(), firstRows);
}

TEST(OutTxtOnLinux, AReadOnlyFileIsNamedAsTheReasonAndKept)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // The folder can be written, out.txt cannot: its own permission is the
    // cause, not the folder. Run without root's rights, which ignore it.
    if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.writeFile("out.txt", kEarlierTable);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.pathOf("in.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.pathOf("out.txt").c_str(), 0444), 0);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.withoutRoot = true;

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(result.console, kCannotCreate + kReadOnlyFile + kEmergencyEndAndWait);
    EXPECT_EQ(folder.readFile("out.txt"), kEarlierTable);

    // The same file in a folder that cannot be written: the folder is named.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const RunResult inLockedFolder = e2e::runProgram(folder, options);
    ::chmod(folder.path().c_str(), 0755);
    expectEnded(inLockedFolder, 1);
    EXPECT_TRANSCRIPT(inLockedFolder.console, kCannotCreate + kNotWritable + kEmergencyEndAndWait);
    EXPECT_EQ(folder.readFile("out.txt"), kEarlierTable);
}

TEST(InTxtOnLinux, AnUnreadableFileIsNamedWithTheSystemsReason)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // Run without root's rights, which read any file.
    if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.pathOf("in.txt").c_str(), 0), 0);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.withoutRoot = true;

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    expectTranscriptWithReason(result.console,
                               kTwoQuestions + kAskStep + kReadingStarted + kDataFileMissing +
                                   "\nпрограмма искала его в папке " + folder.path() +
                                   "\nфайл in.txt есть, но прочитать его нельзя: ",
                               EACCES, " (код ошибки " + std::to_string(EACCES) + ")\n" + kPause);
    EXPECT_FALSE(folder.exists("out.txt"));
}

// kolonka.txt that is there but cannot be read: named with the reason, and
// the run goes on without it.
TEST(InTxtOnLinux, AnUnreadableKolonkaTxtIsNamedAndTheRunGoesOn)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.writeFile("kolonka.txt", "контроллер: импульсов на литр\nустановлено: 1000\n");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.pathOf("in.txt").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(folder.pathOf("kolonka.txt").c_str(), 0), 0);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.withoutRoot = true;

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    expectTranscriptWithReason(result.console,
                               kUpToTheSweep + "\nвнимание: файл kolonka.txt есть, но прочитать его нельзя: ", EACCES,
                               " (код ошибки " + std::to_string(EACCES) + "); программа считает без него" +
                                   kSweepFinished + kFuelAnswerZeroToTwo + kPageLine + kPause);
    EXPECT_EQ(folder.readTable(), kFuelRowsZeroToTwo);
}

// An environment variable set (or removed, for no value) while one test runs
// the program; what was there before comes back.
class VariableForOneTest {
public:
    VariableForOneTest(const char* name, const char* value) : name_(name)
    {
        if (const char* earlier = std::getenv(name)) earlier_ = earlier;
        set(value);
    }
    ~VariableForOneTest() { set(earlier_ ? earlier_->c_str() : nullptr); }
    VariableForOneTest(const VariableForOneTest&) = delete;
    VariableForOneTest& operator=(const VariableForOneTest&) = delete;

private:
    void set(const char* value) const
    {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> earlier_;
};

// A command that runs the program after a shell command has changed its
// working folder under it: the test's FUELSWEEP_EMULATOR while it lives.
class FolderChangedAtStart {
public:
    explicit FolderChangedAtStart(const std::string& shellCommand)
    {
        wrapper_.writeFile("start.sh", "#!/bin/sh\n" + shellCommand + " || exit 99\nexec \"$@\"\n");
        const std::string path = wrapper_.pathOf("start.sh");
        EXPECT_EQ(::chmod(wrapper_.path().c_str(), 0755), 0);
        EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
        emulator_.emplace("FUELSWEEP_EMULATOR", path.c_str());
    }

private:
    WorkFolder wrapper_;
    std::optional<VariableForOneTest> emulator_;
};

const std::string kMissingBeforeFolder = kTwoQuestions + kAskStep + kReadingStarted + kDataFileMissing;

// A working folder that its user may enter but not search: whether in.txt is
// there cannot be known, and the program says so, in.txt there or not,
// rather than call it unreadable. Root searches every folder: as root, the
// run is nobody's in root's own 0700 folder (sudo -u from there); otherwise
// the user's own folder loses its rights once the program is in it.
TEST(InTxtOnLinux, AFolderThatCannotBeSearchedIsSaidSo)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    } else {
        SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    }
    for (const bool inTxtThere : {false, true}) {
        SCOPED_TRACE(inTxtThere ? "in.txt there" : "no in.txt");
        WorkFolder folder;
        if (inTxtThere) folder.writeFile("in.txt", kFuelData);
        std::optional<FolderChangedAtStart> unsearchable;
        RunOptions options;
        options.input = "0\n2\n1\n";
        if (asRoot) {
            ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
            options.withoutRoot = true;
        } else {
            unsearchable.emplace("chmod 0 .");
        }

        const RunResult result = e2e::runProgram(folder, options);
        ::chmod(folder.path().c_str(), 0700);  // for its removal

        expectEnded(result, 0);
        expectTranscriptWithReason(result.console,
                                   kMissingBeforeFolder + "\nпрограмма искала его в папке " + folder.path() +
                                       "\nпапку не удалось просмотреть: ",
                                   EACCES, " (код ошибки " + std::to_string(EACCES) + ")\n" + kPause);
        EXPECT_FALSE(folder.exists("out.txt"));
    }
}

// The working folder deleted under the program: no path to name, and why.
TEST(InTxtOnLinux, AWorkingFolderDeletedUnderTheProgramIsSaidSo)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    WorkFolder folder;
    const FolderChangedAtStart deleted("rmdir \"$PWD\"");

    const RunResult result = run(folder, "0\n2\n1\n");

    expectEnded(result, 0);
    expectTranscriptWithReason(
        result.console,
        kMissingBeforeFolder + "\nпрограмма искала его в рабочей папке, но путь к ней узнать не удалось: ", ENOENT,
        " (код ошибки " + std::to_string(ENOENT) + ")\n" + kPause);
}

TEST(OutTxtOnLinux, ARunWithoutRootStartsAProgramAndLibraryThatOnlyRootCanReach)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // The program and the library it preloads lie in a folder that only root
    // may enter, as a build in a clone inside a 0700 folder does. The run is
    // nobody's all the same (out.txt is theirs), and the library is loaded:
    // it makes out.txt's close fail, which nothing else does.
    if (::geteuid() != 0) GTEST_SKIP() << "not root: every run keeps the tests' own user";
    if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    if (e2e::programCommand().size() > 1) GTEST_SKIP() << "a preloaded library reaches a natively run program only";
    const WorkFolder onlyRoot;
    struct stat status {};
    ASSERT_EQ(::stat(onlyRoot.path().c_str(), &status), 0);
    ASSERT_EQ(status.st_mode & 0777, 0700u);
    std::filesystem::copy_file(e2e::programPath(), onlyRoot.pathOf("fuelsweep"));
    std::filesystem::copy_file(FUELSWEEP_SIGNAL_LIBRARY, onlyRoot.pathOf("signal_at_moment.so"));
    const VariableForOneTest program("FUELSWEEP_PROGRAM", onlyRoot.pathOf("fuelsweep").c_str());

    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.pathOf("in.txt").c_str(), 0644), 0);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.withoutRoot = true;
    options.environment.emplace_back("LD_PRELOAD", onlyRoot.pathOf("signal_at_moment.so"));
    options.environment.emplace_back("FUELSWEEP_FAIL_CLOSE", std::to_string(EIO));
    options.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 1);
    EXPECT_NE(result.console.find(" (код ошибки " + std::to_string(EIO) + ")"), std::string::npos) << result.console;
    ASSERT_EQ(::stat(folder.pathOf("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, e2e::kUnprivilegedId);
}

TEST(ProgramRunner, AWindowsProgramWithoutAnEmulatorStopsTheTestSayingWhatToSet)
{
    const VariableForOneTest program("FUELSWEEP_PROGRAM", "/nowhere/fuelsweep.exe");
    const VariableForOneTest noEmulator("FUELSWEEP_EMULATOR", nullptr);
    const WorkFolder folder;
    try {
        (void)e2e::runProgram(folder, RunOptions{});
        ADD_FAILURE() << "a Windows program ran without an emulator";
    } catch (const std::runtime_error& stop) {
        EXPECT_NE(std::string(stop.what()).find("FUELSWEEP_EMULATOR"), std::string::npos) << stop.what();
    }
}

TEST(OutTxtOnLinux, EveryWriteFailingIsAFullDisk)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // Writes to /dev/full fail with "no space left on device".
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    ASSERT_EQ(::symlink("/dev/full", folder.pathOf("out.txt").c_str()), 0);

    const RunResult result = run(folder, "0\n2\n1\n");

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(result.console, kWriteFailed + kDiskFull + rowsKept(0) + kEmergencyEndAndWait);
}

TEST(OutTxtOnLinux, AnyOtherCauseInTheSystemsWordsWithItsCode)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    // out.txt a link to itself: too many levels of links (ELOOP), a cause
    // the program has no words of its own for.
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    ASSERT_EQ(::symlink("out.txt", folder.pathOf("out.txt").c_str()), 0);

    const RunResult result = run(folder, "0\n2\n1\n");

    expectEnded(result, 1);
    expectTranscriptWithReason(result.console, kCannotCreate, ELOOP,
                               " (код ошибки " + std::to_string(ELOOP) + ")" + kEmergencyEndAndWait);
}

TEST(InterruptedOnLinux, AFailedCloseAfterCtrlCIsTheWriteFailureItIs)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    // Ctrl+C before the second row's write ends the sweep after it; then the
    // close of out.txt fails (a preloaded library makes it, see
    // signal_at_moment.cpp): rows the system still held may be lost.
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.environment.emplace_back("LD_PRELOAD", FUELSWEEP_SIGNAL_LIBRARY);
    options.environment.emplace_back("FUELSWEEP_SIGNAL_AT", "row:2");
    options.environment.emplace_back("FUELSWEEP_SIGNALS", std::to_string(SIGINT));
    options.environment.emplace_back("FUELSWEEP_FAIL_CLOSE", std::to_string(EIO));
    options.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");

    const RunResult result = e2e::runProgram(folder, options);

    // The failure, not the signal: status 1, and the wait after Ctrl+C.
    expectEnded(result, 1);
    expectTranscriptWithReason(result.console, kWriteFailed, EIO,
                               " (код ошибки " + std::to_string(EIO) + ")" + rowsKept(2) + kEmergencyEndAndWait);
    EXPECT_EQ(folder.readTable(), "0,0000\t0,3000\n1,0000\t0,003000\n");
}

// ---------------------------------------------------------------------------
// The console's character set follows the environment's locale.

TEST(ConsoleCharsetTables, TheExpectedBytesAreThoseOfEachCharacterSet)
{
    // "введите" in each set, from its code table.
    EXPECT_EQ(convert("введите", "UTF-8", "CP1251"), "\xE2\xE2\xE5\xE4\xE8\xF2\xE5");
    EXPECT_EQ(convert("введите", "UTF-8", "KOI8-R"), "\xD7\xD7\xC5\xC4\xC9\xD4\xC5");
}

struct CharsetCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string charset;
};

class ConsoleCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(ConsoleCharset, TheWholeRunIsShownInTheLocalesCharacterSet)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    const CharsetCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    RunOptions options;
    options.input = "0\n2\n1\n";
    // The locale's variables alone, and the test clock, which names the page
    // the run keeps (kPageLine).
    options.environment = c.environment;
    options.environment.emplace_back("FUELSWEEP_TEST_CLOCK", e2e::kTestClock);

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    // A character the set lacks ("—" and "±" in KOI8-R) as the C library
    // transliterates it.
    const std::string expected =
        c.charset == "UTF-8" ? kSweptFuelZeroToTwo : convert(kSweptFuelZeroToTwo, "UTF-8", c.charset + "//TRANSLIT");
    EXPECT_TRANSCRIPT(result.console, expected);
    // The table does not depend on the console.
    EXPECT_EQ(folder.readTable(), kFuelRowsZeroToTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ConsoleCharset,
    testing::Values(
        CharsetCase{"CUtf8", {{"LC_ALL", "C.UTF-8"}}, "UTF-8"},
        // Locales that name nothing beyond ASCII get UTF-8.
        CharsetCase{"C", {{"LC_ALL", "C"}}, "UTF-8"}, CharsetCase{"Posix", {{"LC_ALL", "POSIX"}}, "UTF-8"},
        CharsetCase{"NoLocaleVariables", {}, "UTF-8"}, CharsetCase{"RussianUtf8", {{"LC_ALL", "ru_RU.UTF-8"}}, "UTF-8"},
        CharsetCase{"Windows1251", {{"LC_ALL", "ru_RU.CP1251"}}, "CP1251"},
        CharsetCase{"Koi8r", {{"LC_ALL", "ru_RU.KOI8-R"}}, "KOI8-R"},
        // LC_ALL before LC_CTYPE before LANG; an empty variable counts as unset.
        CharsetCase{"LcAllBeforeLcCtype", {{"LC_ALL", "ru_RU.CP1251"}, {"LC_CTYPE", "ru_RU.KOI8-R"}}, "CP1251"},
        CharsetCase{"LcCtypeBeforeLang", {{"LC_CTYPE", "ru_RU.KOI8-R"}, {"LANG", "ru_RU.CP1251"}}, "KOI8-R"},
        CharsetCase{"LangAlone", {{"LANG", "ru_RU.CP1251"}}, "CP1251"},
        CharsetCase{"EmptyLcAll", {{"LC_ALL", ""}, {"LC_CTYPE", "ru_RU.KOI8-R"}}, "KOI8-R"}),
    caseName<CharsetCase>);

}  // namespace

// ---------------------------------------------------------------------------
// The answer for tables longer than an Excel worksheet.

TEST(ExcelRows, AreCountedWhenTheTableHasMoreThanExcelOpens)
{
    struct Case {
        const char* name;
        std::string answers;
        std::size_t rows;
        bool tooManyForExcel;
    };
    // All ten values 10: the mean is -x/10, zero at 0, which both sweeps reach.
    const Case cases[] = {
        // -1 to 32767 by 2^-5, exact in single precision: 32768 * 32 + 1 rows.
        {"one row more than Excel opens", "-1\n32767\n0.03125\n", 1'048'577, true},
        // 0 to 1 by a step a little above 2^-20: exactly 2^20 rows (found
        // with a separate float simulation of the sweep's additions).
        {"exactly as many rows as Excel opens", "0\n1\n9.5367443e-07\n", 1'048'576, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", kAllTensData);
        RunOptions options;
        options.input = c.answers;
        options.timeout = std::chrono::minutes(5);

        const RunResult result = e2e::runProgram(folder, options);

        expectEnded(result, 0);
        std::ifstream table(folder.pathOf("out.txt"), std::ios::binary);
        std::size_t rows = 0;
        for (std::string row; std::getline(table, row);) ++rows;
        EXPECT_EQ(rows, c.rows);
        // The sweep runs for a while, yet the progress line never reaches a
        // pipe: the console is exactly the transcript.
        const std::string excel =
            c.tooManyForExcel ? "строк в таблице: " + std::to_string(rows) + ", Excel откроет только первые 1048576\n"
                              : "";
        EXPECT_TRANSCRIPT(result.console,
                          sweptToTheEnd(closestRow("0,0000", "0,0000") + zeroAt("0,0000") + kAllTensDoses + excel));
    }
}
