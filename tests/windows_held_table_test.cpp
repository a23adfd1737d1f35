// Windows only: out.txt held open by another program, as Excel holds a table
// it shows. The program says so in Russian with what to do, ends with status
// 1 and leaves the held table as it was. zhurnal.csv held so: the answer and
// the run's page stand, the journal is left as it was and the warning says
// why, with status 0.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_texts.h"
#include "text/cp1251_text.h"
#include "transcript_check.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;

using namespace texts;

// Redirected output is Windows-1251 in text mode: CR LF line ends. It is
// compared in UTF-8.
const std::string kEnd = withCrLf(kReadingFinished + kCannotCreateTable + kOpenInAnotherProgram + kEmergencyEnd);

TEST(OutTxtHeldByAnotherProgram, IsNamedAsTheReasonAndTheTableIsKept)
{
    const fs::path folder = fs::temp_directory_path() / ("fuelsweep_held_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    std::ofstream(folder / "in.txt", std::ios::binary) << withCrLf(kFuelData);
    const std::string earlierTable = "-1,0000\t0,5970\r\n0,0000\t0,3000\r\n";
    std::ofstream(folder / "out.txt", std::ios::binary) << earlierTable;

    // What the interpreter's pause prints at the end of the input.
    const WindowsRun pause = runInFolder(folder, L"C:\\windows\\system32\\cmd.exe /c pause");
    ASSERT_TRUE(pause.started);

    // Held without sharing: no one else may read, write or delete it.
    const HANDLE held = CreateFileW((folder / "out.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const WindowsRun program = runInFolder(folder, programCommandLine(), "0\r\n2\r\n1\r\n");
    CloseHandle(held);

    ASSERT_TRUE(program.started);
    EXPECT_EQ(program.exitCode, 1u);
    const std::string printed = utf8FromCp1251(program.printed);
    EXPECT_TRANSCRIPT_ENDS_WITH(printed, kEnd + utf8FromCp1251(pause.printed));
    EXPECT_EQ(bytesOf(folder / "out.txt"), earlierTable);
    fs::remove_all(folder);
}

TEST(JournalHeldByAnotherProgram, IsNamedAfterTheAnswerAndTheJournalIsKept)
{
    const fs::path folder =
        fs::temp_directory_path() / ("fuelsweep_held_journal_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    std::ofstream(folder / "in.txt", std::ios::binary) << withCrLf(kFuelData);
    const std::string journal = "\xEF\xBB\xBFjournal kept as it was\r\n";
    std::ofstream(folder / "zhurnal.csv", std::ios::binary) << journal;

    const WindowsRun pause = runInFolder(folder, L"C:\\windows\\system32\\cmd.exe /c pause");
    ASSERT_TRUE(pause.started);

    // As Excel holds a workbook it shows: others may read it, not write.
    const HANDLE held = CreateFileW((folder / "zhurnal.csv").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const WindowsRun program = runInFolder(folder, programCommandLine(), "0\r\n2\r\n1\r\n");
    CloseHandle(held);

    ASSERT_TRUE(program.started);
    EXPECT_EQ(program.exitCode, 0u);
    // The run's page, named for the minute it ran in: the only one here.
    std::vector<std::string> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("protokol-")) pages.push_back(name);
    }
    ASSERT_EQ(pages.size(), 1u);
    const std::string printed = utf8FromCp1251(program.printed);
    EXPECT_TRANSCRIPT_ENDS_WITH(
        printed, withCrLf(kFuelDoses + "протокол: " + pages.front() +
                          "\nвнимание: строка журнала zhurnal.csv не записана: " + kOpenInAnotherProgram + "\n") +
                     utf8FromCp1251(pause.printed));
    EXPECT_TRANSCRIPT(bytesOf(folder / "zhurnal.csv"), journal);
    fs::remove_all(folder);
}

}  // namespace
