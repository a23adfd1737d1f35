/*
 * Turns the console's CP1251 text into UTF-8 warnings, and a run's time into the texts of its date
 * and clock.
 */
#include "record/run_record.h"

#include <cstdio>

#include "text/cp1251_text.h"

namespace {

constexpr auto kWarning = cp1251(u8"внимание");

}  // namespace

std::vector<std::string> warningItems(std::string_view consoleText)
{
    std::vector<std::string> items;
    std::size_t begin = 0;
    // After a last line without a line feed, begin is size + 1 and the loop ends.
    while (begin <= consoleText.size()) {
        std::size_t end = consoleText.find('\n', begin);
        if (end == std::string_view::npos) end = consoleText.size();
        const std::string_view line = consoleText.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty()) continue;
        const std::string text = utf8FromCp1251(line);
        // Compared before conversion, as kWarning is CP1251 too. Other lines continue the item
        // before them; the first line opens one regardless.
        if (line.starts_with(kWarning.view()) || items.empty()) {
            items.push_back(text);
        } else {
            items.back() += '\n';
            items.back() += text;
        }
    }
    return items;
}

std::string dateText(const LocalTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", time.day, time.month, time.year);
    return text;
}

std::string timeText(const LocalTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}
