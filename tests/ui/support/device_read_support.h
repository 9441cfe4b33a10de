#pragma once

// What the tests that read a device (the simulator, or a peer played by the
// test) share: a small project, the images a device holds of it, and the wait
// indicator while the read runs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUdpSocket>

#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"

namespace raduvaviri {
class UpdaterWaitIndicator;
}

namespace raduvaviri::testing {

// The documents of a small project in dir: the general parameters with the
// hardware type and CAN baud rate given, and one receive rule.
void writeSmallProject(const std::filesystem::path& dir, int hardwareType, int canBaud);

// Builds the images of the project in projectDir into its bin folder; empty,
// or the build's error.
std::string buildProjectImages(const std::filesystem::path& projectDir);

// Puts the images of such a project (built in scratch) into a simulator's
// state folder device, as a device holds them; empty, or the build's error.
std::string seedDevice(const std::filesystem::path& device, int hardwareType, int canBaud,
                       const std::filesystem::path& scratch);

// The wait indicator on screen, or null.
UpdaterWaitIndicator* shownWaitIndicator();

// A device on address:2007 that takes the read request and never answers:
// once the wait indicator shows, the user presses its Cancel.
class SilentDeviceCancelled {
public:
    explicit SilentDeviceCancelled(const std::string& address);
    // Empty once the address is bound, else why not.
    QString problem() const { return problem_; }
    // The first datagram the device got.
    const QByteArray& request() const { return request_; }
    bool pressed() const { return pressed_; }

private:
    QUdpSocket socket_;
    QString problem_;
    QByteArray request_;
    bool pressed_ = false;
};

// A simulator that holds the images of such a project and serves them on a
// serial line of its own (a pseudo-terminal, registered in a runtime folder
// of the test's), started with the further arguments given.
class SerialDevice {
public:
    SerialDevice(const std::filesystem::path& simulator, int hardwareType, int canBaud,
                 std::vector<std::string> extra = {});
    // Empty once the simulator answers, else why not.
    std::string problem() const;
    test::SimProcess& sim() { return *sim_; }
    // The state folder, which holds what the device holds.
    std::filesystem::path state() const { return scratch_ / "device"; }
    // The line's name as the port list shows it ("pts/N").
    QString port() const;

private:
    test::TempFolder runtime_{"runtime"};
    test::TempFolder scratch_{"sim"};
    std::string seeded_;
    std::unique_ptr<test::SimProcess> sim_;
};

}  // namespace raduvaviri::testing
