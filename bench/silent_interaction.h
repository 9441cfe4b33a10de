/*
 * Supplies an implementation of the program's UserInteraction interface that opens no window, so
 * code that would otherwise wait for a person runs on unattended.
 */
#pragma once

// The user of a benchmark: messages are dropped, questions answered No, file
// dialogs cancelled.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/user_interaction.h"

namespace bench_support {

// Holds no state: each answer is a constant whatever the arguments, so repeated runs meet the same
// replies.
class SilentInteraction : public raduvaviri::UserInteraction {
public:
    void showMessage(Icon, const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    void openUrl(const std::string&) override {}
    std::optional<std::filesystem::path> chooseFileToSave(const std::string&, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        // An empty optional means no path was chosen, here and in chooseFileToOpen.
        return std::nullopt;
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string&, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        return std::nullopt;
    }
};

}  // namespace bench_support
