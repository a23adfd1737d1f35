// Windows only: why in.txt is not found where Windows hides the cause. A
// program started by a double click inside a ZIP runs from the folder that
// Explorer unpacks it to, under the user's temporary folder; an in.txt held
// by another program without sharing cannot be read. The folder is named in
// Windows-1251, a character that the code page lacks as '?'.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_texts.h"
#include "text/cp1251_text.h"
#include "transcript_check.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;

using namespace texts;

// Redirected output is Windows-1251 in text mode: CR LF line ends. It is
// compared in UTF-8.
const std::string kMissing = withCrLf(kReadingStarted + kDataFileMissing + "\nпрограмма искала его в папке ");
const std::string kStartedInsideZip = withCrLf(
    "\nпрограмма запущена прямо из архива ZIP. Распакуйте архив в обычную папку, положите in.txt рядом с "
    "fuelsweep.exe и запустите программу оттуда\n");
const std::string kUnreadable = withCrLf("\nфайл in.txt есть, но прочитать его нельзя: ");

// The folder as the program names it: the ASCII path of the temporary folder
// as it is, and `tail` below it.
std::string shownFolder(const fs::path& temporary, const std::string& tail)
{
    std::string shown;
    for (const wchar_t c : temporary.wstring()) {
        if (c >= 0x80) ADD_FAILURE() << "the temporary folder's path is not ASCII; this test cannot name it";
        shown += static_cast<char>(c);
    }
    if (!shown.ends_with('\\')) shown += '\\';
    return shown + tail;
}

TEST(MissingInTxtOnWindows, AProgramStartedInsideAZipIsToldToBeUnpacked)
{
    // Explorer's folder for a ZIP's file: "Temp1_<archive name>", then the
    // archive's own folder. "你" is not in Windows-1251.
    const fs::path temporary = fs::temp_directory_path();
    const fs::path folder = temporary /
                            (L"Temp1_fuelsweep-" + std::to_wstring(GetCurrentProcessId()) + L"-тест€你.zip") /
                            L"fuelsweep-1.0.0.0-windows-x64";
    fs::create_directories(folder);
    const WindowsRun pause = runInFolder(folder, L"C:\\windows\\system32\\cmd.exe /c pause");
    ASSERT_TRUE(pause.started);

    const WindowsRun program = runInFolder(folder, programCommandLine(), "0\r\n2\r\n1\r\n");

    ASSERT_TRUE(program.started);
    EXPECT_EQ(program.exitCode, 0u);
    // "你" is shown as '?'.
    const std::string tail =
        "Temp1_fuelsweep-" + std::to_string(GetCurrentProcessId()) + "-тест€?.zip\\fuelsweep-1.0.0.0-windows-x64";
    const std::string printed = utf8FromCp1251(program.printed);
    EXPECT_TRANSCRIPT_ENDS_WITH(
        printed, kMissing + shownFolder(temporary, tail) + kStartedInsideZip + utf8FromCp1251(pause.printed));
    EXPECT_FALSE(fs::exists(folder / "out.txt"));
    fs::remove_all(folder.parent_path());
}

TEST(MissingInTxtOnWindows, AnInTxtHeldWithoutSharingIsNamedWithTheSystemsReason)
{
    const fs::path folder = fs::temp_directory_path() / ("fuelsweep_held_in_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    std::ofstream(folder / "in.txt", std::ios::binary) << withCrLf(kFuelData);
    const WindowsRun pause = runInFolder(folder, L"C:\\windows\\system32\\cmd.exe /c pause");
    ASSERT_TRUE(pause.started);

    // Held without sharing, as a program that keeps a file to itself does.
    const HANDLE held = CreateFileW((folder / "in.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const WindowsRun program = runInFolder(folder, programCommandLine(), "0\r\n2\r\n1\r\n");
    CloseHandle(held);

    ASSERT_TRUE(program.started);
    EXPECT_EQ(program.exitCode, 0u);
    // The system's own words for ERROR_SHARING_VIOLATION, then its code.
    const std::string printed = utf8FromCp1251(program.printed);
    const std::string end =
        " (код ошибки " + std::to_string(ERROR_SHARING_VIOLATION) + ")\r\n" + utf8FromCp1251(pause.printed);
    const std::size_t at = printed.find(kUnreadable);
    ASSERT_NE(at, std::string::npos) << printed;
    EXPECT_TRANSCRIPT_ENDS_WITH(printed, end);
    EXPECT_GT(printed.size(), at + kUnreadable.size() + end.size()) << "no reason given: " << printed;
    EXPECT_FALSE(fs::exists(folder / "out.txt"));
    fs::remove_all(folder);
}

}  // namespace
