#pragma once

// The program's console texts and the refuelling data that the tests use, in
// one place. The texts are in UTF-8, as the Linux build shows them under the
// tests' LC_ALL=C.UTF-8 and as the runner gives a Windows program's output
// (program_runner.h); a test that reads a Windows program's Windows-1251
// bytes itself compares them in UTF-8 too (utf8FromCp1251, cp1251_text.h),
// which also keeps a failing comparison readable.

#include <string>

namespace texts {

// ---------------------------------------------------------------------------
// The dialogue.

inline const std::string kBanner =
    "+++++++ +++++++ +++++++ +++++++\n"
    "+  разработчик: Quenbrik Lab. +\n"
    "+  сайт: quenbrik.example     +\n"
    "+++++++ +++++++ +++++++ +++++++\n\n";
inline const std::string kEnterData = "введите необходимые данные \n";
inline const std::string kAskStart = "ЦЕЛОЕ число с котороого начать перебор: ";
inline const std::string kAskEnd = "ЦЕЛОЕ число, до которого продолжать перебор: ";
inline const std::string kStartNotBelowEnd = "начальное число не может быть больше либо равным конечному";
inline const std::string kAskStep = "шаг перебора (разделитель дробной части - ТОЧКА а не запятая!): ";
inline const std::string kStepNotPositive = "шаг перебора не может быть меньше либо равным нулю";
inline const std::string kReadingStarted = "начала чтение входного файла...";
inline const std::string kDataFileMissing = "\nНЕ НАЙДЕН ФАЙЛ ДАННЫХ О ЗАПРАВКАХ in.txt! Аварийно завершаюсь.";
inline const std::string kReadingFinished = "\nчтение входного файла закончила";
inline const std::string kSweepFinished = "\nподсчёт завершила без видимых проблем\n";

// The wait for a key: the prompt, as a Russian Windows's "pause" words it,
// and the line end once the key has come.
inline const std::string kPausePrompt = "Для продолжения нажмите любую клавишу . . . ";
inline const std::string kPause = kPausePrompt + "\n";

// The run up to its questions, and up to the sweep.
inline const std::string kTwoQuestions = kBanner + kEnterData + kAskStart + kAskEnd;
inline const std::string kUpToTheSweep = kTwoQuestions + kAskStep + kReadingStarted + kReadingFinished;

// How an interrupted sweep is told: "…целых строк: N.\n".
inline const std::string kInterrupted = "\nподсчёт прервала. Таблица неполная, в ней целых строк: ";
inline std::string interruptedWith(long long rows) { return kInterrupted + std::to_string(rows) + ".\n"; }
// The open of out.txt gave way: no table, an earlier one as it was.
inline const std::string kInterruptedWhileOpening =
    "\nподсчёт прервала, пока открывался файл out.txt: таблица не записана, прежний out.txt (если он был) не "
    "изменён.\n";

// ---------------------------------------------------------------------------
// The answer after a whole table.

inline std::string closestRow(const std::string& correction, const std::string& mean)
{
    return "средняя разность ближе всего к нулю при поправке " + correction + ": " + mean + "\n";
}
inline std::string zeroAt(const std::string& correction)
{
    return "средняя разность равна нулю при поправке " + correction + "\n";
}
inline std::string zeroOutside(const std::string& correction)
{
    return "средняя разность равна нулю при поправке " + correction + ", вне перебранного диапазона\n";
}
inline const std::string kZeroIndependent = "средняя разность от поправки не зависит\n";

// After the zero line, the dose table: each dose's error now, after A and
// after B, the largest, the verdicts, then the lines A and B, and what to
// enter. Its title:
inline const std::string kDoseTableTitle = "погрешность доз в процентах: (показание - эталон) / эталон · 100\n";
// After "ввести в контроллер: поправку … к нынешней" without a value set in
// kolonka.txt: the new value is no sum.
inline const std::string kNotTheSum =
    "новое значение — не сумма нынешнего и поправки, если нынешнее не 0;\n"
    "впишите нынешнее в kolonka.txt («установлено: …»), и программа посчитает новое\n";
// Last of the dose lines when the value to enter changes the readings by
// more than 20 %: a change that large is more likely a slip in a file.
inline const std::string kUnlikelyChange = "изменение показаний больше 20 %: проверьте in.txt и kolonka.txt\n";
// After "одной поправкой все дозы … не уложить": what to do.
inline const std::string kWhatToDoWhenOneCannot =
    "если in.txt верен, проверьте счётчик или задайте поправки по расходам, если\n"
    "контроллер их принимает\n";

// The last line of the answer after warnings about in.txt.
inline const std::string kAnswerAfterWarnings =
    "внимание: ответ посчитан по in.txt с предупреждениями выше. Исправьте in.txt и запустите программу снова\n";

// ---------------------------------------------------------------------------
// out.txt that cannot be created or written: the text, the reason, the end.

inline const std::string kCannotCreateTable = "\nНЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ";
inline const std::string kTableWriteFailed = "\nОШИБКА ЗАПИСИ В ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ";
inline const std::string kEmergencyEnd = ". Аварийно завершаюсь.\n";
inline std::string rowsKept(std::size_t rows)
{
    return ". Таблица неполная, в ней целых строк: " + std::to_string(rows);
}
inline const std::string kOpenInAnotherProgram =
    "файл открыт в другой программе. Закройте его там (например, в Excel) и запустите программу снова";
inline const std::string kDiskFull = "на диске не хватает места. Освободите место и запустите программу снова";
inline const std::string kNotWritable =
    "в эту папку нельзя записывать (нет права на запись, или папка, диск либо сам файл только для чтения). "
    "Запустите программу из папки, в которую можно записывать";
inline const std::string kFolderInTheWay =
    "в папке есть папка с именем out.txt. Переименуйте или удалите её и запустите программу снова";
inline const std::string kHiddenOrSystem =
    "файл out.txt скрытый или системный. Снимите у него эти атрибуты в свойствах файла или удалите его и "
    "запустите программу снова";
inline const std::string kReadOnlyFile =
    "файл out.txt только для чтения. Снимите у него атрибут «Только чтение» в свойствах файла или удалите его и "
    "запустите программу снова";

// ---------------------------------------------------------------------------
// Refusals, warnings and whole runs.

// The transcripts of the ways a run can go. The prompt of the wait starts a
// line of its own after the refusals, whose texts end without a line end.
inline const std::string kRangeRefused = kTwoQuestions + kStartNotBelowEnd + "\n" + kPause;
inline const std::string kStepRefused = kTwoQuestions + kAskStep + kStepNotPositive + "\n" + kPause;

// The refusals after answers that were not read whole: the warning names the
// integers taken, "S, конец E", and the step.
inline std::string rangeRefusedWarned(const std::string& range)
{
    return kTwoQuestions + "\nвнимание: ответы прочитаны не полностью: начало перебора " + range + "\n" +
           kStartNotBelowEnd + "\n" + kPause;
}
inline std::string stepRefusedWarned(const std::string& range, const std::string& step)
{
    return kTwoQuestions + kAskStep + "\nвнимание: ответы прочитаны не полностью: начало перебора " + range + ", шаг " +
           step + "\n" + kStepNotPositive + "\n" + kPause;
}

// The warnings about in.txt after the reading.
inline std::string readAs(int line, const std::string& text, const std::string& value)
{
    return "\nвнимание: строка " + std::to_string(line) + " файла in.txt «" + text + "» прочитана как " + value;
}
inline const std::string kUseComma = " (в in.txt дробную часть отделяют запятой)";
inline const std::string kMoreThanTenLines =
    "\nвнимание: в файле in.txt больше десяти строк, строки после десятой не прочитаны";
inline std::string blankLine(int line)
{
    return "\nвнимание: строка " + std::to_string(line) + " файла in.txt пустая, прочитана как 0";
}
// A refuelling whose own correction stands more than a point apart from the
// others' median.
inline std::string standsApart(int refuelling, const std::string& own, const std::string& othersLow,
                               const std::string& othersHigh)
{
    return "\nвнимание: заправка " + std::to_string(refuelling) +
           " не похожа на остальные: для неё одной поправка была бы " + own + ", для остальных — от " + othersLow +
           " до " + othersHigh + ". Проверьте строки " + std::to_string(refuelling) + " и " +
           std::to_string(refuelling + 5) + " файла in.txt";
}
// A 0 beside a value that is not, read from a line of its own: the meter's
// reading (line refuelling + 5) or the reference (line refuelling).
inline std::string meterZero(int refuelling, const std::string& reference)
{
    return "\nвнимание: заправка " + std::to_string(refuelling) + ": показание счётчика 0 при эталоне " + reference +
           ". Проверьте строку " + std::to_string(refuelling + 5) + " файла in.txt";
}
inline std::string referenceZero(int refuelling, const std::string& raw)
{
    return "\nвнимание: заправка " + std::to_string(refuelling) + ": эталон 0 при показании счётчика " + raw +
           ". Проверьте строку " + std::to_string(refuelling) + " файла in.txt";
}
// Refuellings that stand apart alike, "1 и 2", with their own corrections'
// range, the others' and their lines, "1, 2, 6 и 7".
inline std::string standApartAlike(const std::string& refuellings, const std::string& ownLow,
                                   const std::string& ownHigh, const std::string& othersLow,
                                   const std::string& othersHigh, const std::string& lines)
{
    return "\nвнимание: заправки " + refuellings + " отличаются от остальных одинаково: для них поправка была бы от " +
           ownLow + " до " + ownHigh + ", для остальных — от " + othersLow + " до " + othersHigh + ".\nЕсли строки " +
           lines +
           " файла in.txt верны, счётчик ошибается по-разному при разных расходах, и одной поправкой все заправки не "
           "выровнять";
}
inline std::string fewerLines(int count)
{
    return "\nвнимание: в файле in.txt строк меньше десяти (" + std::to_string(count) +
           "), недостающие значения взяты равными 0";
}

// The record's lines of a run that gave its answer in a folder of its own,
// with the test clock (2026-12-17 10:30): the page it kept.
inline const std::string kPageLine = "протокол: protokol-2026-12-17-1030.html\n";

// A run that swept to the end of its range, with these warnings about in.txt
// and this answer; after warnings that ask for in.txt to be mended (all but
// those about refuellings that stand apart alike), the answer says it rests
// on them.
inline std::string sweptToTheEnd(const std::string& answer, const std::string& warnings = "",
                                 bool warningsAskToMend = true)
{
    const bool toMend = !warnings.empty() && warningsAskToMend;
    const std::string afterWarnings = !toMend || answer.empty() ? "" : kAnswerAfterWarnings;
    return kUpToTheSweep + warnings + kSweepFinished + answer + afterWarnings + (answer.empty() ? "" : kPageLine) +
           kPause;
}

// The same after the console input failed: a line before the reading names
// the sweep taken, "от S до E с шагом STEP".
inline std::string sweptToTheEndWarned(const std::string& sweep, const std::string& answer)
{
    return kTwoQuestions + kAskStep + "\nвнимание: ответы прочитаны не полностью, перебор пойдёт " + sweep + "\n" +
           kReadingStarted + kReadingFinished + kSweepFinished + answer + (answer.empty() ? "" : kPageLine) + kPause;
}

// ---------------------------------------------------------------------------
// Refuelling data.

// examples/in.txt, the sample shipped with the program. Each refuelling on its
// own would need 0,87 %; together the zero is at 0,870266..., 0,8703. After
// +0,87 % every dose reads 0,00.
inline const std::string kSampleData =
    "412,50\n389,20\n455,75\n398,10\n420,35\n408,94\n385,84\n451,82\n394,67\n416,72\n";
inline const std::string kSampleDoses = kDoseTableTitle +
                                        "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                        "   1     412,50     408,94       -0,86         0,00\n"
                                        "   2     389,20     385,84       -0,86         0,00\n"
                                        "   3     455,75     451,82       -0,86         0,00\n"
                                        "   4     398,10     394,67       -0,86         0,00\n"
                                        "   5     420,35     416,72       -0,86         0,00\n"
                                        "наибольшая по модулю              0,86         0,00\n"
                                        "в пределах ±0,25 %                 нет           да\n"
                                        "в пределах ±0,5 %                  нет           да\n"
                                        "А: +0,87 % к нынешней — для нулевой средней разности\n"
                                        "ввести в контроллер: поправку +0,87 % к нынешней (А)\n" +
                                        kNotTheSum;

// References 50 40 30 20 10, raw values 49.5 39.6 29.7 19.8 9.9, with the
// decimal comma. Per correction x the mean difference is 0.3 - 1.485 x; each
// refuelling alone needs 1/0.99 - 1 = 1,0101 %.
inline const std::string kFuelData = "50\n40\n30\n20\n10\n49,5\n39,6\n29,7\n19,8\n9,9\n";
// Swept from 0 to 2 by 1: three rows, and the answer after them.
inline const std::string kFuelRowsZeroToTwo = "0,0000\t0,3000\n1,0000\t0,003000\n2,0000\t-0,2939\n";
inline const std::string kFuelDoses = kDoseTableTitle +
                                      "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                      "   1      50,00      49,50       -1,00         0,00\n"
                                      "   2      40,00      39,60       -1,00         0,00\n"
                                      "   3      30,00      29,70       -1,00         0,00\n"
                                      "   4      20,00      19,80       -1,00         0,00\n"
                                      "   5      10,00       9,90       -1,00         0,00\n"
                                      "наибольшая по модулю              1,00         0,00\n"
                                      "в пределах ±0,25 %                 нет           да\n"
                                      "в пределах ±0,5 %                  нет           да\n"
                                      "А: +1,01 % к нынешней — для нулевой средней разности\n"
                                      "ввести в контроллер: поправку +1,01 % к нынешней (А)\n" +
                                      kNotTheSum;
inline const std::string kFuelAnswerZeroToTwo = closestRow("1,0000", "0,003000") + zeroAt("1,0101") + kFuelDoses;

// A 5 L dose read to 0,01 L: one step of the display is 0,20 %, more than
// half of 0,25 %.
inline const std::string kFiveLitresTooSmall =
    "доза 1 (5,00 л): шаг табло 0,01 л — 0,20 %; для ±0,25 % нужна доза от 8 л\n";

// Doses of 5, 10, 20, 50 and 100 L from a sound dispenser: their own
// corrections 2,2 to 2,6 %. The zero follows the large doses and leaves the
// 5 L dose 0,36 % off after A; B, +2,40 %, keeps every dose within 0,20 %.
inline const std::string kHonestDoses = "5,11\n10,25\n20,52\n51,30\n102,60\n5,00\n10,00\n20,01\n50,01\n100,00\n";
inline const std::string kHonestDosesTable = kDoseTableTitle +
                                             "доза     эталон    счётчик   сейчас, %   после А, %   после Б, %\n"
                                             "   1       5,11       5,00       -2,15        +0,36        +0,20\n"
                                             "   2      10,25      10,00       -2,44        +0,07        -0,10\n"
                                             "   3      20,52      20,01       -2,49        +0,02        -0,15\n"
                                             "   4      51,30      50,01       -2,51        -0,01        -0,17\n"
                                             "   5     102,60     100,00       -2,53        -0,03        -0,19\n"
                                             "наибольшая по модулю              2,53         0,36         0,20\n"
                                             "в пределах ±0,25 %                 нет          нет           да\n"
                                             "в пределах ±0,5 %                  нет           да           да\n"
                                             "А: +2,57 % к нынешней — для нулевой средней разности\n"
                                             "Б: +2,40 % к нынешней — для наименьшей погрешности доз\n" +
                                             kFiveLitresTooSmall +
                                             "ввести в контроллер: поправку +2,40 % к нынешней (Б)\n" + kNotTheSum;
inline const std::string kHonestAnswer = closestRow("2,5999", "-0,01010") + zeroAt("2,5727") + kHonestDosesTable;

// All ten values 10: per correction x the mean difference is -x/10, zero at 0.
// Every dose reads right as it is: nothing to enter.
inline const std::string kAllTensData = "10\n10\n10\n10\n10\n10\n10\n10\n10\n10\n";
inline const std::string kAllTensDoses = kDoseTableTitle +
                                         "доза     эталон    счётчик   сейчас, %   после А, %\n"
                                         "   1      10,00      10,00        0,00         0,00\n"
                                         "   2      10,00      10,00        0,00         0,00\n"
                                         "   3      10,00      10,00        0,00         0,00\n"
                                         "   4      10,00      10,00        0,00         0,00\n"
                                         "   5      10,00      10,00        0,00         0,00\n"
                                         "наибольшая по модулю              0,00         0,00\n"
                                         "в пределах ±0,25 %                  да           да\n"
                                         "в пределах ±0,5 %                   да           да\n"
                                         "А: 0,00 % к нынешней — для нулевой средней разности\n"
                                         "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте как есть\n";

// References 5 10 20 40 80, raw values 0: the mean is 31 for every correction.
inline const std::string kConstantMeanData = "5\n10\n20\n40\n80\n0\n0\n0\n0\n0\n";

// Five meters that read exactly: each raw value is its reference. Swept from
// -1 by 0.1, ten single-precision additions leave the correction at 7.45e-8
// instead of 0, where the mean's last digits tell a 64-bit significand in the
// inner steps from a double's 53 bits (docs/arithmetic.md).
inline const std::string kExactMetersData =
    "46334,90\n92228,65\n18258,49\n54365,48\n96909,26\n46334,90\n92228,65\n18258,49\n54365,48\n96909,26\n";

// The same text with CR LF line ends, as Notepad saves it.
inline std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

}  // namespace texts
