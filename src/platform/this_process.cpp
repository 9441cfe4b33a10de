#include "platform/this_process.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace raduvaviri {

std::int64_t currentProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

bool standardOutputIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return ::isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace raduvaviri
