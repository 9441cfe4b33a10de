#pragma once

// What the tests that read a device (the simulator, or a peer played by the
// test) share: a small project, the images a device holds of it, and the wait
// indicator while the read runs.
#include <filesystem>
#include <string>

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

}  // namespace raduvaviri::testing
