// The console on Windows.

#include <windows.h>
#include <process.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/data_file_lookup.h"
#include "platform/interruption.h"
#include "text/cp1251_text.h"

namespace {

constexpr UINT kWindows1251 = 1251;

// The console window of standard output, or nothing when the output goes to a
// file or a pipe.
HANDLE consoleOutput()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return nullptr;
    return output;
}

// Set once a closing request has made the console lose a text: nobody reads,
// and every later text would wait as long.
bool consoleGivenUp = false;

// Writes UTF-16 text to a console window. The console shows it whatever its
// code page: 866, 1251 or 65001. A write that a request cancelled (the
// handler's CancelSynchronousIo, meant for out.txt, can meet it) goes on with
// what is left, unless consoleWriteToBeGivenUp says otherwise. Returns
// whether all of it went out.
bool writeWide(HANDLE console, std::wstring_view text)
{
    long long blockedSince = -1;
    while (!text.empty() && !consoleGivenUp) {
        DWORD written = 0;
        const bool done = WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        text.remove_prefix(written);
        if (written > 0) blockedSince = -1;
        if (done) {
            if (written == 0) return false;
            continue;
        }
        if (GetLastError() != ERROR_OPERATION_ABORTED) return false;
        const long long now = steadyMilliseconds();
        if (blockedSince < 0) blockedSince = now;
        consoleGivenUp = consoleWriteToBeGivenUp(blockedSince, now);
    }
    return text.empty();
}

// cmd.exe from the system folder, named in full: the interpreter is not looked
// up through COMSPEC or the search path, which the working folder (where the
// operator's files lie) or the environment could change.
std::wstring commandInterpreterPath()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\cmd.exe";
}

// The interpreter's "pause" done here: the prompt, one key (a key press on
// the console, a byte of redirected input, or its end), and a line end.
void waitWithoutInterpreter(HANDLE input, bool inputIsConsole)
{
    writeToConsole(cp1251FromUtf8(kPausePrompt.view()));
    if (inputIsConsole) {
        INPUT_RECORD record{};
        DWORD read = 0;
        while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            // Shift, Ctrl and Alt alone are not "a key", as for "pause".
            const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
            if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) break;
        }
    } else if (input != nullptr && input != INVALID_HANDLE_VALUE) {
        char byte = 0;
        DWORD read = 0;
        ReadFile(input, &byte, 1, &read, nullptr);
    }
    writeToConsole("\n");
}

}  // namespace

void selectRussianLocale() { std::setlocale(LC_ALL, "Russian"); }

bool writeToConsole(std::string_view cp1251Text)
{
    if (const HANDLE console = consoleOutput()) {
        const int length = static_cast<int>(cp1251Text.size());
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        const int converted = MultiByteToWideChar(kWindows1251, 0, cp1251Text.data(), length, wide.data(), length);
        wide.resize(static_cast<std::size_t>(converted > 0 ? converted : 0));
        // Anything still in the C library's buffer goes first, in order.
        std::fflush(stdout);
        return writeWide(console, wide);
    }
    // Redirected: the Windows-1251 bytes themselves, line ends in text mode.
    // Only a closing request may cancel these, once telling the outcome has
    // taken a second: nobody reads then.
    const bool written = std::fwrite(cp1251Text.data(), 1, cp1251Text.size(), stdout) == cp1251Text.size();
    return std::fflush(stdout) == 0 && written;
}

void writePathToConsole(const SystemPath& path)
{
    if (const HANDLE console = consoleOutput()) {
        std::fflush(stdout);
        writeWide(console, path);
        return;
    }
    // Redirected: Windows-1251, a character the code page lacks as '?'.
    const int length = static_cast<int>(path.size());
    // No "best fit": a letter the code page lacks is not shown as a look-alike.
    constexpr DWORD kFlags = WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(kWindows1251, kFlags, path.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(kWindows1251, kFlags, path.data(), length, text.data(), size, nullptr, nullptr);
    writeToConsole(text);
}

long long steadyMilliseconds() { return static_cast<long long>(GetTickCount64()); }

bool consoleIsInteractive() { return consoleOutput() != nullptr; }

void waitForKeyPress()
{
    std::fflush(stdout);
    // Keys typed ahead on the console (an extra Enter during the sweep) would
    // end the wait at once, and a window opened by a double click would close
    // before the operator read the last lines. Redirected input is left as it is.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool inputIsConsole = input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
    if (inputIsConsole) FlushConsoleInputBuffer(input);
    // The interpreter's "pause" shows its own prompt, in the system's
    // language, and returns after a key; at closed or exhausted input it
    // returns at once.
    const std::wstring interpreter = commandInterpreterPath();
    if (!interpreter.empty() && _wspawnl(_P_WAIT, interpreter.c_str(), L"cmd.exe", L"/c", L"pause", nullptr) != -1)
        return;
    // No interpreter could be started (a system that limits the programs a
    // process may start, a lack of memory): the same wait without it, so
    // that the window does not close on the last lines unread.
    waitWithoutInterpreter(input, inputIsConsole);
}
