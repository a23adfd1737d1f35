#pragma once

// Windows only: runs a command line in a folder as the operator's console
// would, with standard input from a file (or none) and standard output and
// error into a file, and gives back the bytes it printed and its exit code.

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#ifndef FUELSWEEP_PROGRAM_PATH
#error "FUELSWEEP_PROGRAM_PATH must name the built program"
#endif

// The built program, quoted as the first word of a command line.
inline std::wstring programCommandLine()
{
    return L"\"" + std::filesystem::path(FUELSWEEP_PROGRAM_PATH).wstring() + L"\"";
}

struct WindowsRun {
    std::string printed;
    DWORD exitCode = static_cast<DWORD>(-1);
    bool started = false;
};

// The bytes of a file; empty when there is none.
inline std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A program started and not yet waited for.
struct StartedProgram {
    PROCESS_INFORMATION process{};
    std::filesystem::path outputPath;
    bool started = false;
};

// Starts the command line in the folder with standard output and error into
// a file of the folder (StartedProgram::outputPath) and standard input from a
// file of these bytes (NUL when there are none) or, when `console` is given,
// from that console: an inheritable handle of its input, which the caller
// keeps and closes.
inline StartedProgram startInFolder(const std::filesystem::path& folder, std::wstring commandLine,
                                    const std::string& input = {}, HANDLE console = nullptr)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    StartedProgram program;
    program.outputPath = folder / "console.txt";
    HANDLE in = console;
    if (console == nullptr) {
        std::filesystem::path inputPath = L"NUL";
        if (!input.empty()) {
            inputPath = folder / "answers.txt";
            std::ofstream(inputPath, std::ios::binary) << input;
        }
        in = CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    HANDLE output = CreateFileW(program.outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = output;
    startup.hStdError = output;
    const std::wstring workingFolder = folder.wstring();
    program.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     workingFolder.c_str(), &startup, &program.process);
    CloseHandle(output);
    if (console == nullptr) CloseHandle(in);
    return program;
}

// Waits for the program, at most a minute, and gives back what it printed
// and its exit code.
inline WindowsRun finishProgram(StartedProgram& program)
{
    WindowsRun run;
    run.started = program.started;
    if (!program.started) return run;
    WaitForSingleObject(program.process.hProcess, 60'000);
    GetExitCodeProcess(program.process.hProcess, &run.exitCode);
    CloseHandle(program.process.hThread);
    CloseHandle(program.process.hProcess);
    program.started = false;
    std::ifstream printed(program.outputPath, std::ios::binary);
    run.printed.assign(std::istreambuf_iterator<char>(printed), std::istreambuf_iterator<char>());
    return run;
}

inline WindowsRun runInFolder(const std::filesystem::path& folder, std::wstring commandLine,
                              const std::string& input = {})
{
    StartedProgram program = startInFolder(folder, std::move(commandLine), input);
    return finishProgram(program);
}
