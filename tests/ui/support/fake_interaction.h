#pragma once

#include <deque>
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

    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::vector<std::string> urls;
    // Runs while a message is "on screen", e.g. to check the window state.
    std::function<void(const Message&)> onMessage;

    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
    void clear() {
        messages.clear();
        questions.clear();
        urls.clear();
    }
};

}  // namespace raduvaviri::testing
