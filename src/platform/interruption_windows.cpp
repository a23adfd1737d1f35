// The console's control events on Windows, from the creation of out.txt until
// the run has told its outcome: Ctrl+C and Ctrl+Break, and the console window
// closing, the user logging off and the system shutting down.
//
// The system runs the handler on a thread of its own, holding the lock of the
// process's list of handlers: the main thread must not touch that list while
// a handler may run, or it waits for the handler. So the handler is added
// once and never removed; outside the sweep it hands every event on to the
// system's own handling.

#include <windows.h>

#include "platform/interruption.h"

namespace {

// How long the handler of a closing console holds the process open for the
// main thread to finish its row, close out.txt and say so; the main thread
// then ends the process. Windows ends it itself five seconds after a close;
// the main thread needs a few milliseconds, unless out.txt hangs.
constexpr DWORD kClosingGrace = 4000;
// How often the closing handler cancels a call on out.txt that the main
// thread may have begun after the handler's first cancel.
constexpr DWORD kCancelEvery = 50;

enum class Stage {
    usualCourse,  // events take the system's own handling
    fileWork,     // the sweep: events are noted and break into calls on out.txt
    telling,      // out.txt is closed: events are noted
};

// The stage, and the cancel that depends on it, change under this lock, so
// that no cancel can reach the console texts after the sweep.
CRITICAL_SECTION stageLock;
Stage stage = Stage::usualCourse;
HANDLE mainThread = nullptr;

bool isClosing(DWORD event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Notes the event and cancels the main thread's call on out.txt, if it is in
// one (a CreateFile or WriteFile waiting on a hung share). Returns false when
// the event is the system's to handle.
bool noteAndCancel(DWORD event)
{
    EnterCriticalSection(&stageLock);
    const bool noted = stage != Stage::usualCourse;
    if (noted) requestInterruption(isClosing(event) ? Interruption::byClosing : Interruption::byOperator);
    if (stage == Stage::fileWork) CancelSynchronousIo(mainThread);
    LeaveCriticalSection(&stageLock);
    return noted;
}

BOOL WINAPI noteInterruption(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && !isClosing(event)) return FALSE;
    if (!noteAndCancel(event)) return FALSE;
    if (!isClosing(event)) return TRUE;
    // The process ends as soon as this returns: the main thread, once the
    // outcome is told, ends it first (stopCatchingInterruptions).
    for (DWORD waited = 0; waited < kClosingGrace; waited += kCancelEvery) {
        Sleep(kCancelEvery);
        noteAndCancel(event);
    }
    return FALSE;
}

void setStage(Stage next)
{
    EnterCriticalSection(&stageLock);
    stage = next;
    LeaveCriticalSection(&stageLock);
}

}  // namespace

void catchInterruptions()
{
    static const bool added = [] {
        InitializeCriticalSection(&stageLock);
        // A process started with Ctrl+C ignored keeps ignoring it: the system
        // does not call handlers for it then.
        return SetConsoleCtrlHandler(noteInterruption, TRUE) != 0;
    }();
    (void)added;
    EnterCriticalSection(&stageLock);
    // The thread whose calls on out.txt a request cancels: this one.
    if (mainThread != nullptr) CloseHandle(mainThread);
    mainThread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    stage = Stage::fileWork;
    LeaveCriticalSection(&stageLock);
}

void stopInterruptingCalls() { setStage(Stage::telling); }

Interruption stopCatchingInterruptions(int status)
{
    EnterCriticalSection(&stageLock);
    stage = Stage::usualCourse;
    const Interruption request = takeInterruptionRequest();
    LeaveCriticalSection(&stageLock);
    // A closing console's handler holds the process open until now; ending
    // here, the table closed and the outcome told, gives the run's own status
    // instead of the system's.
    if (request == Interruption::byClosing) ExitProcess(static_cast<UINT>(status));
    return request;
}
