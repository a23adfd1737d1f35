// Windows only: Ctrl+C and the console closing in the middle of a sweep, keys
// typed ahead before the closing wait, and an out.txt that is hidden or a
// system file. Each run leaves only whole rows in out.txt and says why it ended.

#include <windows.h>
// After windows.h.
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "named_case.h"
#include "platform/interruption.h"
#include "platform/table_file.h"
#include "program_texts.h"
#include "text/cp1251_text.h"
#include "transcript_check.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;

// References 5 .. 80, raw values 0: every row reads "x\t31,0000" and ends
// with CR LF, the line end of a text-mode file.
const std::string kConstantMeanData = texts::withCrLf(texts::kConstantMeanData);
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
        // What the interpreter's pause prints at the end of the input, in
        // UTF-8 as every text here is compared.
        pause_ = utf8FromCp1251(runInFolder(folder_, L"C:\\windows\\system32\\cmd.exe /c pause").printed);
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

public:
    // What the run printed last: the text that ends an interrupted sweep.
    static std::string interrupted(long rows) { return texts::withCrLf(texts::interruptedWith(rows)); }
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
    const std::string printed = utf8FromCp1251(run.printed);
    EXPECT_TRANSCRIPT_ENDS_WITH(printed, interrupted(rows) + pause_);
}

// ---------------------------------------------------------------------------
// Every console event delivered as the console delivers it: a thread started
// in the program at kernelbase's CtrlRoutine with the event's code. (Wine's
// GenerateConsoleCtrlEvent cannot send the close, logoff or shutdown events,
// and Windows sends the close event only when the window is closed.)

// The address of kernelbase's CtrlRoutine in the program: the offset within
// kernelbase is the same in every process, its base may differ.
void* ctrlRoutineIn(DWORD processId)
{
    const HMODULE here = GetModuleHandleW(L"kernelbase.dll");
    const auto routine = reinterpret_cast<const char*>(GetProcAddress(here, "CtrlRoutine"));
    if (here == nullptr || routine == nullptr) return nullptr;
    const HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (modules == INVALID_HANDLE_VALUE) return nullptr;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    void* address = nullptr;
    for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module)) {
        if (_wcsicmp(module.szModule, L"kernelbase.dll") == 0) {
            address = module.modBaseAddr + (routine - reinterpret_cast<const char*>(here));
            break;
        }
    }
    CloseHandle(modules);
    return address;
}

struct DeliveredEvent {
    DWORD event;
    const char* name;
    bool waits;  // someone is at the console: the wait for a key follows
};

using named_case::caseName;
using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument-dependent lookup

class DeliveredEvents : public RunEnd, public testing::WithParamInterface<DeliveredEvent> {};

TEST_P(DeliveredEvents, MidSweepEndWithStatusOneWholeRowsAndTheirCount)
{
    const DeliveredEvent& c = GetParam();
    std::ofstream(folder_ / "in.txt", std::ios::binary) << kConstantMeanData;
    StartedProgram program = startInFolder(folder_, programCommandLine(), kLongSweep);
    ASSERT_TRUE(program.started);
    bool midSweep = false;
    for (int waited = 0; waited < 60'000 && !midSweep; waited += 5) {
        if (WaitForSingleObject(program.process.hProcess, 5) == WAIT_OBJECT_0) break;
        std::error_code ignored;
        midSweep = fs::file_size(folder_ / "out.txt", ignored) > 100'000 && !ignored;
    }
    void* const routine = midSweep ? ctrlRoutineIn(program.process.dwProcessId) : nullptr;
    const auto sent = std::chrono::steady_clock::now();
    const HANDLE thread =
        routine == nullptr ? nullptr
                           : CreateRemoteThread(program.process.hProcess, nullptr, 0,
                                                reinterpret_cast<LPTHREAD_START_ROUTINE>(routine),
                                                reinterpret_cast<void*>(static_cast<DWORD_PTR>(c.event)), 0, nullptr);
    const DWORD error = GetLastError();
    const bool ended = thread != nullptr && WaitForSingleObject(program.process.hProcess, 30'000) == WAIT_OBJECT_0;
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    if (thread != nullptr) CloseHandle(thread);
    if (!ended) TerminateProcess(program.process.hProcess, 99);
    const WindowsRun run = finishProgram(program);
    ASSERT_TRUE(midSweep) << "the sweep ended before the event could be sent: " << run.printed;
    ASSERT_NE(routine, nullptr) << "kernelbase's CtrlRoutine not found in the program";
    ASSERT_NE(thread, nullptr) << "no thread could be started in the program: error " << error;
    ASSERT_TRUE(ended) << "the program did not end";

    EXPECT_EQ(run.exitCode, 1u);
    const long rows = wholeRows(bytesOf(folder_ / "out.txt"));
    EXPECT_GT(rows, 0) << "out.txt is not whole rows";
    EXPECT_LT(rows, 1'000'001);
    const std::string end = ControlEvents::interrupted(rows) + (c.waits ? pause_ : "");
    const std::string printed = utf8FromCp1251(run.printed);
    EXPECT_TRANSCRIPT_ENDS_WITH(printed, end);
    // Windows ends a closing process itself after five seconds; the program
    // is done long before. (After Ctrl+C the wait starts cmd.exe, whose start
    // is Wine's to time.)
    std::printf("%s: ended %lld ms after the event\n", c.name, static_cast<long long>(took));
    if (!c.waits) {
        EXPECT_LT(took, 1500) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Events, DeliveredEvents,
                         testing::Values(DeliveredEvent{CTRL_CLOSE_EVENT, "CloseEvent", false},
                                         DeliveredEvent{CTRL_LOGOFF_EVENT, "LogoffEvent", false},
                                         DeliveredEvent{CTRL_SHUTDOWN_EVENT, "ShutdownEvent", false},
                                         DeliveredEvent{CTRL_C_EVENT, "CtrlC", true},
                                         DeliveredEvent{CTRL_BREAK_EVENT, "CtrlBreak", true}),
                         caseName<DeliveredEvent>);

// ---------------------------------------------------------------------------
// A write to out.txt that hangs (a network share that stopped answering)
// gives way to Ctrl+C: the handler cancels it. A pipe that nobody reads hangs
// the same way, and Wine cancels a write to it as Windows does.

struct BlockedWrite {
    HANDLE file = INVALID_HANDLE_VALUE;
    // Set, the write begins only once this event is signalled: after the
    // request, which the handler has then noted before the call began.
    HANDLE startWrite = nullptr;
    HANDLE inSweep = nullptr;  // signalled once the sweep's stage has begun
    bool written = true;
    unsigned long error = 0;
    Interruption request = Interruption::none;
};

DWORD WINAPI writeUntilInterrupted(void* argument)
{
    auto& blocked = *static_cast<BlockedWrite*>(argument);
    enterInterruptionStage(InterruptionStage::sweep);
    SetEvent(blocked.inSweep);
    if (blocked.startWrite != nullptr) WaitForSingleObject(blocked.startWrite, 5000);
    TableFile table;
    table.handle = blocked.file;
    const std::string rows(1 << 20, 'x');
    blocked.written = writeTableBytes(table, rows.data(), rows.size());
    blocked.error = table.error;
    enterInterruptionStage(InterruptionStage::telling);
    blocked.request = leaveInterruptionStagesOrExit(1);
    return 0;
}

// Ctrl+C as the console delivers it: a thread at kernelbase's CtrlRoutine.
HANDLE deliverCtrlC()
{
    void* const routine = ctrlRoutineIn(GetCurrentProcessId());
    if (routine == nullptr) return nullptr;
    return CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(routine),
                        reinterpret_cast<void*>(static_cast<DWORD_PTR>(CTRL_C_EVENT)), 0, nullptr);
}

TEST(BlockedOutTxt, AHangingWriteGivesWayToCtrlC)
{
    // Ctrl+C while the write hangs, and Ctrl+C that came just before the
    // write began: a cancel meets only a call already begun, so the handler
    // repeats it for as long as the sweep lasts.
    for (const bool beforeTheWrite : {false, true}) {
        SCOPED_TRACE(beforeTheWrite ? "Ctrl+C right before the write" : "Ctrl+C during the write");
        const wchar_t name[] = L"\\\\.\\pipe\\fuelsweep_blocked_out_txt";
        const HANDLE reader =
            CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
        BlockedWrite blocked;
        blocked.file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(blocked.file, INVALID_HANDLE_VALUE) << GetLastError();
        blocked.inSweep = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (beforeTheWrite) blocked.startWrite = CreateEventW(nullptr, TRUE, FALSE, nullptr);

        const HANDLE writer = CreateThread(nullptr, 0, writeUntilInterrupted, &blocked, 0, nullptr);
        ASSERT_NE(writer, nullptr);
        WaitForSingleObject(blocked.inSweep, 5000);
        bool hangs = true;
        HANDLE event = nullptr;
        if (beforeTheWrite) {
            event = deliverCtrlC();
            for (int waited = 0; waited < 5000 && interruptionRequested() == Interruption::none; waited += 5) Sleep(5);
            hangs = interruptionRequested() != Interruption::none;  // noted before the write
            SetEvent(blocked.startWrite);
        } else {
            hangs = WaitForSingleObject(writer, 500) == WAIT_TIMEOUT;
            event = deliverCtrlC();
        }
        const auto sent = std::chrono::steady_clock::now();
        const bool ended = WaitForSingleObject(writer, 5000) == WAIT_OBJECT_0;
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        if (!ended) CloseHandle(reader);  // lets the write fail, so that the thread ends
        WaitForSingleObject(writer, 5000);
        if (event != nullptr) {
            WaitForSingleObject(event, 5000);
            CloseHandle(event);
        }
        CloseHandle(writer);
        CloseHandle(blocked.file);
        CloseHandle(blocked.inSweep);
        if (blocked.startWrite != nullptr) CloseHandle(blocked.startWrite);
        if (ended) CloseHandle(reader);

        ASSERT_TRUE(hangs) << (beforeTheWrite ? "the request was not noted" : "the write did not hang");
        ASSERT_NE(event, nullptr) << "kernelbase's CtrlRoutine not found";
        EXPECT_TRUE(ended) << "the write did not give way to Ctrl+C";
        EXPECT_LT(took, 1000);
        EXPECT_FALSE(blocked.written);
        EXPECT_TRUE(tableFileCallInterrupted(blocked.error)) << "error " << blocked.error;
        EXPECT_EQ(blocked.request, Interruption::byOperator);
    }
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
    StartedProgram program = startInFolder(folder_, programCommandLine(), {}, console);
    if (!program.started) CloseHandle(console);
    ASSERT_TRUE(program.started) << "error " << GetLastError();

    // The table is written, and the wait has begun: it still waits a second later.
    bool waiting = false;
    for (int waited = 0; waited < 30'000 && !waiting; waited += 50) {
        Sleep(50);
        waiting =
            utf8FromCp1251(bytesOf(program.outputPath)).find(texts::kSweepFinished.substr(1)) != std::string::npos;
    }
    const bool stillWaiting = waiting && WaitForSingleObject(program.process.hProcess, 1000) == WAIT_TIMEOUT;
    // A key pressed now ends it.
    type(console, L"x");
    const bool ended = WaitForSingleObject(program.process.hProcess, 30'000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(program.process.hProcess, 99);
    const WindowsRun run = finishProgram(program);
    CloseHandle(console);

    const std::string printed = utf8FromCp1251(run.printed);
    ASSERT_TRUE(waiting) << "the sweep did not finish: " << printed;
    EXPECT_TRUE(stillWaiting) << "the Enter typed ahead ended the wait: " << printed;
    EXPECT_TRUE(ended) << "a key pressed at the wait did not end it";
    EXPECT_EQ(run.exitCode, 0u);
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
    const std::string end = texts::withCrLf(texts::kReadingFinished + texts::kCannotCreateTable +
                                            texts::kHiddenOrSystem + texts::kEmergencyEnd);
    const std::string earlierTable = "-1,0000\t0,5970\r\n0,0000\t0,3000\r\n";
    std::ofstream(folder_ / "in.txt", std::ios::binary) << texts::withCrLf(texts::kFuelData);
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
        const std::string printed = utf8FromCp1251(run.printed);
        EXPECT_TRANSCRIPT_ENDS_WITH(printed, end + pause_);
        EXPECT_EQ(bytesOf(table), earlierTable);
    }
}

}  // namespace
