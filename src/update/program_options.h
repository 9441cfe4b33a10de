#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace raduvaviri {

// One option of a program's command line. A program keeps all of its options
// in one table, which both its parser and its usage text read.
struct ProgramOption {
    // How an option that takes a value is given it.
    enum class Value {
        None,      // a switch
        Next,      // the next argument: --state DIR
        Joined,    // after "=": --retries=N
        Either,    // --project NAME or --project=NAME
    };
    int id;                  // the program's own name for the option
    std::string_view name;   // "--state"
    std::string_view alias;  // "-h", or empty
    Value value = Value::None;
    std::string_view valueName;  // "DIR", shown in the usage text
    // Its lines in the usage text, separated by '\n'; empty for an option
    // that is described with something else.
    std::string_view help;
};

// The option an argument names and, for Joined and Either, the value after
// its "="; nothing when it names none of them.
struct OptionMatch {
    const ProgramOption* option = nullptr;
    std::optional<std::string> joinedValue;
};
std::optional<OptionMatch> findOption(std::span<const ProgramOption> options, std::string_view argument);

// One entry of a usage text: "  " label, then the help's first line from the
// given column (on a line of its own below when the label reaches within two
// blanks of it), and its further lines at that column.
std::string usageEntry(std::string_view label, std::string_view help, std::size_t column);

// The usage lines of the options that have help, in the table's order; an
// option's label is its name, its alias and the value it takes.
std::string optionsUsage(std::span<const ProgramOption> options, std::size_t column);

}  // namespace raduvaviri
