// Windows only: Ctrl+C and the console closing in the middle of a sweep, keys
// typed ahead before the closing wait, and an out.txt that is hidden or a
// system file. Each run leaves only whole rows in out.txt and says why it ended.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "cp1251_text.h"
#include "windows_process.h"

#ifndef FUELSWEEP_PROGRAM_PATH
#error "FUELSWEEP_PROGRAM_PATH must name the built program"
#endif

namespace {

namespace fs = std::filesystem;

std::wstring programCommandLine() { return L"\"" + fs::path(FUELSWEEP_PROGRAM_PATH).wstring() + L"\""; }

// References 5 .. 80, raw values 0: every row reads "x\t31,0000" and ends
// with CR LF, the line end of a text-mode file.
const char kConstantMeanData[] = "5\r\n10\r\n20\r\n40\r\n80\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
// A million rows: time enough to come in the middle of the sweep.
const char kLongSweep[] = "0\r\n1000\r\n0.001\r\n";

// The number of rows when the table is whole rows of that data only, or -1.
long wholeRows(const std::string& table)
{
    const std::string rowEnd = "\t31,0000\r\n";
    long rows = 0;
    std::size_t begin = 0;
    while (begin < table.size()) {
        const std::size_t end = table.find(rowEnd, begin);
        if (end == std::string::npos || table.find_first_not_of("0123456789,", begin) != end) return -1;
        begin = end + rowEnd.size();
        ++rows;
    }
    return rows;
}

class RunEnd : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("fuelsweep_run_end_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // What the interpreter's pause prints at the end of the input.
        pause_ = runInFolder(folder_, L"C:\\windows\\system32\\cmd.exe /c pause").printed;
    }
    void TearDown() override
    {
        SetFileAttributesW((folder_ / "out.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::string pause_;
};

// ---------------------------------------------------------------------------
// Console control events. The test runs on a console of its own, which the
// program shares: Wine sends Ctrl+C only within a console made this way, and
// only to all of its processes at once, the test included.

std::atomic<int> eventsHere{0};

BOOL WINAPI countEvent(DWORD)
{
    ++eventsHere;
    return TRUE;
}

class ControlEvents : public RunEnd {
protected:
    void SetUp() override
    {
        RunEnd::SetUp();
        FreeConsole();
        ASSERT_TRUE(AllocConsole()) << "no console of its own: error " << GetLastError();
        SetConsoleCtrlHandler(countEvent, TRUE);
        std::ofstream(folder_ / "in.txt", std::ios::binary) << kConstantMeanData;
    }
    void TearDown() override
    {
        SetConsoleCtrlHandler(countEvent, FALSE);
        RunEnd::TearDown();
    }

    // Starts the long sweep and waits until out.txt has some rows in it.
    // Returns false if the program ended first.
    bool startMidSweep(StartedProgram& program)
    {
        program = startInFolder(folder_, programCommandLine(), kLongSweep);
        if (!program.started) return false;
        for (int waited = 0; waited < 60'000; waited += 5) {
            if (WaitForSingleObject(program.process.hProcess, 5) == WAIT_OBJECT_0) return false;
            std::error_code ignored;
            if (fs::file_size(folder_ / "out.txt", ignored) > 100'000 && !ignored) return true;
        }
        return false;
    }

    // What the run printed last: the text that ends an interrupted sweep.
    static std::string interrupted(long rows)
    {
        return std::string(cp1251(u8"\r\nподсчёт прервала. Таблица неполная, в ней целых строк: ").view()) +
               std::to_string(rows) + ".\r\n";
    }
};

TEST_F(ControlEvents, CtrlCMidSweepLeavesWholeRowsSaysHowManyAndWaits)
{
    StartedProgram program;
    const bool midSweep = startMidSweep(program);
    const BOOL sent = midSweep && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    const DWORD error = GetLastError();
    if (midSweep && !sent) TerminateProcess(program.process.hProcess, 99);
    const WindowsRun run = finishProgram(program);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(midSweep) << "the sweep ended before Ctrl+C could be sent: " << run.printed;
    if (!sent) GTEST_SKIP() << "this system cannot send CTRL_C_EVENT here (error " << error << ")";

    EXPECT_EQ(run.exitCode, 1u);
    const long rows = wholeRows(bytesOf(folder_ / "out.txt"));
    EXPECT_GT(rows, 0) << "out.txt is not whole rows";
    EXPECT_LT(rows, 1'000'001);
    // The wait for a key follows; at the end of the input it returns at once.
    EXPECT_TRUE(run.printed.ends_with(interrupted(rows) + pause_)) << run.printed.substr(run.printed.size() - 200);
}

TEST_F(ControlEvents, ConsoleClosingMidSweepLeavesWholeRowsAndSaysHowManyWithoutWaiting)
{
    StartedProgram program;
    const bool midSweep = startMidSweep(program);
    // Windows itself sends the close event only when the console window is
    // closed; Wine's GenerateConsoleCtrlEvent takes any event it can send.
    const BOOL sent = midSweep && GenerateConsoleCtrlEvent(CTRL_CLOSE_EVENT, 0);
    const DWORD error = GetLastError();
    if (midSweep && !sent) TerminateProcess(program.process.hProcess, 99);
    const WindowsRun run = finishProgram(program);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(midSweep) << "the sweep ended before the event could be sent: " << run.printed;
    if (!sent) {
        GTEST_SKIP() << "no way to send CTRL_CLOSE_EVENT here: GenerateConsoleCtrlEvent refuses it (error " << error
                     << "), and a console made by AllocConsole under Wine has no window to close";
    }

    EXPECT_EQ(run.exitCode, 1u);
    const long rows = wholeRows(bytesOf(folder_ / "out.txt"));
    EXPECT_GT(rows, 0) << "out.txt is not whole rows";
    EXPECT_TRUE(run.printed.ends_with(interrupted(rows))) << run.printed.substr(run.printed.size() - 200);
}

// ---------------------------------------------------------------------------
// Keys typed on the console while the sweep runs (an extra Enter) do not end
// the closing wait: it waits for a key pressed after its prompt.

// Types the text on the console, as key presses. Returns whether the
// console took them.
bool type(HANDLE console, const std::wstring& keys)
{
    for (const wchar_t key : keys) {
        INPUT_RECORD presses[2] = {};
        for (int i = 0; i < 2; ++i) {
            presses[i].EventType = KEY_EVENT;
            presses[i].Event.KeyEvent.bKeyDown = i == 0;
            presses[i].Event.KeyEvent.wRepeatCount = 1;
            presses[i].Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : LOBYTE(VkKeyScanW(key));
            presses[i].Event.KeyEvent.wVirtualScanCode =
                static_cast<WORD>(MapVirtualKeyW(presses[i].Event.KeyEvent.wVirtualKeyCode, MAPVK_VK_TO_VSC));
            presses[i].Event.KeyEvent.uChar.UnicodeChar = key;
        }
        DWORD written = 0;
        if (!WriteConsoleInputW(console, presses, 2, &written) || written != 2) return false;
    }
    return true;
}

TEST_F(ControlEvents, KeysTypedAheadDoNotEndTheClosingWait)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inheritable, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    // The three answers, and one Enter more, typed before the program reads any.
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode) || !type(console, L"0\r2\r1\r\r")) {
        const DWORD error = GetLastError();
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        GTEST_SKIP() << "no keys can be typed on this console (error " << error
                     << "): under Wine without a display, a console made by AllocConsole has no input buffer";
    }
    const fs::path outputPath = folder_ / "console.txt";
    const HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = console;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = programCommandLine();
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder_.c_str(),
                               &startup, &process));
    CloseHandle(output);

    // The table is written, and the wait has begun: it still waits a second later.
    const std::string finished = cp1251(u8"подсчёт завершила без видимых проблем").view().data();
    bool waiting = false;
    for (int waited = 0; waited < 30'000 && !waiting; waited += 50) {
        Sleep(50);
        waiting = bytesOf(outputPath).find(finished) != std::string::npos;
    }
    const bool stillWaiting = waiting && WaitForSingleObject(process.hProcess, 1000) == WAIT_TIMEOUT;
    // A key pressed now ends it.
    type(console, L"x");
    const bool ended = WaitForSingleObject(process.hProcess, 30'000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 99);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(console);

    const std::string printed = bytesOf(outputPath);
    ASSERT_TRUE(waiting) << "the sweep did not finish: " << printed;
    EXPECT_TRUE(stillWaiting) << "the Enter typed ahead ended the wait: " << printed;
    EXPECT_TRUE(ended) << "a key pressed at the wait did not end it";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(bytesOf(folder_ / "out.txt"), "0,0000\t31,0000\r\n1,0000\t31,0000\r\n2,0000\t31,0000\r\n");
}

// ---------------------------------------------------------------------------
// A hidden or system out.txt: Windows does not replace it (CreateFile with
// CREATE_ALWAYS gives "access denied"), and the program says which attribute
// to take off.

// Whether CreateFile with CREATE_ALWAYS would replace the file: tried on a
// copy with the same attributes.
bool replaceable(const fs::path& file)
{
    const fs::path copy = file.parent_path() / "copy of out.txt";
    if (!CopyFileW(file.c_str(), copy.c_str(), FALSE)) return false;
    SetFileAttributesW(copy.c_str(), GetFileAttributesW(file.c_str()));
    const HANDLE replaced =
        CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (replaced != INVALID_HANDLE_VALUE) CloseHandle(replaced);
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.c_str());
    return replaced != INVALID_HANDLE_VALUE;
}

TEST_F(RunEnd, AHiddenOrSystemOutTxtIsNamedAsTheReasonAndKept)
{
    constexpr auto kEnd = cp1251(
        u8"\r\nчтение входного файла закончила"
        u8"\r\nНЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: файл out.txt скрытый или системный. Снимите у него эти "
        u8"атрибуты в свойствах файла или удалите его и запустите программу снова. Аварийно завершаюсь.\r\n");
    const std::string earlierTable = "-1,0000\t0,5970\r\n0,0000\t0,3000\r\n";
    std::ofstream(folder_ / "in.txt", std::ios::binary)
        << "50\r\n40\r\n30\r\n20\r\n10\r\n49,5\r\n39,6\r\n29,7\r\n19,8\r\n9,9\r\n";
    const fs::path table = folder_ / "out.txt";

    for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        SCOPED_TRACE(attribute == FILE_ATTRIBUTE_HIDDEN ? "hidden" : "system");
        SetFileAttributesW(table.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::ofstream(table, std::ios::binary) << earlierTable;
        ASSERT_TRUE(SetFileAttributesW(table.c_str(), attribute));
        ASSERT_NE(GetFileAttributesW(table.c_str()) & attribute, 0u) << "the attribute did not stay on the file";
        if (replaceable(table)) {
            GTEST_SKIP() << "this system replaces a hidden or system file with CREATE_ALWAYS (Wine does), where "
                            "Windows refuses with access denied; the unit tests check how the program names it";
        }

        const WindowsRun run = runInFolder(folder_, programCommandLine(), "0\r\n2\r\n1\r\n");

        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_TRUE(run.printed.ends_with(std::string(kEnd.view()) + pause_)) << run.printed;
        EXPECT_EQ(bytesOf(table), earlierTable);
    }
}

}  // namespace
