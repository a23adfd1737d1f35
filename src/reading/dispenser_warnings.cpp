/*
 * Turns the notices that the reading of kolonka.txt left into the Russian warnings the operator
 * sees. A notice goes through warningOf, which writes the line number, and whatIsWrong, which
 * picks the sentence for its kind and fills it with the typed text, a range from rangeOf and the
 * replacement from insteadOf. The sentences are put together from the constant pieces at the top,
 * and static_asserts add up their lengths with the longest fillings, so that a reworded piece that
 * grows too long stops the build. One public function gives a warning for each notice, the other
 * only the first ones and a count of the rest.
 */
#include "reading/dispenser_warnings.h"

#include <iterator>

#include "doses/controller_grid.h"
#include "doses/dose_errors.h"
#include "number_text/number_text.h"
#include "text/program_text.h"
#include "text/shown_text.h"

namespace {

// A warning is these pieces and its fillings joined with nothing added between them, so a piece
// carries its own blanks, commas and half of the quotation marks: the piece before a typed text
// opens «, the one after it closes ». The line feed at the front starts the warning on a new line;
// kMoreWarnings and kFileCut begin with one for the same reason.
constexpr auto kLine = programText(u8"\nвнимание: kolonka.txt, строка ");
constexpr auto kColon = programText(u8": ");
constexpr auto kNoColon = programText(u8"нет двоеточия между ключом и значением («");
constexpr auto kLineSkipped = programText(u8"»), строка пропущена");
constexpr auto kUnknownKey = programText(u8"неизвестный ключ «");
constexpr auto kUnknownKeyEnd = programText(u8"», строка пропущена (ключи: ");
constexpr auto kListEnd = programText(u8")");
constexpr auto kKey = programText(u8"ключ «");
constexpr auto kAlreadyOnLine = programText(u8"» уже был в строке ");
constexpr auto kThisLineSkipped = programText(u8", эта строка пропущена");
constexpr auto kUnknownForm = programText(u8"контроллер «");
constexpr auto kUnknownFormEnd = programText(u8"» неизвестен (бывает ");
constexpr auto kFormsEnd = programText(u8"); установлено и шаг не учтены");
constexpr auto kListComma = programText(u8", ");
constexpr auto kOr = programText(u8" или ");
constexpr auto kValueOpen = programText(u8"«");
constexpr auto kNotANumber = programText(u8"» не число");
constexpr auto kOutOfRange = programText(u8"» вне допустимого: ");
// A count of decimals follows, closed by kStepRangeEnd. kDisplayStepRange has the same words but
// is followed by the largest step itself, so the two cannot stand in for each other.
constexpr auto kStepRange = programText(u8"нужно больше 0 и не больше ");
constexpr auto kStepRangeEnd = programText(u8" знаков после запятой");
constexpr auto kLimitRange = programText(u8"нужно больше 0 и меньше ");
constexpr auto kSkipped = programText(u8", строка пропущена");
constexpr auto kStepTaken = programText(u8", строка пропущена, шаг ");
constexpr auto kLimitsTaken = programText(u8", строка пропущена, пределы ");
constexpr auto kDisplayStepRange = programText(u8"нужно больше 0 и не больше ");
constexpr auto kDisplayStepTaken = programText(u8", строка пропущена, дискретность ");
constexpr auto kLitres = programText(u8" л");
constexpr auto kLimitsAnd = programText(u8" и ");
constexpr auto kPercent = programText(u8" %");
constexpr auto kFormWithout = programText(u8"для контроллера «");
constexpr auto kFormWithoutEnd = programText(u8"» нужна строка «установлено: …» с нынешним значением");
constexpr auto kShownAsPercentOnTop = programText(u8"; поправка показана в процентах к нынешней с шагом ");
constexpr auto kDirectionMarks = programText(u8"убраны невидимые знаки направления текста");
// The settings a controller of the form has.
constexpr auto kNeededFrom = programText(u8"» — нужно от ");
constexpr auto kUpTo = programText(u8" до ");
constexpr auto kNotTaken = programText(u8", не учтено");
constexpr auto kStepOpen = programText(u8"шаг «");
constexpr auto kAbove = programText(u8"» больше ");
constexpr auto kTaken = programText(u8", взят ");
constexpr auto kNotAMultipleOfTheStep = programText(u8"» не кратно шагу ");
constexpr auto kTakenAllTheSame = programText(u8", но учтено");
constexpr auto kTextCut = programText(u8"текст длиннее ");
constexpr auto kTextCutEnd = programText(u8" знаков, взяты первые");
constexpr auto kMoreWarnings = programText(u8"\nвнимание: ещё предупреждений о kolonka.txt: ");
constexpr auto kFirstShown = programText(u8" (показаны первые ");
constexpr auto kFirstShownEnd = programText(u8")");
constexpr auto kFileCut = programText(u8"\nвнимание: kolonka.txt длиннее ");
constexpr auto kFileCutEnd = programText(u8" байт, прочитано только начало");

// Only the pieces named here are checked by this assertion. The pieces of the warnings about set
// values, steps, removed marks and the count of the rest are named in the assertions further down,
// and a new piece has to be added to one of the lists.
static_assert(isLineOfItsOwn(kLine, kColon, kNoColon, kLineSkipped, kUnknownKey, kUnknownKeyEnd, kKey, kAlreadyOnLine,
                             kThisLineSkipped, kUnknownForm, kUnknownFormEnd, kValueOpen, kNotANumber, kOutOfRange,
                             kStepRange, kStepRangeEnd, kLimitRange, kSkipped, kStepTaken, kLimitsTaken,
                             kDisplayStepRange, kDisplayStepTaken, kLitres, kLimitsAnd, kPercent, kFormWithout,
                             kFormWithoutEnd, kShownAsPercentOnTop, kTextCut, kTextCutEnd, kListEnd, kFormsEnd,
                             kListComma, kOr),
              "a warning about a line of kolonka.txt: a line of its own");
static_assert(isLineOfItsOwn(kFileCut, kFileCutEnd), "a kolonka.txt cut short: a line of its own");

// The operator's text is shown up to this many characters.
constexpr std::size_t kShownCharacters = 40;

// The longest texts the program fills in: a line number (one line a byte at
// most), the operator's text as shown, and a number of its own (a default
// step or limit, a count).
constexpr std::size_t kLineNumberDigits = 5;
// The limit is 65536 bytes, so even a file of nothing but line feeds stays at five digits. Raising
// the limit to 100000 or more needs a larger kLineNumberDigits, which the length checks below
// build on.
static_assert(kLargestDispenserFile < 100'000, "a line number of kolonka.txt has at most five digits");
// Two numbers are filled in: five characters for the count of warnings left out and two for the
// count shown. The 1 added to the width matches the line feed at the front, which is a character
// of the text but takes no column.
static_assert(isWarningWithin(kWidestConsoleLine + 1, kLineNumberDigits + 2, kMoreWarnings, kFirstShown,
                              kFirstShownEnd),
              "the warnings not shown: a line that a console of 80 columns shows whole");
static_assert(isWarningWithin(kWidestConsoleLine + 1, kLineNumberDigits, kLine, kColon, kDirectionMarks),
              "direction marks removed: a line that a console of 80 columns shows whole");
// The warnings about a controller's settings keep to a console of 80 columns
// for the kolonka.txt of a dispenser: a line number of two digits, a number
// typed in up to seven characters ("1000,00"), a step or a largest step of
// as many, and the two ends of a form's range ("1" and "100000").
constexpr std::size_t kUsualLineNumberDigits = 2;
constexpr std::size_t kUsualNumberCharacters = 7;
// The two ends together: one character for "1" and six for "100000".
constexpr std::size_t kLongestFormRange = 7;
// The fixed pieces take 62 characters with the line feed, and the fillings 2 + 7 + 7 = 16, which
// makes 78.
static_assert(isWarningWithin(kWidestConsoleLine + 1,
                              kUsualLineNumberDigits + kUsualNumberCharacters + kLongestFormRange, kLine, kColon,
                              kValueOpen, kNeededFrom, kUpTo, kNotTaken),
              "a value set outside its form's range: a line that a console of 80 columns shows whole");
// Three numbers are filled in: the step typed, the largest step of the form and the default taken
// instead, so 2 + 3 * 7 = 23 characters.
static_assert(isWarningWithin(kWidestConsoleLine + 1, kUsualLineNumberDigits + 3 * kUsualNumberCharacters, kLine,
                              kColon, kStepOpen, kAbove, kTaken),
              "a step above its form's largest: a line that a console of 80 columns shows whole");
// Two numbers here, the value typed and the step it does not fit: 2 + 2 * 7 = 16 characters.
static_assert(isWarningWithin(kWidestConsoleLine + 1, kUsualLineNumberDigits + 2 * kUsualNumberCharacters, kLine,
                              kColon, kValueOpen, kNotAMultipleOfTheStep, kTakenAllTheSame),
              "a value set off the step: a line that a console of 80 columns shows whole");

// The length checks count a quoted text by this bound of shownText's result and not by
// kShownCharacters, so changing that constant moves the checks with it.
constexpr std::size_t kLongestQuoted = longestShownText(kShownCharacters);
constexpr std::size_t kLongestOwnNumber = 10;

// The keys of kDispenserKeys, "контроллер, установлено, …", and the forms of
// kControllerForms, "процент, коэффициент или …", as the warnings list them,
// and their lengths in characters.
std::string keysListed()
{
    std::string text;
    for (const DispenserKeyRow& row : kDispenserKeys) {
        // The text is empty only before the first word, so the comma goes between words and not in
        // front of the list.
        if (!text.empty()) text += kListComma.view();
        text += row.word;
    }
    return text;
}

std::string formsListed()
{
    std::string text;
    for (std::size_t i = 0; i < std::size(kControllerForms); ++i) {
        // The last form is joined by "или" instead of a comma: two forms read "a или b", three "a,
        // b или c".
        if (i > 0) text += i + 1 == std::size(kControllerForms) ? kOr.view() : kListComma.view();
        text += kControllerForms[i].word;
    }
    return text;
}

// Has to count what keysListed writes, since the check of the unknown key relies on it at compile
// time. The loop adds a comma after each word and the return takes the last one off: 21 keys have
// 20 commas.
constexpr std::size_t keysListedLength()
{
    std::size_t length = 0;
    for (const DispenserKeyRow& row : kDispenserKeys) length += characterCount(row.word) + kListComma.characters;
    return length - kListComma.characters;
}

constexpr std::size_t formsListedLength()
{
    // Starts with what "или" takes beyond a comma, 5 - 2 = 3 characters, because the loop counts a
    // comma for the last join too. A change to the joining in formsListed has to be made here as
    // well.
    std::size_t length = kOr.characters - kListComma.characters;
    for (const ControllerFormRow& row : kControllerForms) length += characterCount(row.word) + kListComma.characters;
    return length - kListComma.characters;
}

// The list of keys is part of this warning, so a key added to kDispenserKeys lengthens it and may
// stop the build here.
static_assert(isWarningWithin(kLongestDispenserWarning, kLineNumberDigits + kLongestQuoted + keysListedLength(), kLine,
                              kColon, kUnknownKey, kUnknownKeyEnd, kListEnd),
              "an unknown key: within kLongestDispenserWarning");
static_assert(isWarningWithin(kLongestDispenserWarning,
                              kLineNumberDigits + kLongestQuoted + formsListedLength() + kLongestOwnNumber, kLine,
                              kColon, kUnknownForm, kUnknownFormEnd, kFormsEnd, kShownAsPercentOnTop),
              "an unknown form: within kLongestDispenserWarning");
// No key gives this very mix. It joins the longer range text, that of the step, with the
// replacement text of the limit and its two numbers, so one check bounds the warnings of the step,
// the limit and the display step together.
static_assert(isWarningWithin(kLongestDispenserWarning, kLineNumberDigits + kLongestQuoted + 3 * kLongestOwnNumber,
                              kLine, kColon, kValueOpen, kOutOfRange, kStepRange, kStepRangeEnd, kLimitsTaken,
                              kLimitsAnd, kPercent),
              "a value out of its range: within kLongestDispenserWarning");
static_assert(isWarningWithin(kLongestDispenserWarning, kLineNumberDigits + kLongestQuoted + kLongestOwnNumber, kLine,
                              kColon, kFormWithout, kFormWithoutEnd, kShownAsPercentOnTop),
              "a form without its value: within kLongestDispenserWarning");

// Shortens a text for display without adding quotation marks; those are in the pieces around it.
// What the operator typed goes through here before it enters a warning, so that its length stays
// within kLongestQuoted.
std::string quoted(const std::string& utf8) { return shownText(utf8, kShownCharacters); }

// What the program takes instead of a value it could not take.
std::string insteadOf(const DispenserNotice& notice)
{
    // A value set has no replacement and falls to the default branch, which says only that the
    // line was skipped.
    switch (notice.key) {
    case DispenserKey::step:
        // Depends on notice.form: a notice that leaves it unset names the default step of the
        // percent form.
        return std::string(kStepTaken.view()) + dToSettingStrWithComma(defaultStep(notice.form));
    case DispenserKey::displayStep:
        return std::string(kDisplayStepTaken.view()) + dToSettingStrWithComma(kDisplayStepLitres) +
               std::string(kLitres.view());
    // Without a limit of its own the program judges by a pair of limits, hence two numbers where
    // the other settings name one.
    case DispenserKey::limit:
        return std::string(kLimitsTaken.view()) + dToSettingStrWithComma(kTighterLimitPercent) +
               std::string(kLimitsAnd.view()) + dToSettingStrWithComma(kWiderLimitPercent) +
               std::string(kPercent.view());
    default:
        return std::string(kSkipped.view());
    }
}

// Only the step, the limit and the display step have a range text. A value set outside its form
// has the kind setValueOutsideForm, with the ends of the range taken from the form's row. If
// outOfRange is noted for a further key, it needs a case here, or nothing stands after the colon.
std::string rangeOf(const DispenserNotice& notice)
{
    switch (notice.key) {
    case DispenserKey::step:
        // The upper bound named here is the number of decimals. A step too large for its form is
        // another kind, stepAboveLargest.
        return std::string(kStepRange.view()) + std::to_string(kMostStepDecimals) + std::string(kStepRangeEnd.view());
    case DispenserKey::limit:
        return std::string(kLimitRange.view()) + dToSettingStrWithComma(kLimitBelowPercent);
    case DispenserKey::displayStep:
        return std::string(kDisplayStepRange.view()) + dToSettingStrWithComma(kLargestDisplayStep);
    default:
        return {};
    }
}

// Gives the part after "строка N: ". The switch has no default, so a compiler that checks switches
// over enums can point out a kind added without a text.
std::string whatIsWrong(const DispenserNotice& notice)
{
    using Kind = DispenserNotice::Kind;
    switch (notice.kind) {
    case Kind::noColon:
        return std::string(kNoColon.view()) + quoted(notice.value) + std::string(kLineSkipped.view());
    case Kind::unknownKey:
        return std::string(kUnknownKey.view()) + quoted(notice.typedKey) + std::string(kUnknownKeyEnd.view()) +
               keysListed() + std::string(kListEnd.view());
    case Kind::givenTwice:
        return std::string(kKey.view()) + quoted(notice.typedKey) + std::string(kAlreadyOnLine.view()) +
               std::to_string(notice.firstLine) + std::string(kThisLineSkipped.view());
    case Kind::unknownForm:
        // The step named at the end is that of kFallbackForm and not of notice.form, because the
        // correction is then shown in the fallback form.
        return std::string(kUnknownForm.view()) + quoted(notice.value) + std::string(kUnknownFormEnd.view()) +
               formsListed() + std::string(kFormsEnd.view()) + std::string(kShownAsPercentOnTop.view()) +
               dToSettingStrWithComma(defaultStep(kFallbackForm));
    case Kind::notANumber:
        return std::string(kValueOpen.view()) + quoted(notice.value) + std::string(kNotANumber.view()) +
               insteadOf(notice);
    // For "предел: 120" this gives "«120» вне допустимого: нужно больше 0 и меньше 100", then from
    // insteadOf that the line was skipped and which limits hold.
    case Kind::outOfRange:
        return std::string(kValueOpen.view()) + quoted(notice.value) + std::string(kOutOfRange.view()) +
               rangeOf(notice) + insteadOf(notice);
    case Kind::setValueOutsideForm:
        return std::string(kValueOpen.view()) + quoted(notice.value) + std::string(kNeededFrom.view()) +
               dToSettingStrWithComma(formRow(notice.form).lowestSetValue) + std::string(kUpTo.view()) +
               dToSettingStrWithComma(formRow(notice.form).highestSetValue) + std::string(kNotTaken.view());
    // notice.against is already text and goes in as it is, while the default is worked out here
    // from the form. Both have to belong to the same form for the sentence to hold.
    case Kind::stepAboveLargest:
        return std::string(kStepOpen.view()) + quoted(notice.value) + std::string(kAbove.view()) + notice.against +
               std::string(kTaken.view()) + dToSettingStrWithComma(defaultStep(notice.form));
    // Unlike the kinds above, this one replaces nothing: the value stays in use as typed, and the
    // text says so.
    case Kind::setValueOffTheStep:
        return std::string(kValueOpen.view()) + quoted(notice.value) + std::string(kNotAMultipleOfTheStep.view()) +
               notice.against + std::string(kTakenAllTheSame.view());
    // Two forms meet in this sentence: notice.form is the one the file asked for, kFallbackForm
    // the one whose step is shown.
    case Kind::formWithoutSetValue:
        return std::string(kFormWithout.view()) + quoted(std::string(controllerFormName(notice.form))) +
               std::string(kFormWithoutEnd.view()) + std::string(kShownAsPercentOnTop.view()) +
               dToSettingStrWithComma(defaultStep(kFallbackForm));
    case Kind::directionMarks:
        return std::string(kDirectionMarks.view());
    // The limit stands twice, as "текст длиннее 200 знаков, взяты первые 200"; the blank is added
    // here because kTextCutEnd ends without one.
    case Kind::textCut:
        return std::string(kTextCut.view()) + std::to_string(kLongestRecordText) + std::string(kTextCutEnd.view()) +
               " " + std::to_string(kLongestRecordText);
    // warningOf words this kind itself and does not come here with it, so the empty text below is
    // not shown for it.
    case Kind::fileCut:
        break;
    }
    return {};
}

Warning warningOf(const DispenserNotice& notice)
{
    Warning warning{WarningSubject::kolonkaTxt, ""};
    std::string& text = warning.text;
    // This fault belongs to the whole file and not to a line, so it is handled before the line
    // number is written.
    if (notice.kind == DispenserNotice::Kind::fileCut) {
        text += kFileCut.view();
        text += std::to_string(kLargestDispenserFile);
        text += kFileCutEnd.view();
        return warning;
    }
    text += kLine.view();
    text += std::to_string(notice.lineNumber);
    text += kColon.view();
    text += whatIsWrong(notice);
    return warning;
}

}  // namespace

// Gives one warning for each notice, in the order of the notices and without a limit on their
// number.
Warnings dispenserWarnings(const std::vector<DispenserNotice>& notices)
{
    Warnings warnings;
    for (const DispenserNotice& notice : notices) warnings.push_back(warningOf(notice));
    return warnings;
}

// Keeps the order of the notices, so the warnings shown are those noted first. No notices give an
// empty list and a total of 0.
ShownWarnings shownDispenserWarnings(const std::vector<DispenserNotice>& notices)
{
    ShownWarnings warnings;
    // Counts the notices and not the entries of shown, which can be fewer, or one more than
    // kMostDispenserWarningsShown because of the closing line.
    warnings.total = notices.size();
    for (std::size_t i = 0; i < notices.size() && i < kMostDispenserWarningsShown; ++i) {
        warnings.shown.push_back(warningOf(notices[i]));
    }
    // With exactly kMostDispenserWarningsShown notices all are shown and no closing line is added;
    // with three more, it says that three are left. The condition also keeps the unsigned
    // subtraction below from wrapping around.
    if (notices.size() > kMostDispenserWarningsShown) {
        std::string text(kMoreWarnings.view());
        text += std::to_string(notices.size() - kMostDispenserWarningsShown);
        text += kFirstShown.view();
        text += std::to_string(kMostDispenserWarningsShown);
        text += kFirstShownEnd.view();
        warnings.shown.push_back({WarningSubject::kolonkaTxt, text});
    }
    return warnings;
}
