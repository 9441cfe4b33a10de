/*
 * Translates between update steps and their two-letter tokens, and checks a list of operation
 * tokens. stepToken is the single place where the words are defined; stepFromToken and
 * parseOperationTokens compare against its result, so the two directions cannot drift apart.
 */
#include "update/update_operations.h"

#include <span>

namespace raduvaviri {

namespace {

constexpr std::span<const UpdateStep> Steps{All_Update_Steps};

}  // namespace

std::string_view stepToken(UpdateStep step) {
    switch (step) {
    case UpdateStep::WriteFirmware: return "FW";
    case UpdateStep::ReadFirmware: return "FR";
    case UpdateStep::WriteConfiguration: return "PW";
    case UpdateStep::ReadConfiguration: return "PR";
    }
    return "NO";
}

std::optional<UpdateStep> stepFromToken(std::string_view token) {
    for (const UpdateStep step : Steps) {
        if (token == stepToken(step)) return step;
    }
    return std::nullopt;
}

std::optional<std::vector<UpdateStep>> parseOperationTokens(const std::vector<std::string>& tokens, std::string& error) {
    if (tokens.size() != Steps.size()) {
        error = "expected four operation tokens (FW|NO FR|NO PW|NO PR|NO), got " + std::to_string(tokens.size());
        return std::nullopt;
    }
    std::vector<UpdateStep> steps;
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        // Each position accepts its own step's token or "NO", so the result keeps the update order
        // and holds no duplicate: FW NO PW NO gives WriteFirmware, WriteConfiguration, while PW in
        // first place is an error.
        if (tokens[i] == stepToken(Steps[i])) {
            steps.push_back(Steps[i]);
        } else if (tokens[i] != "NO") {
            error = "operation token " + std::to_string(i + 1) + " is \"" + tokens[i] + "\", expected " +
                    std::string(stepToken(Steps[i])) + " or NO";
            return std::nullopt;
        }
    }
    if (steps.empty()) {
        error = "the operation tokens choose no step";
        return std::nullopt;
    }
    return steps;
}

}  // namespace raduvaviri
