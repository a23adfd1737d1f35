#pragma once

// For the libraries the tests preload into the program (LD_PRELOAD) to
// replace the C library's calls: the call replaced, and the mode argument
// of open.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cstdarg>

namespace preloaded {

// The C library's own `name`, the one the replacement stands before.
template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode of an open that creates a file, which only then is passed.
inline mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace preloaded
