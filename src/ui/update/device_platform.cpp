/*
 * Fills a DevicePlatform with the system's own port list, echo client, clock and program starter,
 * owned by the returned struct; updaterLimit keeps its default.
 */
#include "ui/update/device_platform.h"

#include "platform/system_echo_client.h"
#include "platform/system_port_enumerator.h"
#include "platform/system_program_starter.h"

namespace raduvaviri {

DevicePlatform DevicePlatform::system() {
    DevicePlatform p;
    p.ports = std::make_unique<SystemPortEnumerator>();
    p.echo = std::make_unique<SystemEchoClient>();
    p.clock = std::make_unique<SteadyClock>();
    p.starter = std::make_unique<SystemProgramStarter>();
    return p;
}

}  // namespace raduvaviri
