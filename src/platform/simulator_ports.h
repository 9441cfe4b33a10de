#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace raduvaviri {

// The pseudo-terminals of the running device simulators, so that the update
// dialog offers them beside the real serial ports. A simulator registers its
// port when it starts and removes it when it ends; entries of simulators that
// ended without removing theirs are dropped. One file per user:
// $XDG_RUNTIME_DIR/raduvaviri/simulator-ports when XDG_RUNTIME_DIR names a
// folder, else <temporary folder>/raduvaviri-<uid>/simulator-ports; the folder
// is made for the user alone (0700) and one that belongs to another user is
// not used. Each line: the process id, a tab, the port's path.
//
// On Windows the simulator is given a COM port, which the port list finds
// anyway: nothing is registered and the list is empty.

struct SimulatorPort {
    std::string path;  // "/dev/pts/3"
    long pid = 0;
    bool operator==(const SimulatorPort&) const = default;
};

// The registry file; empty, with the reason in error, when its folder cannot
// be made or belongs to someone else.
std::filesystem::path simulatorPortsFile(std::string* error = nullptr);

// Adds (or renews) the port of a running simulator; false with the reason in error.
bool registerSimulatorPort(const std::string& path, long pid, std::string* error = nullptr);
// Removes the entries of that path.
void unregisterSimulatorPort(const std::string& path);
// The registered ports whose simulator still runs and whose path exists, in
// the order they were registered.
std::vector<SimulatorPort> listSimulatorPorts();

}  // namespace raduvaviri
