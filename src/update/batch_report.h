#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/batch_update.h"

namespace raduvaviri {

// A file a batch update sent, for its record.
struct SentFile {
    std::string name;  // the device's name: firmware.sim, bank.bin, bank2.bin
    std::string path;  // the local file, UTF-8
    std::uint64_t bytes = 0;
    std::string sha256;  // 64 hexadecimal digits
};

// What a batch update was asked to do and how each device ended.
struct BatchRecord {
    std::string project;  // the project folder, UTF-8
    std::vector<UpdateStep> steps;
    std::vector<SentFile> files;
    std::vector<DeviceUpdateResult> devices;
};

// A device's line as it finishes: "tcp:10.0.0.5:2007: done, PW PR in 1.2 s",
// or "...: refused at PW after 0.3 s: <reason>".
std::string deviceResultLine(const DeviceUpdateResult& result);

// The final table: target, result, steps done, time, reason; a line per
// device in the order given, then the count of those that succeeded.
std::string batchResultTable(const std::vector<DeviceUpdateResult>& results);

// The report: the project, the steps, each file sent with its SHA-256, and per
// device its target, result, exit code, steps done, the step that failed, the
// time in milliseconds and the reason; then the counts.
std::string batchReportJson(const BatchRecord& record);

}  // namespace raduvaviri
