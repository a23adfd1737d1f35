#include "reading/dispenser_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>
#include <utility>

#include "doses/controller_grid.h"
#include "exact/exact_number.h"
#include "number_text/number_text.h"
#include "text/folded_text.h"
#include "text/text_file_encoding.h"
#include "text/utf8_sequence.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The first `count` characters of UTF-8 text; whether it had more.
bool cutToCharacters(std::string& text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size() && characters < count; ++characters) {
        at += utf8SequenceAt(text, at).length;
    }
    if (at >= text.size()) return false;
    text.resize(at);
    return true;
}

// UTF-8 text without its direction marks; whether it had any.
bool removeDirectionMarks(std::string& text)
{
    std::string kept;
    bool removed = false;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(text, at);
        if (isDirectionMark(sequence.codePoint) && sequence.valid) {
            removed = true;
        } else {
            kept.append(text, at, sequence.length);
        }
        at += sequence.length;
    }
    if (removed) text = std::move(kept);
    return removed;
}

// A number as a technician types it: a sign, digits with a decimal comma or
// point, an exponent; nothing else but, where `percentSign` allows it, a
// '%' at the end. Read as a double, rounded to nearest; none when it is not
// such a number or not finite.
std::optional<double> numberOf(std::string_view text, bool percentSign)
{
    if (percentSign && !text.empty() && text.back() == '%') text = trimmed(text.substr(0, text.size() - 1));
    std::string plain(text);
    // std::from_chars takes no '+'.
    if (!plain.empty() && plain.front() == '+') {
        plain.erase(0, 1);
        if (!plain.empty() && plain.front() == '-') return std::nullopt;
    }
    std::replace(plain.begin(), plain.end(), ',', '.');
    // A digit or the point must come first: std::from_chars would also read
    // "inf" and "nan".
    const std::size_t first = !plain.empty() && plain.front() == '-' ? 1 : 0;
    if (first >= plain.size() || !(isDigit(plain[first]) || plain[first] == '.')) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The exact value of a number of kolonka.txt that numberOf read as
// `value`: its text's, as the answer computes on it (a '%' after it is its
// unit), or the double's where the text has none.
ExactNumber exactOfTyped(std::string_view text, double value)
{
    while (!text.empty() && (text.back() == '%' || isBlank(text.back()))) text.remove_suffix(1);
    const std::optional<ExactNumber> exact = exactNumberFromText(text);
    return exact ? *exact : ExactNumber(value);
}

// A step of the grid as the exact decimal it stands for.
ExactNumber exactOfStep(GridStep step)
{
    ExactNumber exact(step.units);
    for (int i = 0; i < step.decimals; ++i) exact /= 10;
    return exact;
}

// The largest step of the form, exactly (its decimal, not the double
// nearest it); none where it is a share of a value set that is not there.
std::optional<ExactNumber> largestStepOf(const ControllerFormRow& form, const std::optional<ExactNumber>& set)
{
    const std::optional<ExactNumber> largest = exactNumberFromText(dToSettingStrWithComma(form.largestStep));
    if (!form.largestStepPerSetValue) return largest;
    if (!set || !largest) return std::nullopt;
    return ExactNumber(*largest * *set);
}

struct KeyLine {
    int lineNumber = 0;
    std::string value;  // trimmed, as typed
};

DispenserNotice notice(DispenserNotice::Kind kind, DispenserKey key, const KeyLine& line)
{
    DispenserNotice found;
    found.kind = kind;
    found.lineNumber = line.lineNumber;
    found.key = key;
    found.typedKey = std::string(keyRow(key).word);
    found.value = line.value;
    return found;
}

}  // namespace

DispenserDescription readDispenserText(std::string_view bytes)
{
    DispenserDescription description;
    std::vector<DispenserNotice>& notices = description.notices;
    // The line that gave each key, in the order of kDispenserKeys.
    std::array<std::optional<KeyLine>, kDispenserKeyCount> given;
    auto givenFor = [&given](DispenserKey key) -> std::optional<KeyLine>& {
        std::size_t index = 0;
        while (index + 1 < kDispenserKeyCount && kDispenserKeys[index].key != key) ++index;
        return given[index];
    };

    const std::string text = utf8FromTextFile(bytes);
    int lineNumber = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = trimmed(std::string_view(text).substr(begin, end - begin));
        begin = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            DispenserNotice found;
            found.kind = DispenserNotice::Kind::noColon;
            found.lineNumber = lineNumber;
            found.value = std::string(line);
            notices.push_back(found);
            continue;
        }
        const std::string_view typedKey = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        const std::string foldedKey = foldedText(typedKey);
        const auto row = std::find_if(std::begin(kDispenserKeys), std::end(kDispenserKeys),
                                      [&](const DispenserKeyRow& key) { return key.word == foldedKey; });
        if (row == std::end(kDispenserKeys)) {
            DispenserNotice found;
            found.kind = DispenserNotice::Kind::unknownKey;
            found.lineNumber = lineNumber;
            found.typedKey = std::string(typedKey);
            found.value = std::string(value);
            notices.push_back(found);
            continue;
        }
        const auto index = static_cast<std::size_t>(row - std::begin(kDispenserKeys));
        const DispenserKey key = row->key;
        // A key left without a value is a blank of a form to fill: not given.
        if (value.empty()) continue;
        if (given[index]) {
            DispenserNotice found = notice(DispenserNotice::Kind::givenTwice, key, {lineNumber, std::string(value)});
            found.firstLine = given[index]->lineNumber;
            notices.push_back(found);
            continue;
        }
        given[index] = KeyLine{lineNumber, std::string(value)};
    }

    // The form first: the value set and the step are in it.
    Controller& controller = description.settings.controller;
    bool formFellBack = false;
    const std::optional<KeyLine>& formLine = givenFor(DispenserKey::controller);
    if (formLine) {
        if (const std::optional<ControllerForm> form = formNamed(foldedText(formLine->value))) {
            controller.form = *form;
        } else {
            notices.push_back(notice(DispenserNotice::Kind::unknownForm, DispenserKey::controller, *formLine));
            formFellBack = true;
        }
    }
    const ControllerFormRow& form = formRow(controller.form);
    // A '%' after the number is the unit of a form in percent.
    const bool percent = trimmed(form.unit) == "%";

    // A value set in a form that fell back is in a form unknown: not taken.
    std::optional<ExactNumber> exactSet;
    if (const std::optional<KeyLine>& line = givenFor(DispenserKey::setValue); line && !formFellBack) {
        const std::optional<double> value = numberOf(line->value, percent);
        if (value) exactSet = exactOfTyped(line->value, *value);
        if (!value) {
            notices.push_back(notice(DispenserNotice::Kind::notANumber, DispenserKey::setValue, *line));
        } else if (*exactSet < ExactNumber(form.lowestSetValue) || *exactSet > ExactNumber(form.highestSetValue)) {
            DispenserNotice found = notice(DispenserNotice::Kind::setValueOutsideForm, DispenserKey::setValue, *line);
            found.form = controller.form;
            notices.push_back(found);
            exactSet.reset();
        } else {
            controller.setValue = *value;
            controller.setValueText = line->value;
            // The '%' after the number belongs to the unit the program writes.
            if (percent && controller.setValueText.back() == '%') {
                controller.setValueText = std::string(
                    trimmed(std::string_view(controller.setValueText).substr(0, controller.setValueText.size() - 1)));
            }
        }
    }
    if (!controller.setValue && form.needsSetValue) {
        DispenserNotice found = notice(DispenserNotice::Kind::formWithoutSetValue, DispenserKey::controller, *formLine);
        found.form = controller.form;
        notices.push_back(found);
        controller.form = kFallbackForm;
        formFellBack = true;
    }

    controller.step = defaultStep(controller.form);
    if (const std::optional<KeyLine>& line = givenFor(DispenserKey::step); line && !formFellBack) {
        const std::optional<double> value = numberOf(line->value, percent);
        const std::optional<GridStep> step = value ? gridStepOf(*value) : std::nullopt;
        // Judged against the value set as it stands after its own line.
        const std::optional<ExactNumber> largest = largestStepOf(formRow(controller.form), exactSet);
        if (!step) {
            DispenserNotice found =
                notice(value ? DispenserNotice::Kind::outOfRange : DispenserNotice::Kind::notANumber,
                       DispenserKey::step, *line);
            found.form = controller.form;  // whose step is taken instead
            notices.push_back(found);
        } else if (largest && exactOfStep(*step) > *largest) {
            DispenserNotice found = notice(DispenserNotice::Kind::stepAboveLargest, DispenserKey::step, *line);
            found.form = controller.form;
            found.against = plainDecimalText(*largest, 0);
            notices.push_back(found);
        } else {
            controller.step = *value;
        }
    }
    // A value set off the step may be the slip of a digit, or a controller
    // whose step kolonka.txt does not say: it is taken, and said.
    if (const std::optional<KeyLine>& line = givenFor(DispenserKey::setValue); line && exactSet) {
        const ExactNumber step = exactOfStep(*gridStepOf(controller.step));
        if (!isInteger(ExactNumber(*exactSet / step))) {
            DispenserNotice found = notice(DispenserNotice::Kind::setValueOffTheStep, DispenserKey::setValue, *line);
            found.against = dToSettingStrWithComma(controller.step);
            notices.push_back(found);
        }
    }

    if (const std::optional<KeyLine>& line = givenFor(DispenserKey::limit)) {
        const std::optional<double> value = numberOf(line->value, true);
        if (!value) {
            notices.push_back(notice(DispenserNotice::Kind::notANumber, DispenserKey::limit, *line));
        } else if (!(*value > 0.0 && *value < kLimitBelowPercent)) {
            notices.push_back(notice(DispenserNotice::Kind::outOfRange, DispenserKey::limit, *line));
        } else {
            description.settings.limit = *value;
        }
    }

    for (std::size_t index = 0; index < kDispenserKeyCount; ++index) {
        const DispenserKeyRow& row = kDispenserKeys[index];
        const std::optional<KeyLine>& line = given[index];
        if (row.kind == KeyKind::setting || !line) continue;
        std::string recordText = line->value;
        if (removeDirectionMarks(recordText)) {
            notices.push_back(notice(DispenserNotice::Kind::directionMarks, row.key, *line));
            recordText = std::string(trimmed(recordText));
            // Marks alone are a text not given: the record leaves its blank.
            if (recordText.empty()) continue;
        }
        if (cutToCharacters(recordText, kLongestRecordText)) {
            notices.push_back(notice(DispenserNotice::Kind::textCut, row.key, *line));
        }
        description.recordTexts[row.key] = std::move(recordText);
    }

    if (const std::optional<KeyLine>& line = givenFor(DispenserKey::displayStep)) {
        const std::optional<double> value = numberOf(line->value, false);
        if (!value) {
            notices.push_back(notice(DispenserNotice::Kind::notANumber, DispenserKey::displayStep, *line));
        } else if (!(*value > 0.0 && *value <= kLargestDisplayStep)) {
            notices.push_back(notice(DispenserNotice::Kind::outOfRange, DispenserKey::displayStep, *line));
        } else {
            description.settings.displayStep = *value;
        }
    }

    std::stable_sort(notices.begin(), notices.end(),
                     [](const DispenserNotice& a, const DispenserNotice& b) { return a.lineNumber < b.lineNumber; });
    return description;
}

std::string recordText(const DispenserDescription& description, DispenserKey key)
{
    const auto text = description.recordTexts.find(key);
    return text == description.recordTexts.end() ? std::string() : text->second;
}

DispenserFile readDispenserFile(const char* path)
{
    const FileStart start = readRegularFileStart(path, kLargestDispenserFile);
    DispenserFile file;
    file.opening = start.opening;
    if (start.opening != FileOpening::opened) return file;
    file.description = readDispenserText(start.bytes);
    if (start.goesOn) {
        DispenserNotice found;
        found.kind = DispenserNotice::Kind::fileCut;
        file.description.notices.push_back(found);
    }
    return file;
}
