// The console's control events during the sweep, on Windows: Ctrl+C and
// Ctrl+Break, and the console window closing, the user logging off and the
// system shutting down.

#include <windows.h>

#include "platform/interruption.h"

namespace {

// How long the handler of a closing console holds the process open for the
// sweep to finish its row, close out.txt and say so. Windows ends the process
// itself about five seconds after a close; the main thread needs a few
// milliseconds. When it is done the program ends, and this thread with it.
constexpr DWORD kClosingGrace = 4000;

// The exit code Windows gives a process ended by Ctrl+C.
constexpr UINT kEndedByControlEvent = 0xC000013A;  // STATUS_CONTROL_C_EXIT

bool catching = false;

// Runs on a thread that the system starts for each event.
BOOL WINAPI noteInterruption(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        requestInterruption(Interruption::byOperator);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends as soon as this returns: the main thread, ending
        // the program, ends it first.
        requestInterruption(Interruption::byClosing);
        Sleep(kClosingGrace);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void catchInterruptions()
{
    // A process started with Ctrl+C ignored keeps ignoring it: the system
    // does not call handlers for it then.
    catching = SetConsoleCtrlHandler(noteInterruption, TRUE) != 0;
}

void stopCatchingInterruptions()
{
    if (catching) SetConsoleCtrlHandler(noteInterruption, FALSE);
    catching = false;
    // What the system's own handler does with any of these events.
    if (takeInterruptionRequest() != Interruption::none) ExitProcess(kEndedByControlEvent);
}
