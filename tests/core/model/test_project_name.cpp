#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/project_name.h"

namespace raduvaviri {
namespace {

struct NameCase {
    std::string name;
    bool safe;
};

// Test names and failure messages show the name, control characters escaped.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"';
    for (unsigned char ch : c.name) {
        if (ch < 0x20 || ch == 0x7F) {
            *out << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
        } else {
            *out << ch;
        }
    }
    *out << "\" " << (c.safe ? "safe" : "refused");
}

class ProjectNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProjectNameTest, RefusesNamesThatLeavePROJECTSOrWindowsCannotStore) {
    const NameCase& c = GetParam();
    EXPECT_EQ(isSafeProjectName(c.name), c.safe) << "name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProjectNameTest,
    ::testing::Values(
        // Ordinary names, blanks and dots inside, non-ASCII letters.
        NameCase{"Plant_A", true}, NameCase{"Line 2", true}, NameCase{" leading blank", true},
        NameCase{"v1.2 final", true}, NameCase{"...x", true}, NameCase{"Fräsmaschine", true},
        NameCase{"\xE6\x97\xA5\xE6\x9C\xAC", true},
        // Look like device names but are not.
        NameCase{"CONSOLE", true}, NameCase{"COM10", true}, NameCase{"LPT0", true}, NameCase{"COM", true},
        NameCase{"NULL.txt", true}, NameCase{"xCON", true}, NameCase{"AUX_1", true},
        // Empty, current and parent folder.
        NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
        // Path separators and the other characters Windows refuses.
        NameCase{"a/b", false}, NameCase{"a\\b", false}, NameCase{"../escape", false}, NameCase{"..\\escape", false},
        NameCase{"/abs", false}, NameCase{"C:", false}, NameCase{"a:b", false}, NameCase{"a*", false},
        NameCase{"a?", false}, NameCase{"a\"b", false}, NameCase{"<a", false}, NameCase{"a>", false},
        NameCase{"a|b", false},
        // Control characters.
        NameCase{std::string("a\0b", 3), false}, NameCase{"a\tb", false}, NameCase{"a\nb", false},
        NameCase{"a\x1F", false}, NameCase{"a\x7F", false}, NameCase{"a\xC2\x85z", false},
        // Device names in any letter case, with or without an extension.
        NameCase{"CON", false}, NameCase{"con", false}, NameCase{"Prn", false}, NameCase{"aux", false},
        NameCase{"NUL", false}, NameCase{"COM1", false}, NameCase{"com9", false}, NameCase{"LPT1", false},
        NameCase{"lpt9", false}, NameCase{"CON.txt", false}, NameCase{"nul.tar.gz", false},
        NameCase{"Com3.project", false}, NameCase{"NUL .txt", false}, NameCase{"COM\xC2\xB9", false},
        // Trailing blank or full stop.
        NameCase{"name ", false}, NameCase{"name.", false}, NameCase{" ", false}, NameCase{"name. ", false}));

}  // namespace
}  // namespace raduvaviri
