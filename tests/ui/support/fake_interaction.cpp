/*
 * Stores messages and questions for the test to inspect; a message is already in the list when
 * onMessage runs, so the callback can count it.
 */
#include "support/fake_interaction.h"

namespace raduvaviri::testing {

void FakeInteraction::showMessage(Icon icon, const std::string& text) {
    messages.push_back({icon, text});
    if (onMessage) onMessage(messages.back());
}

bool FakeInteraction::askYesNo(const std::string& text) {
    questions.push_back(text);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace raduvaviri::testing
