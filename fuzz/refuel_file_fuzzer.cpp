// The reading of in.txt on arbitrary bytes. The last byte of an input may ask
// for its first line to be stretched to up to two megabytes, so that lines far
// longer than the fuzzer's input size come up without megabyte inputs.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "reading/reading_warnings.h"
#include "reading/refuel_data.h"
#include "text/program_text.h"

namespace {

// The file the harness reads: the input, or, when its last byte has the top
// bit set, the input without that byte and with the character before the first
// line end repeated 2^(last byte & 31) times (at most 2^21).
std::string fileBytes(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 2 || (data[size - 1] & 0x80) == 0) return bytes;
    bytes.pop_back();
    const std::size_t repeat = std::size_t{1} << ((data[size - 1] & 31) % 22);
    std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos) lineEnd = bytes.size();
    if (lineEnd == 0) return bytes;
    bytes.insert(lineEnd, repeat, bytes[lineEnd - 1]);
    return bytes;
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The warnings carry the operator's lines to the console: one line end
// before each warning (and before those about the file as a whole) and no
// other, no control character that could steer a
// terminal, and each line shown at most 40 characters and "...".
void checkWarnings(const ReadingNotes& notes)
{
    if (notes.lineCount < 0 || notes.lineCount > kValueLineCount) abort();
    int previous = 0;
    for (const LineNotice& line : notes.lines) {
        if (line.lineNumber <= previous || line.lineNumber > notes.lineCount) abort();
        previous = line.lineNumber;
    }
    const std::string text = consoleText(readingWarnings(notes));
    std::size_t lineEnds = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') ++lineEnds;
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) abort();
    }
    // Text after the tenth line is noticed only in a file of ten lines.
    if (notes.textAfterTheTenthLine && notes.lineCount != kValueLineCount) abort();
    // And one where the reading stopped before the file's end.
    const std::size_t closing = (notes.lineCount < kValueLineCount || notes.textAfterTheTenthLine ? 1 : 0) +
                                (notes.stop != ReadingStop::atTheEnd ? 1 : 0);
    const std::size_t expected = notes.lines.size() + closing;
    if (lineEnds != expected) abort();
    // The longest warning: its fixed words, a line number, the line cut to
    // 40 characters and "...", and a value's text.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start + 1);
        if (end == std::string::npos) end = text.size();
        if (characterCount(std::string_view(text).substr(start, end - start)) > kLongestReadingWarning) abort();
        start = end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fileBytes(data, size);

    // In memory: a string never fails to be read.
    std::istringstream in(bytes);
    RefuelTable fromStream;
    ReadingNotes notesFromStream;
    if (!readRefuelValues(in, fromStream, notesFromStream)) abort();
    checkWarnings(notesFromStream);

    // From a real file, as the program reads it: the same ten values.
    const std::string path = fuzzFolder() + "/in.txt";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    RefuelTable fromFile;
    ReadingNotes notesFromFile;
    if (readRefuelFile(fromFile, notesFromFile, path.c_str()) != FileOpening::opened) abort();
    if (consoleText(readingWarnings(notesFromFile)) != consoleText(readingWarnings(notesFromStream))) abort();
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        // NaN never comes out of a text: the reading knows no "nan".
        if (std::isnan(fromFile[i].reference) || std::isnan(fromFile[i].raw)) abort();
        if (!sameBits(fromFile[i].reference, fromStream[i].reference)) abort();
        if (!sameBits(fromFile[i].raw, fromStream[i].raw)) abort();
    }
    return 0;
}
