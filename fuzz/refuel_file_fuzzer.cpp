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

#include "fuzz_folder.h"
#include "refuel_data.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fileBytes(data, size);

    // In memory: a string never fails to be read.
    std::istringstream in(bytes);
    RefuelTable fromStream;
    if (!readRefuelValues(in, fromStream)) abort();

    // From a real file, as the program reads it: the same ten values.
    const std::string path = fuzzFolder() + "/in.txt";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    RefuelTable fromFile;
    if (!readRefuelFile(fromFile, path.c_str())) abort();
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        // NaN never comes out of a text: the reading knows no "nan".
        if (std::isnan(fromFile[i].reference) || std::isnan(fromFile[i].raw)) abort();
        if (!sameBits(fromFile[i].reference, fromStream[i].reference)) abort();
        if (!sameBits(fromFile[i].raw, fromStream[i].raw)) abort();
    }
    return 0;
}
