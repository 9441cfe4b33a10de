#pragma once

// raduvaviri-cli's commands that talk to a device: read and verify.
#include <optional>
#include <string>

namespace raduvaviri {

// How the command line names the device and the link's limits.
struct CliDeviceOptions {
    std::optional<std::string> tcp;     // ADDRESS[:PORT]
    std::optional<std::string> serial;  // PORT
    bool firmware = false;              // read: the firmware too
    int answerTimeoutMs = 0;            // 0: the link's own default
    int retries = 0;
};

// Reads the device into outDir: bin/bank.bin and bin/bank2.bin (bank2.bin
// alone over TFTP), bin/firmware.sim with firmware, and the project the
// images make. The progress goes to the console and to Update_Status.xml in
// outDir/bin, and Update_Stop.txt there stops it, as with the updaters. Exit
// status: the updaters' codes, and 1 when the images came but are not the
// images of a build (they are kept; no project is written).
int readDevice(const CliDeviceOptions& options, const std::string& outDir);

// Builds the project in memory, reads the device and prints what differs
// (A the project, B the device). 0 the same, 1 different, else the updaters'
// codes (2 arguments or a project that does not build, 4 no answer, 5 refused...).
int verifyDevice(const CliDeviceOptions& options, const std::string& projectDir, bool json);

}  // namespace raduvaviri
