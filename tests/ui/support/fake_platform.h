#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/manual_clock.h"
#include "ui/update/device_platform.h"

namespace raduvaviri::testing {

class FixedPorts : public PortEnumerator {
public:
    explicit FixedPorts(std::vector<std::string> names) : names_(std::move(names)) {}
    std::vector<std::string> ports() override { return names_; }

private:
    std::vector<std::string> names_;
};

using test::ManualClock;

// A device that answers the echo requests as scripted: one entry per request,
// true for a reply with data, false for none (the reply wait runs out).
class ScriptedEcho : public EchoClient {
public:
    bool send(std::string_view host, std::string_view data) override;
    std::optional<std::size_t> receive() override;
    std::string lastError() const override { return error; }
    bool notAllowed() const override { return echoNotAllowed; }

    std::deque<bool> replies;  // when empty: no reply
    std::vector<std::string> hosts;
    bool refuseAddress = false;
    bool echoNotAllowed = false;  // the system lets no echo request out
    std::string error;

private:
    bool pending_ = false;
    std::size_t pendingSize_ = 0;
};

struct StartedProgram {
    std::filesystem::path program;
    std::string parameter;
    int tipo;
};

class RecordingStarter : public ProgramStarter {
public:
    ProgramRun Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter, std::uint8_t tipo,
                             const WaitOptions&) override {
        started.push_back({NomeSW, Parameter, tipo});
        ProgramRun run;
        run.started = run.exited = true;
        run.exitCode = 0;
        return run;
    }
    // Every recorded run has ended at once, with exit code 0.
    ProcessStatus processState(std::int64_t) override { return {ProcessState::Ended, 0}; }
    std::vector<StartedProgram> started;
};

// A device platform that reaches nothing: one serial port "ttyS0", an echo
// that answers as scripted (nothing scripted: no answer), a manual clock and a
// starter that records the programs instead of starting them.
DevicePlatform offlinePlatform();

}  // namespace raduvaviri::testing
