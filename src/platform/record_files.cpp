/*
 * Builds and recognises the record's file names purely as text, without touching the disk.
 * Temporary names are joined by one function and checked by another, which peels the same parts
 * off the front in the same order, so the two must change together.
 */
#include "platform/record_files.h"

#include <string>

// What both systems share: the names. The rest is in record_files_posix.cpp
// and record_files_windows.cpp.

namespace {

constexpr std::string_view kTemporaryExtension = ".tmp";

bool isSeparator(char c)
{
#ifdef _WIN32
    // The colon ends a drive part: "C:a.csv" has the folder "C:".
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

// Takes a run of decimal digits off the front of `text`; false when there
// is none.
bool takeDigits(std::string_view& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    text.remove_prefix(digits);
    return digits > 0;
}

bool takePrefix(std::string_view& text, std::string_view prefix)
{
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::string nameInSeries(const NameSeries& series, int number)
{
    if (number == 1 && series.firstUnnumbered) return series.stem + series.extension;
    return series.stem + "-" + std::to_string(number) + series.extension;
}

std::string_view folderOfName(std::string_view name)
{
    // Stops just after the last separator, or at 0 when there is none.
    std::size_t end = name.size();
    while (end > 0 && !isSeparator(name[end - 1])) --end;
    return name.substr(0, end);
}

std::string temporaryName(std::string_view folder, std::string_view temporaryPrefix, unsigned long processId,
                          int attempt)
{
    std::string name(folder);
    name += temporaryPrefix;
    name += '-';
    name += std::to_string(processId);
    // Without this dash, process 1 with attempt 23 and process 12 with attempt 3 would share a
    // name.
    name += '-';
    name += std::to_string(attempt);
    name += kTemporaryExtension;
    return name;
}

bool isTemporaryName(std::string_view name, std::string_view temporaryPrefix)
{
    // With prefix "p", "p-12-0.tmp" shrinks to "-12-0.tmp", "12-0.tmp", "-0.tmp", "0.tmp" and
    // ".tmp"; the exact comparison at the end refuses "p-12-0.tmp.bak".
    return takePrefix(name, temporaryPrefix) && takePrefix(name, "-") && takeDigits(name) && takePrefix(name, "-") &&
           takeDigits(name) && name == kTemporaryExtension;
}
