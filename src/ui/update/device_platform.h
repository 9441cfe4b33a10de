#pragma once

#include <memory>

#include "update/clock.h"
#include "update/echo_client.h"
#include "update/port_enumerator.h"
#include "update/program_starter.h"

namespace raduvaviri {

// What the device update needs of the computer: its serial ports, ICMP echo, a
// clock and a way to run the updaters. The system's in the program; tests
// replace any of them.
struct DevicePlatform {
    std::unique_ptr<PortEnumerator> ports;
    std::unique_ptr<EchoClient> echo;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<ProgramStarter> starter;
    // How long Start_Program waits for an updater.
    std::chrono::milliseconds updaterLimit{150000};

    static DevicePlatform system();
};

}  // namespace raduvaviri
