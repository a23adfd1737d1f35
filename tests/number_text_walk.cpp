// Walks the 32-bit float bit patterns and checks the number text of each one
// against a reference built from the C library's printf, on two threads.
//
//   number_text_walk            every one of the 2^32 patterns
//   number_text_walk STRIDE     patterns 0, STRIDE, 2 STRIDE, ... (the tests' subset)
//
// The reference (number_text_reference.h) takes the 19 significant digits and
// the point position of the value from printf and cuts them by the table's
// rule. Every text must also fit its buffer.
//
// The number text lives in one shared area, so the formatter itself runs under
// a lock, a block of patterns at a time; the two threads build and compare the
// references, the costly part, side by side.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "number_text/number_text.h"
#include "number_text_reference.h"

namespace {

constexpr std::uint64_t kPatternCount = std::uint64_t{1} << 32;
constexpr std::uint64_t kBlockSize = 4096;
constexpr int kMismatchesShown = 20;

float fromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Walk {
    std::uint64_t stride = 1;
    std::uint64_t patterns = 0;  // how many patterns the stride gives
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex formatter;
    std::mutex report;
};

void reportMismatch(Walk& walk, std::uint32_t bits, const char* text, const std::string& expected)
{
    if (walk.mismatches.fetch_add(1) >= kMismatchesShown) return;
    std::lock_guard<std::mutex> lock(walk.report);
    std::printf("MISMATCH 0x%08" PRIx32 " (%.9g): \"%s\", expected \"%s\"\n", bits, static_cast<double>(fromBits(bits)),
                text, expected.c_str());
}

void walkBlocks(Walk& walk)
{
    std::vector<char> texts(kBlockSize * (kMaxNumberTextLength + 2));
    for (;;) {
        const std::uint64_t first = walk.nextBlock.fetch_add(1) * kBlockSize;
        if (first >= walk.patterns) return;
        const std::uint64_t count = std::min(kBlockSize, walk.patterns - first);

        {
            std::lock_guard<std::mutex> lock(walk.formatter);
            for (std::uint64_t i = 0; i < count; ++i) {
                const auto bits = static_cast<std::uint32_t>((first + i) * walk.stride);
                const char* text = fToStrWithComma(fromBits(bits));
                // One byte more than the longest text: a longer one shows up cut
                // short and fails the comparison below as well as this check.
                char* copy = &texts[static_cast<std::size_t>(i) * (kMaxNumberTextLength + 2)];
                std::strncpy(copy, text, kMaxNumberTextLength + 1);
                copy[kMaxNumberTextLength + 1] = '\0';
            }
        }

        for (std::uint64_t i = 0; i < count; ++i) {
            const auto bits = static_cast<std::uint32_t>((first + i) * walk.stride);
            const char* text = &texts[static_cast<std::size_t>(i) * (kMaxNumberTextLength + 2)];
            const std::string expected = referenceNumberText(fromBits(bits));
            if (std::strlen(text) > kMaxNumberTextLength || expected != text)
                reportMismatch(walk, bits, text, expected);
        }
        walk.checked += count;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Walk walk;
    if (argc > 1) walk.stride = std::strtoull(argv[1], nullptr, 10);
    if (walk.stride == 0 || walk.stride >= kPatternCount) {
        std::fprintf(stderr, "usage: %s [STRIDE], STRIDE from 1 to 2^32 - 1\n", argv[0]);
        return 2;
    }
    walk.patterns = (kPatternCount + walk.stride - 1) / walk.stride;

    const auto started = std::chrono::steady_clock::now();
    std::thread second(walkBlocks, std::ref(walk));
    walkBlocks(walk);
    second.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("number text walk: stride %" PRIu64 ", %" PRIu64 " patterns checked, %" PRIu64
                " mismatches, %.1f s on 2 threads",
                walk.stride, walk.checked.load(), walk.mismatches.load(), seconds);
    if (walk.stride > 1) {
        std::printf("; the full walk of 2^32 patterns at this rate: about %.0f min",
                    seconds * static_cast<double>(kPatternCount) / static_cast<double>(walk.checked.load()) / 60);
    }
    std::printf("\n");
    return walk.checked.load() == walk.patterns && walk.mismatches.load() == 0 ? 0 : 1;
}
