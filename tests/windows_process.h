#pragma once

// Windows only: runs a command line in a folder as the operator's console
// would, with standard input from a file (or none) and standard output and
// error into a file, and gives back the bytes it printed and its exit code.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct WindowsRun {
    std::string printed;
    DWORD exitCode = static_cast<DWORD>(-1);
    bool started = false;
};

inline WindowsRun runInFolder(const std::filesystem::path& folder, std::wstring commandLine,
                              const std::string& input = {})
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::filesystem::path outputPath = folder / "console.txt";
    std::filesystem::path inputPath = L"NUL";
    if (!input.empty()) {
        inputPath = folder / "answers.txt";
        std::ofstream(inputPath, std::ios::binary) << input;
    }
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE in = CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const std::wstring workingFolder = folder.wstring();
    WindowsRun run;
    run.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 workingFolder.c_str(), &startup, &process);
    CloseHandle(output);
    CloseHandle(in);
    if (!run.started) return run;
    WaitForSingleObject(process.hProcess, 60'000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream printed(outputPath, std::ios::binary);
    run.printed.assign(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>());
    return run;
}
