// The console on Linux and other POSIX systems.

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/data_file_lookup.h"
#include "platform/interruption.h"
#include "text/cp1251_text.h"

namespace {

// The character set the terminal expects, from the locale the environment
// names (LC_ALL, then LC_CTYPE, then LANG). The name's own codeset counts even
// when that locale is not installed, so LC_ALL=ru_RU.CP1251 gives Windows-1251
// on any machine. A locale that names nothing beyond ASCII gets UTF-8.
std::string consoleCharset()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }

    if (locale_t installed = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr)) {
        std::string codeset = nl_langinfo_l(CODESET, installed);
        freelocale(installed);
        if (codeset != "ANSI_X3.4-1968" && codeset != "ASCII") return codeset;
    }

    // language_TERRITORY.codeset@modifier
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) {
        std::string codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
        if (!codeset.empty()) return codeset;
    }
    return "UTF-8";
}

bool isWindows1251(std::string charset)
{
    for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return charset == "CP1251" || charset == "WINDOWS-1251";
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// How the Windows-1251 texts reach the terminal.
struct ConsoleConversion {
    bool asIs = false;                 // the terminal takes Windows-1251
    iconv_t converter = kNoConverter;  // otherwise the C library's converter, when it has one
};

const ConsoleConversion& consoleConversion()
{
    static const ConsoleConversion conversion = [] {
        ConsoleConversion chosen;
        const std::string charset = consoleCharset();
        chosen.asIs = isWindows1251(charset);
        if (chosen.asIs) return chosen;
        chosen.converter = iconv_open((charset + "//TRANSLIT").c_str(), "CP1251");
        if (chosen.converter == kNoConverter) chosen.converter = iconv_open("UTF-8", "CP1251");
        return chosen;
    }();
    return conversion;
}

std::string converted(iconv_t converter, std::string_view text)
{
    std::string out;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[256];
        char* next = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &next, &outLeft);
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the terminal's set cannot show at all.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return out;
}

// Set once a closing request has made the console lose a text: nobody reads,
// and every later text would wait as long.
bool consoleGivenUp = false;

// Writes all the bytes to standard output with write(2), not through the C
// library's buffer, which drops its bytes when a write fails with EINTR. A
// write that a signal breaks into goes on with the bytes left; it is given
// up only as consoleWriteToBeGivenUp says, or when the system refuses the
// bytes (an output that is gone: that is no error of the run). Returns
// whether all of them went out.
bool writeAll(std::string_view bytes)
{
    long long blockedSince = -1;
    while (!bytes.empty() && !consoleGivenUp) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            blockedSince = -1;
            continue;
        }
        if (written < 0 && errno != EINTR) return false;
        const long long now = steadyMilliseconds();
        if (blockedSince < 0) blockedSince = now;
        consoleGivenUp = consoleWriteToBeGivenUp(blockedSince, now);
    }
    return bytes.empty();
}

termios savedTerminal;
termios oneKey;

// Safe in a signal handler: tcsetattr is.
void restoreTerminal() { tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal); }
void takeSingleKeys() { tcsetattr(STDIN_FILENO, TCSANOW, &oneKey); }

// Shows the prompt and waits for one new key press on the terminal: no Enter,
// no echo, and what was typed ahead does not count. The terminal's settings
// come back as they were, also when the operator ends the program with Ctrl+C;
// after Ctrl+Z and fg, whose shell set its own again, single keys count again.
// Returns false, having done nothing, when the settings cannot be had.
bool waitForKeyOnTerminal()
{
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return false;
    oneKey = savedTerminal;
    oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;

    guardTerminalWait(restoreTerminal, takeSingleKeys);
    // TCSAFLUSH also drops the keys typed before the prompt.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &oneKey);
    // Only now the prompt, so that every key pressed after it counts.
    writeConsole(kPausePrompt.view());

    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // A key that sends several bytes (arrows, function keys) is one press.
    tcflush(STDIN_FILENO, TCIFLUSH);

    endTerminalWaitGuard();  // restores the settings
    return true;
}

}  // namespace

void selectRussianLocale()
{
    // The C library's Russian locale in Windows-1251, where it is installed;
    // its messages (such as the reason a file cannot be written) then come in
    // Russian and in the same code page as the program's own texts.
    setlocale(LC_ALL, "ru_RU.CP1251");
}

bool writeToConsole(std::string_view cp1251Text)
{
    const ConsoleConversion& conversion = consoleConversion();
    if (conversion.asIs) return writeAll(cp1251Text);
    if (conversion.converter != kNoConverter) return writeAll(converted(conversion.converter, cp1251Text));
    // A C library without converters (a static build, a system without its
    // gconv modules): UTF-8 from the program's own table, the likeliest set
    // of a terminal that is not Windows-1251.
    return writeAll(utf8FromCp1251(cp1251Text));
}

void writePathToConsole(const SystemPath& path)
{
    std::string shown = path;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // nothing steers the terminal
    }
    writeAll(shown);
}

long long steadyMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool consoleIsInteractive() { return isatty(STDOUT_FILENO) == 1; }

void waitForKeyPress()
{
    if (!isatty(STDIN_FILENO) || !waitForKeyOnTerminal()) {
        // Redirected input: one character of what is left, or nothing at its end.
        writeConsole(kPausePrompt.view());
        std::cin.rdbuf()->sbumpc();
    }
    writeConsole("\n");
}
