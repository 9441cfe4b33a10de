#include "update/batch_report.h"

#include <algorithm>
#include <cstdio>

#include "model/json_text.h"
#include "update/update_status.h"

namespace raduvaviri {

namespace {

std::string resultWord(const DeviceUpdateResult& result) {
    return std::string(updaterExitName(exitCodeOf(result.outcome.code)));
}

std::string seconds(std::int64_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

std::string stepsDone(const DeviceUpdateResult& result) {
    return result.outcome.completed.empty() ? "-" : stepTokens(result.outcome.completed);
}

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string stepList(const std::vector<UpdateStep>& steps) {
    std::string text = "[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        text += (i ? ", " : "") + jsonString(stepToken(steps[i]));
    }
    return text + "]";
}

}  // namespace

std::string deviceResultLine(const DeviceUpdateResult& result) {
    const std::string name = result.target.name();
    if (result.ok()) return name + ": done, " + stepsDone(result) + " in " + seconds(result.milliseconds);
    std::string line = name + ": " + resultWord(result);
    if (result.outcome.failedStep) line += " at " + std::string(stepToken(*result.outcome.failedStep));
    return line + " after " + seconds(result.milliseconds) + ": " + result.outcome.reason;
}

std::string batchResultTable(const std::vector<DeviceUpdateResult>& results) {
    const std::string headings[] = {"target", "result", "steps done", "time"};
    std::size_t widths[4] = {headings[0].size(), headings[1].size(), headings[2].size(), headings[3].size()};
    for (const DeviceUpdateResult& r : results) {
        widths[0] = std::max(widths[0], r.target.name().size());
        widths[1] = std::max(widths[1], resultWord(r).size());
        widths[2] = std::max(widths[2], stepsDone(r).size());
        widths[3] = std::max(widths[3], seconds(r.milliseconds).size());
    }
    const auto row = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                         const std::string& reason) {
        std::string line = padded(a, widths[0] + 2) + padded(b, widths[1] + 2) + padded(c, widths[2] + 2);
        line += reason.empty() ? d : padded(d, widths[3] + 2) + reason;
        return line + "\n";
    };
    std::string text = row(headings[0], headings[1], headings[2], headings[3], "reason");
    std::size_t succeeded = 0;
    for (const DeviceUpdateResult& r : results) {
        text += row(r.target.name(), resultWord(r), stepsDone(r), seconds(r.milliseconds), r.outcome.reason);
        succeeded += r.ok() ? 1 : 0;
    }
    return text + std::to_string(succeeded) + " of " + std::to_string(results.size()) + " devices updated\n";
}

std::string batchReportJson(const BatchRecord& record) {
    std::string text = "{\n  \"project\": " + jsonString(record.project) + ",\n  \"steps\": " + stepList(record.steps) +
                       ",\n  \"files\": [";
    for (std::size_t i = 0; i < record.files.size(); ++i) {
        const SentFile& f = record.files[i];
        text += std::string(i ? "," : "") + "\n    {\"name\": " + jsonString(f.name) + ", \"path\": " +
                jsonString(f.path) + ", \"bytes\": " + std::to_string(f.bytes) + ", \"sha256\": " +
                jsonString(f.sha256) + "}";
    }
    text += record.files.empty() ? "],\n" : "\n  ],\n";
    text += "  \"devices\": [";
    std::size_t succeeded = 0;
    for (std::size_t i = 0; i < record.devices.size(); ++i) {
        const DeviceUpdateResult& d = record.devices[i];
        succeeded += d.ok() ? 1 : 0;
        const std::string failed =
            d.outcome.failedStep ? jsonString(stepToken(*d.outcome.failedStep)) : std::string("null");
        text += std::string(i ? "," : "") + "\n    {\"target\": " + jsonString(d.target.name()) +
                ", \"result\": " + jsonString(resultWord(d)) +
                ", \"exit_code\": " + std::to_string(exitCodeOf(d.outcome.code)) +
                ", \"steps_done\": " + stepList(d.outcome.completed) + ", \"failed_step\": " + failed +
                ", \"milliseconds\": " + std::to_string(d.milliseconds) + ", \"reason\": " +
                jsonString(d.outcome.reason) + "}";
    }
    text += record.devices.empty() ? "],\n" : "\n  ],\n";
    text += "  \"succeeded\": " + std::to_string(succeeded) +
            ",\n  \"failed\": " + std::to_string(record.devices.size() - succeeded) + "\n}\n";
    return text;
}

}  // namespace raduvaviri
