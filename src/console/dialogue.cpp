#include "console/dialogue.h"

#include <iostream>
#include <locale>
#include <string>
#include <string_view>

#include "number_text/number_text.h"

namespace {

constexpr auto kBannerBorder = programText(u8"+++++++ +++++++ +++++++ +++++++\n");
constexpr auto kBannerDeveloper = programText(u8"+  разработчик: Quenbrik Lab. +\n");
// The site sits left-aligned in a field of 21 characters.
constexpr auto kBannerSite = programText(u8"+  сайт: quenbrik.example     +\n");
constexpr auto kBannerEnd = programText(u8"+++++++ +++++++ +++++++ +++++++\n\n");
constexpr auto kEnterData = programText(u8"введите необходимые данные \n");
constexpr auto kAskStart = programText(u8"ЦЕЛОЕ число с котороого начать перебор: ");
constexpr auto kAskEnd = programText(u8"ЦЕЛОЕ число, до которого продолжать перебор: ");
constexpr auto kStartNotBelowEnd = programText(u8"начальное число не может быть больше либо равным конечному");
constexpr auto kAskStep = programText(u8"шаг перебора (разделитель дробной части - ТОЧКА а не запятая!): ");
constexpr auto kStepNotPositive = programText(u8"шаг перебора не может быть меньше либо равным нулю");

// The answers as the program took them, when that may not be as typed.
constexpr auto kAnswersNotFullyRead = programText(u8"\nвнимание: ответы прочитаны не полностью, перебор пойдёт от ");
constexpr auto kAnswersUpTo = programText(u8" до ");
constexpr auto kAnswersByStep = programText(u8" с шагом ");
constexpr auto kAnswersRefusedStart = programText(u8"\nвнимание: ответы прочитаны не полностью: начало перебора ");
constexpr auto kAnswersRefusedEnd = programText(u8", конец ");
constexpr auto kAnswersRefusedStep = programText(u8", шаг ");
static_assert(isLineOfItsOwn(kAnswersNotFullyRead, kAnswersUpTo, kAnswersByStep) &&
                  isLineOfItsOwn(kAnswersRefusedStart, kAnswersRefusedEnd, kAnswersRefusedStep),
              "the answers warnings are lines of their own");

// Reads one answer by the console's reading rules. Returns whether it was
// read whole: false when the input failed, and when the number is followed
// directly by something that cannot continue it ("1,5", "3.7", "0.5%"),
// which is left for the next question. Blanks and line ends after a number
// end it cleanly.
template <typename Number>
bool readAnswer(Number& value)
{
    std::cin >> value;
    if (std::cin.fail()) return false;
    // The character after the number is already buffered: it ended the number.
    const int next = std::cin.peek();
    return next == std::char_traits<char>::eof() || std::isspace(static_cast<char>(next), std::locale::classic());
}

// Before a refusal: what was read, when it may not be what was typed.
void warnRefusedAnswers(const SweepParameters& parameters, bool stepRead)
{
    std::string text(kAnswersRefusedStart.view());
    text += std::to_string(parameters.start);
    text += kAnswersRefusedEnd.view();
    text += std::to_string(parameters.end);
    if (stepRead) {
        text += kAnswersRefusedStep.view();
        text += fToValueAsReadStrWithComma(parameters.step);
    }
    text += '\n';
    writeConsole(text);
}

// Before the reading: which sweep the run takes, when it may not be the one
// typed.
Warning sweepTakenWarning(const SweepParameters& parameters)
{
    std::string text(kAnswersNotFullyRead.view());
    text += std::to_string(parameters.start);
    text += kAnswersUpTo.view();
    text += std::to_string(parameters.end);
    text += kAnswersByStep.view();
    text += fToValueAsReadStrWithComma(parameters.step);
    text += '\n';
    return {WarningSubject::answers, text};
}

}  // namespace

void sayBanner()
{
    say(kBannerBorder);
    say(kBannerDeveloper);
    say(kBannerSite);
    say(kBannerEnd);
    say(kEnterData);
}

SweepQuestions askTheSweep()
{
    // Each question reads its answer, whatever the answers before it gave.
    SweepQuestions asked;
    SweepParameters& parameters = asked.parameters;
    say(kAskStart);
    parameters.start = 0;
    const bool startWhole = readAnswer(parameters.start);

    say(kAskEnd);
    parameters.end = 0;
    const bool endWhole = readAnswer(parameters.end);
    if (!(parameters.start < parameters.end)) {
        if (!(startWhole && endWhole)) warnRefusedAnswers(parameters, false);
        say(kStartNotBelowEnd);
        return asked;
    }

    say(kAskStep);
    parameters.step = 1.0f;
    const bool stepWhole = readAnswer(parameters.step);
    const bool answersWhole = startWhole && endWhole && stepWhole;
    if (!(parameters.step > 0)) {
        if (!answersWhole) warnRefusedAnswers(parameters, true);
        say(kStepNotPositive);
        return asked;
    }

    asked.accepted = true;
    if (!answersWhole) asked.warnings.push_back(sweepTakenWarning(parameters));
    writeConsole(consoleText(asked.warnings));
    return asked;
}
