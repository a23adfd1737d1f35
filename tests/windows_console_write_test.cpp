// Windows only: a console write that a request cancels. Ctrl+C's handler
// cancels the main thread's blocked calls (CancelSynchronousIo, meant for
// out.txt), and it may meet the progress line's WriteConsoleW; Wine's
// console cannot be made to block a write, so the cancelled call is delivered
// as Windows delivers it: this test program's imports of GetConsoleMode and
// WriteConsoleW are pointed at stand-ins for a console window whose write
// takes part of the text, or none, and fails with ERROR_OPERATION_ABORTED,
// the way a cancelled write ends.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/interruption.h"
#include "text/program_text.h"
#include "transcript_check.h"

namespace {

// What reached the "console", and how the stand-in behaves.
std::wstring shown;
int cancelsLeft = 0;             // calls still to be cancelled
bool takePartFirst = false;      // a cancelled call still takes half of its text
bool neverTakeAnything = false;  // a console that hangs: every call is cancelled

BOOL WINAPI cancelledWriteConsoleW(HANDLE, const void* text, DWORD length, DWORD* written, void*)
{
    const auto* characters = static_cast<const wchar_t*>(text);
    if (neverTakeAnything || cancelsLeft > 0) {
        --cancelsLeft;
        const DWORD taken = takePartFirst ? length / 2 : 0;
        shown.append(characters, taken);
        if (written != nullptr) *written = taken;
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    shown.append(characters, length);
    if (written != nullptr) *written = length;
    return TRUE;
}

// What the console was given, in UTF-8 as the expected texts are.
std::string shownInUtf8()
{
    if (shown.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, shown.data(), static_cast<int>(shown.size()), text.data(), size, nullptr, nullptr);
    return text;
}

// Points this program's import of kernel32's function of this name at
// `replacement`; returns the function it pointed at, or nullptr when there is
// no such import.
void* replaceImport(const char* functionName, void* replacement)
{
    auto* const base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0) continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), functionName) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection);
            void* const original = reinterpret_cast<void*>(addresses->u1.Function);
            addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
            return original;
        }
    }
    return nullptr;
}

// The console window that the stand-ins make of a handle to NUL.
HANDLE standInConsole = INVALID_HANDLE_VALUE;
BOOL(WINAPI* usualGetConsoleMode)(HANDLE, DWORD*) = nullptr;

BOOL WINAPI standInGetConsoleMode(HANDLE handle, DWORD* mode)
{
    if (handle != standInConsole) return usualGetConsoleMode(handle, mode);
    *mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    return TRUE;
}

class CancelledConsoleWrite : public testing::Test {
protected:
    void SetUp() override
    {
        // Standard output on a console window, as far as the program's
        // console layer can tell: it writes to it with WriteConsoleW.
        standInConsole =
            CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(standInConsole, INVALID_HANDLE_VALUE);
        usualOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, standInConsole);
        usualGetConsoleMode = reinterpret_cast<BOOL(WINAPI*)(HANDLE, DWORD*)>(
            replaceImport("GetConsoleMode", reinterpret_cast<void*>(standInGetConsoleMode)));
        usualWriteConsole_ = replaceImport("WriteConsoleW", reinterpret_cast<void*>(cancelledWriteConsoleW));
        ASSERT_NE(usualGetConsoleMode, nullptr) << "this program does not import GetConsoleMode";
        ASSERT_NE(usualWriteConsole_, nullptr) << "this program does not import WriteConsoleW";
        shown.clear();
        cancelsLeft = 0;
        takePartFirst = false;
        neverTakeAnything = false;
    }
    void TearDown() override
    {
        if (usualWriteConsole_ != nullptr) replaceImport("WriteConsoleW", usualWriteConsole_);
        if (usualGetConsoleMode != nullptr)
            replaceImport("GetConsoleMode", reinterpret_cast<void*>(usualGetConsoleMode));
        SetStdHandle(STD_OUTPUT_HANDLE, usualOutput_);
        if (standInConsole != INVALID_HANDLE_VALUE) CloseHandle(standInConsole);
        takeInterruptionRequest();
    }

    HANDLE usualOutput_ = nullptr;
    void* usualWriteConsole_ = nullptr;
};

// Every character once, in order: what was taken before the cancel is not
// written again, and what was not is.
TEST_F(CancelledConsoleWrite, GoesOnWithWhatIsLeft)
{
    const std::string text(programText(u8"\nпервая строка,\nвторая строка: 15360.\n").view());
    for (const bool part : {false, true}) {
        SCOPED_TRACE(part ? "half taken before the cancel" : "nothing taken before the cancel");
        shown.clear();
        cancelsLeft = 3;
        takePartFirst = part;
        requestInterruption(Interruption::byOperator);  // Ctrl+C: someone is there to read it
        writeConsole(text);
        EXPECT_TRANSCRIPT(shownInUtf8(), "\nпервая строка,\nвторая строка: 15360.\n");
        takeInterruptionRequest();
    }
}

// After a closing request nobody reads: a console that takes nothing is given
// up after about a second, and so is every later text.
TEST_F(CancelledConsoleWrite, AHangingConsoleIsGivenUpAfterAClosingRequest)
{
    neverTakeAnything = true;
    requestInterruption(Interruption::byClosing);
    const ULONGLONG started = GetTickCount64();
    writeConsole(std::string(programText(u8"\nпервая строка").view()));
    const ULONGLONG tookFirst = GetTickCount64() - started;
    writeConsole("\n");
    const ULONGLONG tookBoth = GetTickCount64() - started;
    neverTakeAnything = false;

    EXPECT_GE(tookFirst, static_cast<ULONGLONG>(kConsoleGiveUpAfter));
    EXPECT_LT(tookFirst, 3000u);
    EXPECT_LT(tookBoth - tookFirst, 100u) << "a later text waited again";
    EXPECT_TRUE(shown.empty());
}

}  // namespace
