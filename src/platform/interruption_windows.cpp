// The console's control events on Windows, through the stages of
// interruption.h: Ctrl+C and Ctrl+Break, and the console window closing, the
// user logging off and the system shutting down.
//
// The system runs the handler on a thread of its own, holding the lock of the
// process's list of handlers: the main thread must not touch that list while
// a handler may run, or it waits for the handler. So the handler is added
// once and never removed; in the usual course it hands every event on to the
// system's own handling.
//
// A call on out.txt that blocks (CreateFile or WriteFile on a hung share) is
// broken into by CancelSynchronousIo on the main thread. A cancel lands only
// on a call already begun, so the handler repeats it every kCancelEvery
// milliseconds for as long as the sweep lasts: a call that begins just after
// the request gives way too.

#include <windows.h>

#include "platform/interruption.h"

namespace {

// How long the handler of a closing console holds the process open for the
// main thread to finish its row, close out.txt and say so; the main thread
// then ends the process. Windows ends it itself five seconds after a close;
// the main thread needs a few milliseconds, unless out.txt or the console
// hangs.
constexpr DWORD kClosingGrace = 4000;
// How often the handler cancels the main thread's blocked call.
constexpr DWORD kCancelEvery = 50;

// The stage, and the cancels that depend on it, change under this lock, so
// that no cancel meant for out.txt reaches the console texts after the sweep.
CRITICAL_SECTION stageLock;
InterruptionStage stage = InterruptionStage::usualCourse;
ULONGLONG tellingBegan = 0;
HANDLE mainThread = nullptr;

bool isClosing(DWORD event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Notes the event and cancels the main thread's blocked call: in the sweep
// any (a CreateFile or WriteFile waiting on a hung share, the progress line,
// which goes on), while the outcome is told after a closing request only a
// console that has hung for kConsoleGiveUpAfter. Returns the stage it found.
InterruptionStage noteAndCancel(DWORD event)
{
    EnterCriticalSection(&stageLock);
    const InterruptionStage now = stage;
    if (now != InterruptionStage::usualCourse) {
        requestInterruption(isClosing(event) ? Interruption::byClosing : Interruption::byOperator);
    }
    const bool consoleHangs = now == InterruptionStage::telling && interruptionRequested() == Interruption::byClosing &&
                              GetTickCount64() - tellingBegan >= static_cast<ULONGLONG>(kConsoleGiveUpAfter);
    if (now == InterruptionStage::sweep || consoleHangs) CancelSynchronousIo(mainThread);
    LeaveCriticalSection(&stageLock);
    return now;
}

BOOL WINAPI noteInterruption(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !isClosing(event)) return FALSE;
    if (noteAndCancel(event) == InterruptionStage::usualCourse) return FALSE;
    if (!isClosing(event)) {
        // The process goes on: cancel for as long as the sweep may block.
        while (noteAndCancel(event) == InterruptionStage::sweep) Sleep(kCancelEvery);
        return TRUE;
    }
    // The process ends as soon as this returns: the main thread, once the
    // outcome is told, ends it first (leaveInterruptionStagesOrExit).
    for (DWORD waited = 0; waited < kClosingGrace; waited += kCancelEvery) {
        Sleep(kCancelEvery);
        noteAndCancel(event);
    }
    return FALSE;
}

}  // namespace

void letFailedWritesFail()
{
    // Windows has no signals for a write that fails: the call fails.
}

void enterInterruptionStage(InterruptionStage next)
{
    static const bool added = [] {
        InitializeCriticalSection(&stageLock);
        // A process started with Ctrl+C ignored keeps ignoring it: the system
        // does not call handlers for it then.
        return SetConsoleCtrlHandler(noteInterruption, TRUE) != 0;
    }();
    (void)added;
    EnterCriticalSection(&stageLock);
    if (next == InterruptionStage::sweep) {
        // The thread whose calls on out.txt a request cancels: this one.
        if (mainThread != nullptr) CloseHandle(mainThread);
        mainThread = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    }
    if (next == InterruptionStage::telling) tellingBegan = GetTickCount64();
    stage = next;
    LeaveCriticalSection(&stageLock);
}

Interruption leaveInterruptionStagesOrExit(int status)
{
    EnterCriticalSection(&stageLock);
    stage = InterruptionStage::usualCourse;
    const Interruption request = takeInterruptionRequest();
    LeaveCriticalSection(&stageLock);
    // A closing console's handler holds the process open until now; ending
    // here, the table closed and the outcome told, gives the run's own status
    // instead of the system's.
    if (request == Interruption::byClosing) ExitProcess(static_cast<UINT>(status));
    return request;
}
