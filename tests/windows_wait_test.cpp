// Windows only: the wait for a key runs the system folder's cmd.exe, whatever
// COMSPEC says; system("pause") would run whatever program COMSPEC names.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "text/cp1251_text.h"
#include "transcript_check.h"
#include "windows_process.h"

namespace {

namespace fs = std::filesystem;

// Another program that prints something of its own and ends at once.
const char kImpostor[] = "C:\\windows\\system32\\hostname.exe";

class ForeignComspec : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("fuelsweep_wait_" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
        // The environment that the program started below inherits.
        ASSERT_TRUE(SetEnvironmentVariableA("COMSPEC", kImpostor));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // What the command line printed, run in the folder with no input.
    std::string run(std::wstring commandLine)
    {
        const WindowsRun done = runInFolder(folder_, std::move(commandLine));
        return done.started ? done.printed : "<could not start>";
    }

    fs::path folder_;
};

TEST_F(ForeignComspec, TheWaitStillRunsTheSystemInterpretersPause)
{
    // What the impostor prints, and what the real interpreter's pause prints.
    const std::string impostor = run(L"C:\\windows\\system32\\hostname.exe");
    ASSERT_FALSE(impostor.empty());
    const std::string pause = run(L"C:\\windows\\system32\\cmd.exe /c pause");
    ASSERT_FALSE(pause.empty());

    // The program, refused at once (start not below end), waits for a key.
    const std::string console = run(programCommandLine());
    EXPECT_TRANSCRIPT_ENDS_WITH(utf8FromCp1251(console), utf8FromCp1251(pause));
    EXPECT_EQ(console.find(impostor), std::string::npos) << console;
}

}  // namespace
