#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doses/controller.h"
#include "platform/record_files.h"
#include "text/program_text.h"

// kolonka.txt, the description of the dispenser that the technician may put
// beside in.txt: how its controller takes the correction, the value set in
// it now, its step, the limit its doses are judged by, and the texts of the
// record (station, dispenser, nozzle, fuel, measure, performer: the keys of
// kind recordText). One
// "ключ: значение" a line, in any encoding a Windows editor saves
// (text_file_encoding.h); the case of letters and the blanks around key and
// value do not matter; blank lines and lines that start with '#' are skipped.
// Every fault of a line is noted, and the line, or the setting, falls back to
// what the program takes without it. The texts of the record lose the
// invisible characters that change the direction of text or hide it
// (isDirectionMark), so that a text cannot show on the page or in Excel
// otherwise than it reads.

// The keys, each one row of kDispenserKeys.
enum class DispenserKey {
    controller,          // "контроллер": one of the forms of kControllerForms
    setValue,            // "установлено": the value set now, in the controller's form
    step,                // "шаг": the controller's step, in its form
    limit,               // "предел": the limit of every dose's error, in percent
    displayStep,         // "дискретность": the step of the dispenser's display, in litres
    station,             // "азс"
    dispenser,           // "трк"
    nozzle,              // "рукав"
    fuel,                // "топливо"
    measure,             // "мерник"
    performer,           // "исполнитель"
    owner,               // "владелец"
    dispenserType,       // "тип трк"
    serialNumber,        // "заводской номер"
    measureCertificate,  // "свидетельство мерника": its number and date of validity
    fuelTemperature,     // "температура топлива"
    airTemperature,      // "температура воздуха"
    procedure,           // "методика"
    sealsRemoved,        // "пломбы сняты"
    sealsSet,            // "пломбы установлены"
    checkedBy,           // "проверил"
};

// What a key gives: a setting the answer takes, or a free text that the
// record of the run keeps: one of the hose and the run, in the journal
// after the time, or one more field of the protocol, in the journal after
// its page.
enum class KeyKind { setting, recordText, protocolText };

struct DispenserKeyRow {
    DispenserKey key;
    std::string_view word;  // in kolonka.txt, lower case, blanks collapsed
    KeyKind kind;
    std::string_view label;  // a text of the record: its name on the page and in the journal
};

inline constexpr DispenserKeyRow kDispenserKeys[] = {
    {DispenserKey::controller, "контроллер", KeyKind::setting, ""},
    {DispenserKey::setValue, "установлено", KeyKind::setting, ""},
    {DispenserKey::step, "шаг", KeyKind::setting, ""},
    {DispenserKey::limit, "предел", KeyKind::setting, ""},
    {DispenserKey::displayStep, "дискретность", KeyKind::setting, ""},
    {DispenserKey::station, "азс", KeyKind::recordText, "АЗС"},
    {DispenserKey::dispenser, "трк", KeyKind::recordText, "ТРК"},
    {DispenserKey::nozzle, "рукав", KeyKind::recordText, "рукав"},
    {DispenserKey::fuel, "топливо", KeyKind::recordText, "топливо"},
    {DispenserKey::measure, "мерник", KeyKind::recordText, "мерник"},
    {DispenserKey::performer, "исполнитель", KeyKind::recordText, "исполнитель"},
    {DispenserKey::owner, "владелец", KeyKind::protocolText, "владелец"},
    {DispenserKey::dispenserType, "тип трк", KeyKind::protocolText, "тип ТРК"},
    {DispenserKey::serialNumber, "заводской номер", KeyKind::protocolText, "заводской номер"},
    {DispenserKey::measureCertificate, "свидетельство мерника", KeyKind::protocolText, "свидетельство мерника"},
    {DispenserKey::fuelTemperature, "температура топлива", KeyKind::protocolText, "температура топлива"},
    {DispenserKey::airTemperature, "температура воздуха", KeyKind::protocolText, "температура воздуха"},
    {DispenserKey::procedure, "методика", KeyKind::protocolText, "методика"},
    {DispenserKey::sealsRemoved, "пломбы сняты", KeyKind::protocolText, "пломбы сняты"},
    {DispenserKey::sealsSet, "пломбы установлены", KeyKind::protocolText, "пломбы установлены"},
    {DispenserKey::checkedBy, "проверил", KeyKind::protocolText, "проверил"},
};
constexpr std::size_t kDispenserKeyCount = std::size(kDispenserKeys);

constexpr bool keysFitTheCodePage()
{
    for (const DispenserKeyRow& row : kDispenserKeys) {
        if (!fitsTheCodePage(row.word) || !fitsTheCodePage(row.label)) return false;
    }
    return true;
}
static_assert(keysFitTheCodePage(), "the keys of kolonka.txt are words the console can show");

constexpr const DispenserKeyRow& keyRow(DispenserKey key)
{
    for (const DispenserKeyRow& row : kDispenserKeys) {
        if (row.key == key) return row;
    }
    return kDispenserKeys[0];
}

// A text of the record keeps at most this many characters.
constexpr std::size_t kLongestRecordText = 200;
// A limit lies above 0 and below this, in percent.
constexpr double kLimitBelowPercent = 100.0;
// The step of a dispenser's display, in litres, where kolonka.txt names
// none: a hundredth of a litre; a step lies above 0 and at most at
// kLargestDisplayStep.
constexpr double kDisplayStepLitres = 0.01;
constexpr double kLargestDisplayStep = 1.0;
// The most of kolonka.txt that is read: a description takes a few hundred
// bytes, and a large file given its name is read no further.
constexpr std::size_t kLargestDispenserFile = 64 * 1024;

// What the answer takes from kolonka.txt.
struct DispenserSettings {
    Controller controller;
    std::optional<double> limit;  // the one limit of every dose, in percent; none: 0,25 and 0,5
    double displayStep = kDisplayStepLitres;
};

// A fault in a line, and what the program did instead.
struct DispenserNotice {
    enum class Kind {
        noColon,              // no "ключ: значение": skipped
        unknownKey,           // `typedKey` is no key: skipped
        givenTwice,           // `key` already given on `firstLine`: skipped
        unknownForm,          // `value` is no form: the percent form without a value set
        notANumber,           // `value` of `key` is no number: skipped
        outOfRange,           // `value` of `key` is out of its range: skipped
        setValueOutsideForm,  // the value set `value` is outside the range of its form `form`: skipped
        stepAboveLargest,     // the step `value` is above `against`, the largest of `form`: its default taken
        setValueOffTheStep,   // the value set `value` is no multiple of the step `against`: taken as typed
        formWithoutSetValue,  // the form `form` without "установлено": the percent form without one
        directionMarks,       // the text of `key` held characters that turn or hide text: removed
        textCut,              // the text of `key` is longer than kLongestRecordText: its start kept
        fileCut,              // the file goes on past kLargestDispenserFile: its start read
    };
    Kind kind = Kind::noColon;
    int lineNumber = 0;  // 1 for the first line
    DispenserKey key = DispenserKey::controller;
    std::string typedKey;  // UTF-8, as typed
    std::string value;     // UTF-8, as typed
    int firstLine = 0;
    ControllerForm form =
        ControllerForm::percent;  // of a value set or a step out of its range, and of a form without its value
    std::string against;          // the number a value was judged against, as the warning names it
};

struct DispenserDescription {
    DispenserSettings settings;
    std::map<DispenserKey, std::string> recordTexts;  // UTF-8, the texts given
    std::vector<DispenserNotice> notices;             // in line order
};

// Whether a character turns the direction of the text after it, or marks
// one without being seen: the embeddings and overrides U+202A to U+202E,
// the isolates U+2066 to U+2069, the marks U+200E, U+200F and U+061C.
constexpr bool isDirectionMark(char32_t character)
{
    return (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069) ||
           character == 0x200E || character == 0x200F || character == 0x061C;
}

// The text of the record that `key` gave; empty where it gave none.
std::string recordText(const DispenserDescription& description, DispenserKey key);

// The description that the bytes of a kolonka.txt give.
DispenserDescription readDispenserText(std::string_view bytes);

// kolonka.txt read from `path`, only a regular file, and without waiting
// (record_files.h): its description when opened; otherwise how the open
// went (data_file_lookup.h tells more of why not).
struct DispenserFile {
    FileOpening opening = FileOpening::failed;
    DispenserDescription description;  // when opened
};
DispenserFile readDispenserFile(const char* path);
