#include "platform/this_process.h"

#ifdef _WIN32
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

}  // namespace raduvaviri
