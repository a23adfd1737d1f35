#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "reading/dispenser_file.h"
#include "text/warning.h"

// The warnings about the lines of kolonka.txt, in line order: each a line of
// its own, "\nвнимание: kolonka.txt, строка N: ", what is wrong and what the
// program takes instead. None asks for in.txt to be mended.
Warnings dispenserWarnings(const std::vector<DispenserNotice>& notices);

// The same as the console shows them: the first kMostDispenserWarningsShown,
// then, where there are more, one line that counts the others, so that a
// file of thousands of faulty lines (another file under the name) does not
// fill the console. `total` counts every warning, the counting line not.
constexpr std::size_t kMostDispenserWarningsShown = 10;
struct ShownWarnings {
    Warnings shown;
    std::size_t total = 0;
};
ShownWarnings shownDispenserWarnings(const std::vector<DispenserNotice>& notices);

// The most characters a warning about a line takes, its line end counted,
// with the longest line number, key and value that can fill it in.
constexpr std::size_t kLongestDispenserWarning = 400;
