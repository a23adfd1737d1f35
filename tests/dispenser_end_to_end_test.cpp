// kolonka.txt beside in.txt, end to end: the dose table in the controller's
// own form and step, the limit of kolonka.txt, and the warnings about its
// lines, as the operator sees them.

#include <gtest/gtest.h>

#include <string>

#include "named_case.h"
#include "program_runner.h"
#include "program_texts.h"
#include "transcript_check.h"
#include "utf16_text.h"

namespace {

using e2e::expectEnded;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;
using named_case::caseName;
using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument-dependent lookup

using namespace texts;

// Doses that need 2,2 to 2,6 % (kHonestDoses), and the table in each form.
const std::string kHonestInPercentOnTop1Point20 = kDoseTableTitle +
                                                  "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                                                  "   1       5,11       5,00       -2,15        +0,36        +0,20\n"
                                                  "   2      10,25      10,00       -2,44        +0,07        -0,10\n"
                                                  "   3      20,52      20,01       -2,49        +0,02        -0,14\n"
                                                  "   4      51,30      50,01       -2,51        -0,01        -0,17\n"
                                                  "   5     102,60     100,00       -2,53        -0,03        -0,19\n"
                                                  "наибольшая по модулю              2,53         0,36         0,20\n"
                                                  "в пределах ±0,25 %                 нет          нет           да\n"
                                                  "в пределах ±0,5 %                  нет           да           да\n"
                                                  "А: 3,80 % — для нулевой средней разности\n"
                                                  "Б: 3,63 % — для наименьшей погрешности доз\n" +
                                                  kFiveLitresTooSmall +
                                                  "ввести в контроллер: 3,63 % вместо 1,20 % (Б)\n";
// In pulses per litre from 1000,00, the doses' rows: each error after B a
// hundredth apart from the percent form's, as the grid of pulses falls.
const std::string kHonestInPulsesRows = kDoseTableTitle +
                                        "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                                        "   1       5,11       5,00       -2,15        +0,36        +0,19\n"
                                        "   2      10,25      10,00       -2,44        +0,07        -0,10\n"
                                        "   3      20,52      20,01       -2,49        +0,02        -0,15\n"
                                        "   4      51,30      50,01       -2,51        -0,01        -0,18\n"
                                        "   5     102,60     100,00       -2,53        -0,03        -0,20\n"
                                        "наибольшая по модулю              2,53         0,36         0,20\n";
// The lines A and B and what to enter, around the line of the 5 L dose too
// small for the display, which names the tighter limit.
std::string honestInPulsesAnswerLines(const std::string& smallDoseLine)
{
    return "А: 974,92 имп/л — для нулевой средней разности\n"
           "Б: 976,57 имп/л — для наименьшей погрешности доз\n" +
           smallDoseLine + "ввести в контроллер: 976,57 имп/л вместо 1000,00 имп/л (Б)\n";
}
// Under ±0,3 % one step of the display, 0,20 % of 5 L, is still more than
// half the limit: a dose needs 200 * 0,01 / 0,3 = 6,67 L, 6,7 L rounded up.
const std::string kHonestInPulsesWithALimit =
    kHonestInPulsesRows + "в пределах ±0,3 %                  нет          нет           да\n" +
    honestInPulsesAnswerLines("доза 1 (5,00 л): шаг табло 0,01 л — 0,20 %; для ±0,3 % нужна доза от 6,7 л\n");
const std::string kHonestAsAFactor = kDoseTableTitle +
                                     "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                                     "   1       5,11       5,00       -2,15        +0,36        +0,20\n"
                                     "   2      10,25      10,00       -2,44        +0,07        -0,10\n"
                                     "   3      20,52      20,01       -2,49        +0,02        -0,15\n"
                                     "   4      51,30      50,01       -2,51        -0,01        -0,17\n"
                                     "   5     102,60     100,00       -2,53        -0,03        -0,19\n"
                                     "наибольшая по модулю              2,53         0,36         0,20\n"
                                     "в пределах ±0,25 %                 нет          нет           да\n"
                                     "в пределах ±0,5 %                  нет           да           да\n"
                                     "А: коэффициент 1,0257 — для нулевой средней разности\n"
                                     "Б: коэффициент 1,0240 — для наименьшей погрешности доз\n" +
                                     kFiveLitresTooSmall +
                                     "ввести в контроллер: коэффициент 1,0240 вместо 1,0000 (Б)\n";

// The honest doses with the third raw value 0: the last lines of the answer.
const std::string kHonestWithoutDose3Ending = "доза 3 не сравнивалась: эталон или показание 0\n" + kFiveLitresTooSmall +
                                              "ввести в контроллер: поправку +2,40 % к нынешней (Б)\n" + kNotTheSum;

// Doses of 100 L read 99,70, 100,30 and three times 100,00: -0,30, +0,30 and
// 0 %. The mean is 0 as the controller is, and any change moves one of the
// first two doses further off: 0,30 % is the least one correction leaves.
const std::string kSpreadEvenly = "100\n100\n100\n100\n100\n99,70\n100,30\n100\n100\n100\n";
std::string spreadEvenlyAnswer(const std::string& lineA, const std::string& whatToEnter)
{
    return kDoseTableTitle +
           "доза     эталон    счётчик   сейчас, %   после А, %\n"
           "   1     100,00      99,70       -0,30        -0,30\n"
           "   2     100,00     100,30       +0,30        +0,30\n"
           "   3     100,00     100,00        0,00         0,00\n"
           "   4     100,00     100,00        0,00         0,00\n"
           "   5     100,00     100,00        0,00         0,00\n"
           "наибольшая по модулю              0,30         0,30\n"
           "в пределах ±0,25 %                 нет          нет\n"
           "в пределах ±0,5 %                   да           да\n" +
           lineA + "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,30 % (дозы 1 и 2)\n" +
           kWhatToDoWhenOneCannot + "ввести в контроллер: " + whatToEnter;
}

const std::string kPulsesKolonka = "контроллер: импульсов на литр\nустановлено: 1000,00\nпредел: 0,3\n";

struct DispenserCase {
    std::string name;
    std::string data;
    std::string kolonka;  // none when empty
    std::string warnings;
    std::string answer;  // from the zero line on
    bool warningsAskToMend = false;
};

class Dispenser : public testing::TestWithParam<DispenserCase> {};

TEST_P(Dispenser, TellsEachDoseInTheControllersForm)
{
    const DispenserCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", c.data);
    if (!c.kolonka.empty()) folder.writeFile("kolonka.txt", c.kolonka);
    RunOptions options;
    options.input = "0\n3\n1\n";

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    // The row closest to zero is the table's own (tested with the sweep);
    // everything else, byte for byte.
    EXPECT_TRANSCRIPT_STARTS_WITH(result.console, kUpToTheSweep + c.warnings + kSweepFinished +
                                                      "средняя разность ближе всего к нулю при поправке ");
    const std::string afterWarnings = c.warningsAskToMend ? kAnswerAfterWarnings : "";
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, "\n" + c.answer + afterWarnings + kPageLine + kPause);
    // kolonka.txt is only read.
    if (!c.kolonka.empty()) {
        EXPECT_EQ(folder.readFile("kolonka.txt"), c.kolonka);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KolonkaTxt, Dispenser,
    testing::Values(
        DispenserCase{"NoKolonkaTxt", kHonestDoses, "", "", zeroAt("2,5727") + kHonestDosesTable},
        DispenserCase{"PercentWithTheValueSet", kHonestDoses, "контроллер: процент\nустановлено: 1,20\n", "",
                      zeroAt("2,5727") + kHonestInPercentOnTop1Point20},
        DispenserCase{"PulsesPerLitreWithALimit", kHonestDoses, kPulsesKolonka, "",
                      zeroAt("2,5727") + kHonestInPulsesWithALimit},
        DispenserCase{"AFactor", kHonestDoses, "контроллер: коэффициент\nустановлено: 1,0000\n", "",
                      zeroAt("2,5727") + kHonestAsAFactor},
        // Notepad's "Unicode" and UTF-8 with its mark: the same description.
        DispenserCase{"Utf16", kHonestDoses,
                      utf16(u"контроллер: импульсов на литр\r\nустановлено: 1000,00\r\nпредел: 0,3\r\n", false), "",
                      zeroAt("2,5727") + kHonestInPulsesWithALimit},
        DispenserCase{"Utf8WithItsMark", kHonestDoses, "\xEF\xBB\xBF" + kPulsesKolonka, "",
                      zeroAt("2,5727") + kHonestInPulsesWithALimit},
        // A step of 0,1 stands in the way: 0,2 leaves the 100 L dose at -0,26 %.
        // The value set, typed 0, is told with the step's decimal.
        DispenserCase{"AStepInTheWay", "5,00\n10,01\n20,09\n50,22\n100,48\n5,00\n10,00\n20,03\n50,00\n100,02\n",
                      "установлено: 0\nшаг: 0,1\n", "",
                      zeroAt("0,4053") + kDoseTableTitle +
                          "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                          "   1       5,00       5,00        0,00        +0,40        +0,20\n"
                          "   2      10,01      10,00       -0,10        +0,30        +0,10\n"
                          "   3      20,09      20,03       -0,30        +0,10        -0,10\n"
                          "   4      50,22      50,00       -0,44        -0,04        -0,24\n"
                          "   5     100,48     100,02       -0,46        -0,06        -0,26\n"
                          "наибольшая по модулю              0,46         0,40         0,26\n"
                          "в пределах ±0,25 %                 нет          нет          нет\n"
                          "в пределах ±0,5 %                   да           да           да\n"
                          "А: 0,4 % — для нулевой средней разности\n"
                          "Б: 0,2 % — для наименьшей погрешности доз\n"
                          "с шагом 0,1 все дозы в ±0,25 % не уложить (точной поправкой: ±0,23 %)\n" +
                          kFiveLitresTooSmall + "ввести в контроллер: 0,2 % вместо 0,0 % (Б)\n"},
        // Two 2 L doses 0,25 % apart at best: 0,2518 % is beyond the limit,
        // and says so with a third decimal. Read to 0,01 L, both are too small
        // for the limit anyway.
        DispenserCase{
            "OneCorrectionCannotDo", "2,04\n2,03\n101,47\n101,50\n101,44\n2,02\n2,00\n100,00\n100,03\n100,01\n", "", "",
            zeroAt("1,4537") + kDoseTableTitle +
                "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                "   1       2,04       2,02       -0,98        +0,46        +0,25\n"
                "   2       2,03       2,00       -1,48        -0,05        -0,26\n"
                "   3     101,47     100,00       -1,45        -0,02        -0,23\n"
                "   4     101,50     100,03       -1,45        -0,02        -0,23\n"
                "   5     101,44     100,01       -1,41        +0,02        -0,19\n"
                "наибольшая по модулю              1,48         0,46         0,26\n"
                "в пределах ±0,25 %                 нет          нет          нет\n"
                "в пределах ±0,5 %                  нет           да           да\n"
                "А: +1,45 % к нынешней — для нулевой средней разности\n"
                "Б: +1,24 % к нынешней — для наименьшей погрешности доз\n"
                "одной поправкой все дозы в ±0,25 % не уложить: лучшее — ±0,252 % (дозы 1 и 2)\n" +
                kWhatToDoWhenOneCannot + "дозы 1 и 2: шаг табло 0,01 л велик; для ±0,25 % нужна доза от 8 л\n" +
                "ввести в контроллер: поправку +1,24 % к нынешней (Б)\n" + kNotTheSum},
        // The sample: every dose alike, no B does better than A.
        DispenserCase{"NoBColumn", kSampleData, "", "", zeroAt("0,8703") + kSampleDoses},
        // A raw value of 0 is no dose: named, and out of the verdicts and of
        // A, whose zero is over the other four, 169,26 / 165,01 - 1 = 2,58 %;
        // the zero line is the sweep's, over all five.
        DispenserCase{"ADoseNotDefined", "5,11\n10,25\n20,52\n51,30\n102,60\n5,00\n10,00\n0\n50,01\n100,00\n", "",
                      meterZero(3, "20,52"),
                      zeroOutside("15,0112") + kDoseTableTitle +
                          "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                          "   1       5,11       5,00       -2,15        +0,37        +0,20\n"
                          "   2      10,25      10,00       -2,44        +0,08        -0,10\n"
                          "   3      20,52       0,00           ?            ?            ?\n"
                          "   4      51,30      50,01       -2,51         0,00        -0,17\n"
                          "   5     102,60     100,00       -2,53        -0,02        -0,19\n"
                          "наибольшая по модулю              2,53         0,37         0,20\n"
                          "в пределах ±0,25 %                 нет          нет           да\n"
                          "в пределах ±0,5 %                  нет           да           да\n"
                          "А: +2,58 % к нынешней — для нулевой средней разности сравненных доз\n"
                          "Б: +2,40 % к нынешней — для наименьшей погрешности доз\n" +
                          kHonestWithoutDose3Ending,
                      true},
        // A check run after the adjustment: within the limit as poured, so
        // nothing to enter; its 5 L dose shows one step of the display as
        // 100 * 0,01 / 5,01 = 0,20 %.
        DispenserCase{"ACheckRunWithinTheLimit",
                      "5,00\n10,00\n20,00\n50,00\n100,00\n5,01\n10,01\n20,02\n50,03\n100,05\n", "установлено: 2,40\n",
                      "",
                      zeroOutside("-0,06482") + kDoseTableTitle +
                          "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                          "   1       5,00       5,01       +0,20        +0,13        +0,07\n"
                          "   2      10,00      10,01       +0,10        +0,03        -0,03\n"
                          "   3      20,00      20,02       +0,10        +0,03        -0,03\n"
                          "   4      50,00      50,03       +0,06        -0,01        -0,07\n"
                          "   5     100,00     100,05       +0,05        -0,02        -0,08\n"
                          "наибольшая по модулю              0,20         0,13         0,08\n"
                          "в пределах ±0,25 %                  да           да           да\n"
                          "в пределах ±0,5 %                   да           да           да\n"
                          "А: 2,33 % — для нулевой средней разности\n"
                          "Б: 2,27 % — для наименьшей погрешности доз\n"
                          "доза 1 (5,01 л): шаг табло 0,01 л — 0,20 %; для ±0,25 % нужна доза от 8 л\n"
                          "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте 2,40 %\n"},
        // Meters that read right: nothing to enter, the value set (typed 2,4)
        // stays, told with the step's decimals.
        DispenserCase{"TheValueAlreadySet", "10\n20\n50\n100\n200\n10\n20\n50\n100\n200\n",
                      "контроллер: процент\nустановлено: 2,4\n", "",
                      zeroAt("0,0000") + kDoseTableTitle +
                          "доза     эталон    счётчик   сейчас, %   после А, %\n"
                          "   1      10,00      10,00        0,00         0,00\n"
                          "   2      20,00      20,00        0,00         0,00\n"
                          "   3      50,00      50,00        0,00         0,00\n"
                          "   4     100,00     100,00        0,00         0,00\n"
                          "   5     200,00     200,00        0,00         0,00\n"
                          "наибольшая по модулю              0,00         0,00\n"
                          "в пределах ±0,25 %                  да           да\n"
                          "в пределах ±0,5 %                   да           да\n"
                          "А: 2,40 % — для нулевой средней разности\n"
                          "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте 2,40 %\n"},
        // Two doses 0,30 % off either way, the others right: the controller as
        // it is does best, yet leaves them beyond 0,25 %. What is set stays,
        // told as the value set or, without one, as no change.
        DispenserCase{"TheValueSetIsTheBestBeyondTheLimit", kSpreadEvenly, "контроллер: процент\nустановлено: 2,4\n",
                      "",
                      zeroAt("0,0000") + spreadEvenlyAnswer("А: 2,40 % — для нулевой средней разности\n",
                                                            "ничего, уже установлено 2,40 % (А)\n")},
        DispenserCase{"NoChangeIsTheBestBeyondTheLimit", kSpreadEvenly, "", "",
                      zeroAt("0,0000") + spreadEvenlyAnswer("А: 0,00 % к нынешней — для нулевой средней разности\n",
                                                            "ничего, нынешнее значение остаётся (А)\n")},
        // Every kind of fault in kolonka.txt, each on its line; none asks for
        // in.txt to be mended. The first line of a key counts, even one whose
        // value was wrong: what stays is the pulses form with 1000 set, and
        // the limits 0,25 and 0,5 %.
        DispenserCase{"EveryKindOfWarning", kHonestDoses,
                      "# ТРК 3, рукав 1\n"
                      "колонка: 3\n"
                      "контроллер импульсов\n"
                      "Контроллер: Импульсов на литр\n"
                      "установлено: 1000,00\n"
                      "шаг: ноль\n"
                      "предел: 0\n"
                      "предел: 0,3\n"
                      "предел: 0,5\n"
                      "топливо: " +
                          std::string(201, 'x') + "\n",
                      "\nвнимание: kolonka.txt, строка 2: неизвестный ключ «колонка», строка пропущена (ключи: "
                      "контроллер, установлено, шаг, предел, дискретность, азс, трк, рукав, топливо, мерник, "
                      "исполнитель, владелец, тип трк, заводской номер, свидетельство мерника, температура топлива, "
                      "температура воздуха, методика, пломбы сняты, пломбы установлены, проверил)"
                      "\nвнимание: kolonka.txt, строка 3: нет двоеточия между ключом и значением («контроллер "
                      "импульсов»), строка пропущена"
                      "\nвнимание: kolonka.txt, строка 6: «ноль» не число, строка пропущена, шаг 0,01"
                      "\nвнимание: kolonka.txt, строка 7: «0» вне допустимого: нужно больше 0 и меньше 100, строка "
                      "пропущена, пределы 0,25 и 0,5 %"
                      "\nвнимание: kolonka.txt, строка 8: ключ «предел» уже был в строке 7, эта строка пропущена"
                      "\nвнимание: kolonka.txt, строка 9: ключ «предел» уже был в строке 7, эта строка пропущена"
                      "\nвнимание: kolonka.txt, строка 10: текст длиннее 200 знаков, взяты первые 200",
                      zeroAt("2,5727") + kHonestInPulsesRows +
                          "в пределах ±0,25 %                 нет          нет           да\n"
                          "в пределах ±0,5 %                  нет           да           да\n" +
                          honestInPulsesAnswerLines(kFiveLitresTooSmall)},
        DispenserCase{"AFormWithoutItsValue", kHonestDoses, "контроллер: коэффициент\n",
                      "\nвнимание: kolonka.txt, строка 1: для контроллера «коэффициент» нужна строка «установлено: …» "
                      "с нынешним значением; поправка показана в процентах к нынешней с шагом 0,01",
                      zeroAt("2,5727") + kHonestDosesTable},
        DispenserCase{"AnUnknownForm", kHonestDoses, "контроллер: литры\nустановлено: 1000\n",
                      "\nвнимание: kolonka.txt, строка 1: контроллер «литры» неизвестен (бывает процент, коэффициент "
                      "или импульсов на литр); установлено и шаг не учтены; поправка показана в процентах к нынешней "
                      "с шагом 0,01",
                      zeroAt("2,5727") + kHonestDosesTable},
        // After a warning about in.txt, the kolonka.txt ones follow it.
        DispenserCase{"AfterTheWarningsAboutInTxt",
                      "5,11\n10,25\n20,52\n51,30\n102,60\n5,00\n10,00\n0\n50,01\n100,00\n", "установлено: много\n",
                      meterZero(3, "20,52") + "\nвнимание: kolonka.txt, строка 1: «много» не число, строка пропущена",
                      kHonestWithoutDose3Ending, true}),
    caseName<DispenserCase>);

// kolonka.txt that is no file: said, and the run goes on without it.
TEST(KolonkaTxtMissing, AFolderOrADoubledExtensionIsSaid)
{
    struct MissingCase {
        const char* name;
        const char* folder;
        const char* file;
        std::string warning;
    };
    const MissingCase cases[] = {
        {"a folder named kolonka.txt", "kolonka.txt", nullptr,
         "\nвнимание: kolonka.txt в этой папке — папка, а не файл; программа считает без него"},
        {"kolonka.txt.txt", nullptr, "kolonka.txt.txt",
         "\nвнимание: в этой папке есть файл kolonka.txt.txt: Windows скрывает расширение и показывает его как "
         "kolonka.txt. Переименуйте его в kolonka.txt"},
        {"nothing at all", nullptr, nullptr, ""},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", kHonestDoses);
        if (c.folder != nullptr) folder.makeFolder(c.folder);
        if (c.file != nullptr) folder.writeFile(c.file, kPulsesKolonka);
        RunOptions options;
        options.input = "0\n3\n1\n";

        const RunResult result = e2e::runProgram(folder, options);

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT_STARTS_WITH(result.console, kUpToTheSweep + c.warning + kSweepFinished);
        EXPECT_TRANSCRIPT_ENDS_WITH(result.console, zeroAt("2,5727") + kHonestDosesTable + kPageLine + kPause);
    }
}

}  // namespace
