/*
 * Matches single arguments against a program's option table and lays out usage text from the same
 * table. findOption takes the first entry that fits, and optionsUsage builds each label and leaves
 * the columns to usageEntry.
 */
#include "update/program_options.h"

namespace raduvaviri {

std::optional<OptionMatch> findOption(std::span<const ProgramOption> options, std::string_view argument) {
    for (const ProgramOption& option : options) {
        if (argument == option.name || (!option.alias.empty() && argument == option.alias)) {
            // Joined takes its value only after "=": the bare name is no option of it.
            if (option.value == ProgramOption::Value::Joined) continue;
            // The match points into the caller's table, which must outlive it.
            return OptionMatch{&option, std::nullopt};
        }
        const bool joins = option.value == ProgramOption::Value::Joined || option.value == ProgramOption::Value::Either;
        // The "=" must follow the full name directly, so "--retriesX=3" does not match
        // "--retries". "--retries=" does match, with an empty value.
        if (joins && argument.size() > option.name.size() && argument.starts_with(option.name) &&
            argument[option.name.size()] == '=') {
            return OptionMatch{&option, std::string(argument.substr(option.name.size() + 1))};
        }
    }
    return std::nullopt;
}

std::string usageEntry(std::string_view label, std::string_view help, std::size_t column) {
    std::string text = "  ";
    text += label;
    // With column 20, a label of 16 characters makes 18 and still leaves two blanks; one of 17
    // pushes the help to the next line.
    if (text.size() + 2 > column) {
        text += '\n';
        text.append(column, ' ');
    } else {
        text.append(column - text.size(), ' ');
    }
    for (char c : help) {
        text += c;
        // Help should not end in a newline, or the entry gains a line of blanks.
        if (c == '\n') text.append(column, ' ');
    }
    text += '\n';
    return text;
}

std::string optionsUsage(std::span<const ProgramOption> options, std::size_t column) {
    std::string text;
    for (const ProgramOption& option : options) {
        if (option.help.empty()) continue;
        std::string label(option.name);
        if (!option.alias.empty()) label += ", " + std::string(option.alias);
        if (!option.valueName.empty()) {
            label += option.value == ProgramOption::Value::Joined ? "=" : " ";
            label += option.valueName;
        }
        text += usageEntry(label, option.help, column);
    }
    return text;
}

}  // namespace raduvaviri
