#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "transcript_check.h"

// The field of zhurnal.csv's last line under the column `name`, found by the
// journal's header (its byte order mark passed over); fields split at ';',
// which none of the tests' fields holds. None without a header and a line
// or without the column.
inline std::optional<std::string> lastJournalField(const std::string& journal, const std::string& name)
{
    auto fields = [](const std::string& line) {
        std::vector<std::string> split(1);
        for (const char c : line) {
            if (c == ';') {
                split.emplace_back();
            } else if (c != '\r') {
                split.back() += c;
            }
        }
        return split;
    };
    const std::vector<std::string> lines = transcript::linesOf(journal);
    if (lines.size() < 3) return std::nullopt;
    const std::vector<std::string> header = fields(lines.front());
    const std::vector<std::string> last = fields(lines[lines.size() - 2]);
    for (std::size_t i = 0; i < header.size() && i < last.size(); ++i) {
        if (header[i] == name || header[i] == "\xEF\xBB\xBF" + name) return last[i];
    }
    return std::nullopt;
}
