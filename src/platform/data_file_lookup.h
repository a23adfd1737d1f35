#pragma once

#include <string>

// What the working folder tells about a data file that could not be opened,
// so that the operator learns the cause: the two that Windows hides from
// them (a name with a second ".txt" that Explorer shows without it, a
// program started inside a ZIP) among them.
struct DataFileLookup {
    bool isFolder = false;    // a folder has the file's name
    bool unreadable = false;  // the file is there but cannot be opened for reading
    // Whether the file is there cannot be known: the folder cannot be listed
    // or searched (a folder the user may not look into).
    bool folderNotViewable = false;
    unsigned long error = 0;        // why not: errno on Linux, the Win32 error on Windows
    bool nameWithTxtAdded = false;  // no such file, but a file of the name and ".txt" ("in.txt.txt")
    bool startedInsideZip = false;  // Windows: the folder is where Explorer unpacks a file of a ZIP to run it
};

// Looks at the file `name` of the working folder when it could not be
// opened: missing, or there but unreadable, and why. On Windows names are
// compared without regard to letter case, as its file systems do.
DataFileLookup lookAtUnopenedFile(const char* name);

// A path in the system's own characters.
#ifdef _WIN32
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

// The working folder's full path, where the program looks for its files, or
// why the system cannot tell it (a folder deleted while the program ran).
struct WorkingFolder {
    SystemPath path;
    unsigned long error = 0;  // errno on Linux, the Win32 error on Windows; 0 when the path is known
};
WorkingFolder workingFolder();
