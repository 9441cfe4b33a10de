#pragma once

#include <string>
#include <vector>

namespace raduvaviri {

// The serial ports the update dialog offers; the system's ports in the program,
// a fixed list in tests.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;

    // The ports present, by name ("COM3" on Windows, "ttyUSB0" on Linux), in
    // increasing natural order (on Linux the running simulators' ports, such
    // as "pts/3", follow). The device path is the updater style's device
    // prefix followed by the name.
    virtual std::vector<std::string> ports() = 0;

    // The text the list shows for a port ports() gave: the name itself,
    // unless the port needs telling apart (a device simulator's pseudo-terminal).
    virtual std::string label(const std::string& name) { return name; }
};

}  // namespace raduvaviri
