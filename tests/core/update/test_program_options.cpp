/*
 * Checks how a table of options is searched and how its usage text is laid out. The Options table
 * serves both the search and the full usage text, so a change to an entry can show in either test.
 * Its entries cover the four ways to take a value: none, in the next argument, joined by an equals
 * sign, or either of the last two.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "update/program_options.h"

using namespace raduvaviri;

namespace {

enum { Switch, Help, Next, Joined, Either };

using Value = ProgramOption::Value;
// The last entry has no help text, which keeps it out of the usage text below. The line break in
// the help of --state tests that its second line starts at the help column.
const ProgramOption Options[] = {
    {Switch, "--no-tftp", {}, Value::None, {}, "no TFTP server"},
    {Help, "--help", "-h", Value::None, {}, "show this text"},
    {Next, "--state", {}, Value::Next, "DIR", "where the files are\nkept"},
    {Joined, "--retries", {}, Value::Joined, "N", "attempts"},
    {Either, "--project", {}, Value::Either, "NAME", {}},
};

TEST(FindOption, NamesAliasesAndValuesAsEachOptionTakesThem) {
    const struct {
        const char* argument;
        std::optional<int> id;  // none: no option
        // No value and an empty value differ: "--retries=" gives an empty string, "--project"
        // gives none. Only the first equals sign splits, so "--project=a=b" has the value "a=b".
        std::optional<std::string> joined;
    } cases[] = {
        {"--no-tftp", Switch, std::nullopt},
        {"--help", Help, std::nullopt},
        {"-h", Help, std::nullopt},
        {"--state", Next, std::nullopt},
        {"--retries=3", Joined, "3"},
        {"--retries=", Joined, ""},
        {"--project", Either, std::nullopt},
        {"--project=Plant A", Either, "Plant A"},
        {"--project=a=b", Either, "a=b"},
        // A value only where the option takes one, and in the form it takes.
        {"--no-tftp=1", std::nullopt, std::nullopt},
        {"--help=x", std::nullopt, std::nullopt},
        {"--state=DIR", std::nullopt, std::nullopt},
        {"--retries", std::nullopt, std::nullopt},
        // No prefixes, no other spellings.
        {"--retriesx=3", std::nullopt, std::nullopt},
        {"--no-tft", std::nullopt, std::nullopt},
        {"--HELP", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const auto match = findOption(Options, c.argument);
        // Past this check a match also means that c.id holds a value, so it can be dereferenced
        // below.
        ASSERT_EQ(match.has_value(), c.id.has_value());
        if (!match) continue;
        EXPECT_EQ(match->option->id, *c.id);
        EXPECT_EQ(match->joinedValue, c.joined);
    }
}

TEST(UsageEntry, HelpStartsAtTheColumnOrBelowALongLabel) {
    EXPECT_EQ(usageEntry("--no-tftp", "no TFTP server", 23), "  --no-tftp            no TFTP server\n");
    // Two blanks and this label of 19 characters reach 21, which leaves the two blanks needed
    // before column 23. One more character leaves a single blank, and the help moves to the next
    // line.
    EXPECT_EQ(usageEntry("--tftp ADDRESS:PORT", "the address\nand port", 23),
              "  --tftp ADDRESS:PORT  the address\n"
              "                       and port\n");
    // Closer than two blanks to the column: the help goes below.
    EXPECT_EQ(usageEntry("--tftp ADDRESS:PORTS", "the address", 23),
              "  --tftp ADDRESS:PORTS\n"
              "                       the address\n");
}

TEST(OptionsUsage, EveryOptionWithHelpInTheTablesOrder) {
    // The label shows how the value is given: "--state DIR" for the next argument, "--retries=N"
    // for a joined one.
    EXPECT_EQ(optionsUsage(Options, 16),
              "  --no-tftp     no TFTP server\n"
              "  --help, -h    show this text\n"
              "  --state DIR   where the files are\n"
              "                kept\n"
              "  --retries=N   attempts\n");
}

}  // namespace
