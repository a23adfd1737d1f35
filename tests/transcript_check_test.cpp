// What a transcript that differs shows (transcript_check.h): both texts line
// by line in UTF-8, the first line that differs marked.

#include "transcript_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "program_texts.h"

namespace {

using namespace texts;

// The message of the one failure that `check` reports.
template <typename Check>
std::string failureOf(Check check)
{
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        check();
    }
    if (failures.size() != 1) {
        ADD_FAILURE() << failures.size() << " failures, one expected";
        return "";
    }
    return failures.GetTestPartResult(0).message();
}

TEST(TranscriptCheck, AChangedOperatorTextFailsWithBothTextsLineByLine)
{
    std::string changed = kRangeRefused;
    const std::string word = "либо";
    changed.replace(changed.find(word), word.size(), "или");

    const std::string failure = failureOf([&] { EXPECT_TRANSCRIPT(changed, kRangeRefused); });

    EXPECT_TRANSCRIPT(failure,
                      "The transcript changed is not kRangeRefused; the first line that differs is marked (at its "
                      "character 124).\n"
                      "changed:\n"
                      "       1 | +++++++ +++++++ +++++++ +++++++\n"
                      "       2 | +  разработчик: Quenbrik Lab. +\n"
                      "       3 | +  сайт: quenbrik.example     +\n"
                      "       4 | +++++++ +++++++ +++++++ +++++++\n"
                      "       5 | \n"
                      "       6 | введите необходимые данные \n"
                      "  >    7 | ЦЕЛОЕ число с котороого начать перебор: ЦЕЛОЕ число, до которого продолжать перебор: "
                      "начальное число не может быть больше или равным конечному\n"
                      "       8 | Для продолжения нажмите любую клавишу . . . \n"
                      "\n"
                      "kRangeRefused:\n"
                      "       1 | +++++++ +++++++ +++++++ +++++++\n"
                      "       2 | +  разработчик: Quenbrik Lab. +\n"
                      "       3 | +  сайт: quenbrik.example     +\n"
                      "       4 | +++++++ +++++++ +++++++ +++++++\n"
                      "       5 | \n"
                      "       6 | введите необходимые данные \n"
                      "  >    7 | ЦЕЛОЕ число с котороого начать перебор: ЦЕЛОЕ число, до которого продолжать перебор: "
                      "начальное число не может быть больше либо равным конечному\n"
                      "       8 | Для продолжения нажмите любую клавишу . . . \n");
}

TEST(TranscriptCheck, AStartOrAnEndIsLinedUpWithTheTranscriptAndItsFirstDifferenceMarked)
{
    // A warning that names the line as read with a comma where it had a point.
    const std::string start = kUpToTheSweep + readAs(3, "20,75", "20") + kSweepFinished;
    const std::string wrongStart = failureOf(
        [&] { EXPECT_TRANSCRIPT_STARTS_WITH(kUpToTheSweep + readAs(3, "20.75", "20") + kSweepFinished, start); });
    EXPECT_NE(wrongStart.find("does not start with start; the first line that differs is marked (at its character 36)"),
              std::string::npos)
        << wrongStart;
    EXPECT_NE(wrongStart.find("  >    9 | внимание: строка 3 файла in.txt «20.75» прочитана как 20\n"),
              std::string::npos)
        << wrongStart;
    EXPECT_NE(wrongStart.find("  >    9 | внимание: строка 3 файла in.txt «20,75» прочитана как 20\n"),
              std::string::npos)
        << wrongStart;

    // A Windows transcript's end, whose first line is the end of a line of the
    // transcript: lined up at the last lines, each numbered in its own text.
    const std::string end = withCrLf(kReadingFinished + interruptedWith(13) + kPause);
    const std::string wrongEnd =
        failureOf([&] { EXPECT_TRANSCRIPT_ENDS_WITH(withCrLf(kUpToTheSweep + interruptedWith(12) + kPause), end); });
    EXPECT_NE(wrongEnd.find("does not end with end; the first line that differs is marked (at its character 57)"),
              std::string::npos)
        << wrongEnd;
    EXPECT_NE(wrongEnd.find("  >    9 | подсчёт прервала. Таблица неполная, в ней целых строк: 12.\\r\n"),
              std::string::npos)
        << wrongEnd;
    EXPECT_NE(wrongEnd.find("  >    3 | подсчёт прервала. Таблица неполная, в ней целых строк: 13.\\r\n"),
              std::string::npos)
        << wrongEnd;

    // The same, where it holds, passes.
    EXPECT_TRANSCRIPT_STARTS_WITH(kUpToTheSweep + readAs(3, "20,75", "20") + kSweepFinished + kPause, start);
    EXPECT_TRANSCRIPT_ENDS_WITH(withCrLf(kUpToTheSweep + interruptedWith(13) + kPause), end);
}

TEST(TranscriptCheck, ShowsWhatTheTextWouldHide)
{
    // Windows-1251 bytes where UTF-8 was due, a tab, and a CR LF line end.
    const std::string bytes = failureOf([] { EXPECT_TRANSCRIPT("\xC4\xEB\xFF\tx\r\n", std::string("Для\tx\n")); });
    EXPECT_NE(bytes.find("  >    1 | \\xC4\\xEB\\xFF\\tx\\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("  >    1 | Для\\tx\n"), std::string::npos) << bytes;

    // A last line without its line end, and a transcript that ends early.
    const std::string lineEnd = failureOf([] { EXPECT_TRANSCRIPT(kPausePrompt, kPause); });
    EXPECT_NE(lineEnd.find("  >    1 | Для продолжения нажмите любую клавишу . . .    [no line end]\n"),
              std::string::npos)
        << lineEnd;
    const std::string early = failureOf([] { EXPECT_TRANSCRIPT(kBanner, kBanner + kEnterData); });
    EXPECT_NE(early.find("  >      [ends here]\n"), std::string::npos) << early;
    EXPECT_NE(early.find("  >    6 | введите необходимые данные \n"), std::string::npos) << early;
}

}  // namespace
