#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "model/user_interaction.h"

namespace raduvaviri::testing {

// Records every message and answers questions from a queue (No when empty).
class FakeInteraction : public UserInteraction {
public:
    struct Message {
        Icon icon;
        std::string text;
    };

    void showMessage(Icon icon, const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void openUrl(const std::string& url) override { urls.push_back(url); }
    // File dialogs are answered from files (nothing, as a cancel, when it is empty).
    std::optional<std::filesystem::path> chooseFileToSave(const std::string& title, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        return nextFile(title);
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        return nextFile(title);
    }

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::vector<std::string> urls;
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<std::string> fileDialogs;  // their titles
    // Runs while a message is "on screen", e.g. to check the window state.
    std::function<void(const Message&)> onMessage;

    std::optional<std::filesystem::path> nextFile(const std::string& title) {
        fileDialogs.push_back(title);
        if (files.empty()) return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }

    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
    void clear() {
        messages.clear();
        questions.clear();
        urls.clear();
    }
};

}  // namespace raduvaviri::testing
