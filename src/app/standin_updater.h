#pragma once

#include <string>
#include <vector>

namespace raduvaviri::standin {

// Stand-ins for the converter's two updater programs, which belong to the
// converter installation. They check the command line the configurator built
// and the files they would send, say what they would write to the device, and
// never open a serial port or a network connection.
//
// Output: what would be done goes to standard output, errors to standard error,
// and both, preceded by every received argument on a line of its own
// ("argv[1]: /dev/ttyUSB0"), are appended to <program folder>/<program name>.log;
// on Windows the whole command line is logged as well ("command line: ...").
//
// Exit codes: 0 done, 2 a command line the configurator does not build,
// 3 a file to send that is missing or not a valid image.
//
// RADUVAVIRI_STANDIN_SLEEP_MS: when set to a number of milliseconds, the stand-in
// sleeps that long before it exits (after its log is written), to act as a slow
// update in tests of the configurator's time limit.

enum class UpdaterKind { Serial, Tcp };

inline constexpr int Exit_Done = 0;
inline constexpr int Exit_Bad_Arguments = 2;
inline constexpr int Exit_Bad_Files = 3;

// Runs the stand-in of the given kind and returns its exit code.
int runStandIn(UpdaterKind kind, const std::vector<std::string>& arguments);

}  // namespace raduvaviri::standin
