// The console on Linux and other POSIX systems.

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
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

#include "cp1251_text.h"
#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/data_file_lookup.h"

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

void writeConverted(iconv_t converter, std::string_view text)
{
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        // Taken before the write below, which may set errno of its own.
        const bool outOfRoom = result == static_cast<std::size_t>(-1) && errno == E2BIG;
        std::fwrite(buffer, 1, static_cast<std::size_t>(out - buffer), stdout);
        if (result == static_cast<std::size_t>(-1) && !outOfRoom) {
            // A character the terminal's set cannot show at all.
            std::fputc('?', stdout);
            ++in;
            --inLeft;
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
}

termios savedTerminal;

extern "C" void restoreTerminalAndStop(int signalNumber)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    // The handler was installed to run once; the signal raised again takes
    // its usual course as soon as the handler returns.
    raise(signalNumber);
}

// Shows the prompt and waits for one new key press on the terminal: no Enter,
// no echo, and what was typed ahead does not count. The terminal's settings
// come back as they were, also when the operator ends the program with Ctrl+C.
// Returns false, having done nothing, when the settings cannot be had.
bool waitForKeyOnTerminal()
{
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return false;

    constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    struct sigaction restore {};
    restore.sa_handler = restoreTerminalAndStop;
    restore.sa_flags = static_cast<int>(SA_RESETHAND);  // 0x80000000, unsigned in the headers
    sigemptyset(&restore.sa_mask);
    struct sigaction previous[std::size(kStopSignals)];
    bool replaced[std::size(kStopSignals)] = {};
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        // A signal the program was started to ignore (trap '' INT, nohup)
        // stays ignored: it does not end the wait.
        replaced[i] = sigaction(kStopSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN &&
                      sigaction(kStopSignals[i], &restore, nullptr) == 0;
    }

    termios oneKey = savedTerminal;
    oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;
    // TCSAFLUSH also drops the keys typed before the prompt.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &oneKey);
    // Only now the prompt, so that every key pressed after it counts.
    writeConsole(kPausePrompt.view());

    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // A key that sends several bytes (arrows, function keys) is one press.
    tcflush(STDIN_FILENO, TCIFLUSH);

    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (replaced[i]) sigaction(kStopSignals[i], &previous[i], nullptr);
    }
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

void writeToConsole(std::string_view cp1251Text)
{
    const ConsoleConversion& conversion = consoleConversion();
    if (conversion.asIs) {
        std::fwrite(cp1251Text.data(), 1, cp1251Text.size(), stdout);
    } else if (conversion.converter != kNoConverter) {
        writeConverted(conversion.converter, cp1251Text);
    } else {
        // A C library without converters (a static build, a system without
        // its gconv modules): UTF-8 from the program's own table, the likeliest
        // set of a terminal that is not Windows-1251.
        const std::string utf8 = utf8FromCp1251(cp1251Text);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    }
    std::fflush(stdout);
}

void writeWorkingFolderToConsole()
{
    std::string path = workingFolder();
    for (char& c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // nothing steers the terminal
    }
    std::fwrite(path.data(), 1, path.size(), stdout);
    std::fflush(stdout);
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
