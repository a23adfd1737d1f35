// kolonka.txt on any bytes: the description it gives stays within the
// ranges the answer relies on (a step the grid takes, a limit between 0 and
// 100, a value set within its form's range), each text of the record is UTF-8 of
// at most kLongestRecordText characters and no direction mark, and each warning is a line of its
// own of UTF-8 that Windows-1251 can show, without control characters (tabs
// allowed, as in the warnings about in.txt), within kLongestDispenserWarning
// characters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doses/controller_grid.h"
#include "reading/dispenser_file.h"
#include "reading/dispenser_warnings.h"
#include "text/cp1251_text.h"
#include "text/program_text.h"
#include "text/utf8_sequence.h"

namespace {

void checkWarnings(const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        if (text[begin] != '\n') abort();
        std::size_t end = text.find('\n', begin + 1);
        if (end == std::string::npos) end = text.size();
        // Its line end counted.
        if (characterCount(std::string_view(text).substr(begin, end - begin)) > kLongestDispenserWarning) abort();
        for (std::size_t at = begin + 1; at < end;) {
            const Utf8Sequence sequence = utf8SequenceAt(text, at);
            const char32_t c = sequence.codePoint;
            if (!sequence.valid || (c < 0x20 && c != '\t') || c == 0x7F || cp1251Byte(c) == 0) abort();
            at += sequence.length;
        }
        begin = end;
    }
}

void checkRecordText(const std::string& text)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const Utf8Sequence sequence = utf8SequenceAt(text, at);
        if (!sequence.valid || isDirectionMark(sequence.codePoint)) abort();
        at += sequence.length;
    }
    if (characters == 0 || characters > kLongestRecordText) abort();
    if (text.find('\n') != std::string::npos) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DispenserDescription description =
        readDispenserText(std::string_view(reinterpret_cast<const char*>(data), size));
    const DispenserSettings& settings = description.settings;
    const Controller& controller = settings.controller;
    if (!gridStepOf(controller.step)) abort();
    if (settings.limit && !(*settings.limit > 0.0 && *settings.limit < kLimitBelowPercent)) abort();
    if (formRow(controller.form).needsSetValue && !controller.setValue) abort();
    if (controller.setValue) {
        const ControllerFormRow& form = formRow(controller.form);
        if (!(*controller.setValue >= form.lowestSetValue && *controller.setValue <= form.highestSetValue)) abort();
        if (controller.setValueText.empty()) abort();
    }
    for (const auto& [key, text] : description.recordTexts) checkRecordText(text);
    int lastLine = 0;
    for (const DispenserNotice& notice : description.notices) {
        if (notice.kind != DispenserNotice::Kind::fileCut && notice.lineNumber < lastLine) abort();
        lastLine = notice.lineNumber;
    }
    checkWarnings(consoleText(dispenserWarnings(description.notices)));
    return 0;
}
