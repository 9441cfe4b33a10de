#pragma once

#include <cstdint>

namespace raduvaviri {

// The running program's own process id, as the system numbers it.
std::int64_t currentProcessId();

// Whether the program's standard output is a terminal (not a file or a pipe).
bool standardOutputIsTerminal();

}  // namespace raduvaviri
