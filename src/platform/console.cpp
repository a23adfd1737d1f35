// The status line: a line of its own below the last text, rewritten in place
// with a carriage return, and wiped (carriage return, blanks, carriage
// return) before the next text. Every text that can follow it begins with a
// line end; the wiped line takes the place of that line end, so the screen
// ends up exactly as if the status line had never been there.

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/console_device.h"
#include "text/cp1251_text.h"

namespace {

bool statusLineShown = false;
std::size_t statusLineLength = 0;
// The last text written left its line open: it did not end with a line end.
bool lineOpen = false;

}  // namespace

void showStatusLine(std::string_view utf8Text)
{
    // One byte a character from here on: lengths are columns.
    const std::string cp1251Text = cp1251FromUtf8(utf8Text);
    std::string line(statusLineShown ? "\r" : "\n");
    line += cp1251Text;
    // Blanks over what a longer text before left.
    if (cp1251Text.size() < statusLineLength) line.append(statusLineLength - cp1251Text.size(), ' ');
    // Shown only once its bytes are out: a wipe and a missing line end for a
    // line that never reached the screen would eat into the line above.
    if (!writeToConsole(line)) return;
    statusLineShown = true;
    statusLineLength = std::max(statusLineLength, cp1251Text.size());
}

void writeConsole(std::string_view utf8Text)
{
    // The program's texts become the console's code page here, and only here.
    const std::string converted = cp1251FromUtf8(utf8Text);
    std::string_view cp1251Text = converted;
    if (statusLineShown) {
        std::string wipe(statusLineLength + 2, ' ');
        wipe.front() = '\r';
        wipe.back() = '\r';
        writeToConsole(wipe);
        statusLineShown = false;
        statusLineLength = 0;
        if (cp1251Text.starts_with('\n')) cp1251Text.remove_prefix(1);
    }
    if (!cp1251Text.empty()) lineOpen = !cp1251Text.ends_with('\n');
    writeToConsole(cp1251Text);
}

void writeConsolePath(const SystemPath& path)
{
    writeConsole("");  // a status line is wiped first
    writePathToConsole(path);
    lineOpen = true;
}

void waitForKey()
{
    // The prompt starts a line of its own, not the end of a refusal's text.
    if (lineOpen) writeConsole("\n");
    waitForKeyPress();
    lineOpen = false;
}
