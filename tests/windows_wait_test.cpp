// Windows only: the wait for a key runs the system folder's cmd.exe, whatever
// COMSPEC says; system("pause") would run whatever program COMSPEC names.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef FUELSWEEP_PROGRAM_PATH
#error "FUELSWEEP_PROGRAM_PATH must name the built program"
#endif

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

    // Runs the command line in the folder with no input and returns what it
    // printed.
    std::string run(std::wstring commandLine)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const fs::path outputPath = folder_ / "console.txt";
        HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = output;
        PROCESS_INFORMATION process{};
        const std::wstring folder = folder_.wstring();
        const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            folder.c_str(), &startup, &process);
        CloseHandle(output);
        CloseHandle(input);
        if (!started) return "<could not start>";
        WaitForSingleObject(process.hProcess, 30'000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        std::ifstream printed(outputPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>()};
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
    const std::wstring program = fs::path(FUELSWEEP_PROGRAM_PATH).wstring();
    const std::string console = run(L"\"" + program + L"\"");
    EXPECT_TRUE(console.ends_with(pause)) << console;
    EXPECT_EQ(console.find(impostor), std::string::npos) << console;
}

}  // namespace
