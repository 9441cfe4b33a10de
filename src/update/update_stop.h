#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "update/clock.h"

namespace raduvaviri {

// The configurator's request that an updater stop: a small file in the bin
// folder the updater was given, beside its status document. A file serves
// both systems alike: the updater looks for it between steps and during
// transfers and ends the transfer itself, by the protocol's own cancel, so no
// signal breaks into a read or a write at some arbitrary point and no kernel
// object's name has to be agreed on; and it reaches only the updater of that
// one folder.
//
// It holds the process id of the updater to stop, in decimal, or nothing: an
// updater stops for a request that names it or names none.
inline constexpr std::string_view Update_Stop_File = "Update_Stop.txt";

// Asked while a transfer runs; true once the updater is to stop.
using StopRequest = std::function<bool()>;

std::filesystem::path updateStopPath(const std::filesystem::path& binFolder);

// Writes the request (replaced atomically); false with the reason.
bool requestUpdateStop(const std::filesystem::path& binFolder, std::int64_t processId, std::string& error);

// Removes a request, before a run starts and after it has ended.
void removeUpdateStop(const std::filesystem::path& binFolder);

// Whether the folder holds a request that names processId or no process.
bool updateStopRequested(const std::filesystem::path& binFolder, std::int64_t processId);

// The updater's look at the request: at most every interval on the clock, so
// that a transfer's many progress reports cost no file system call each.
// Once it has seen a request it answers true from then on.
class UpdateStopWatch {
public:
    UpdateStopWatch(std::filesystem::path binFolder, std::int64_t processId, Clock& clock,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    bool requested();
    // A StopRequest that asks this watch (which must outlive it).
    StopRequest request() {
        return [this] { return requested(); };
    }

private:
    std::filesystem::path binFolder_;
    std::int64_t processId_;
    Clock& clock_;
    std::chrono::milliseconds interval_;
    std::optional<std::int64_t> lookedAt_;
    bool requested_ = false;
};

}  // namespace raduvaviri
