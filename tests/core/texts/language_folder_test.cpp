#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "language_test_support.h"
#include "texts/language_folder.h"
#include "texts/utf8_path.h"

using namespace raduvaviri;
using raduvaviri::test::TempFolder;

namespace {

// An empty file named by UTF-8 text, on every system.
std::filesystem::path touch(const TempFolder& folder, const std::string& name) {
    const auto file = folder.path() / pathFromUtf8(name);
    std::ofstream out(file, std::ios::binary);
    EXPECT_TRUE(out.good()) << name;
    return file;
}

TEST(ListLanguages, SortsIgnoringCaseThenByBytes) {
    TempFolder folder;
    std::vector<std::string> names{"zulu.lng", "\xC3\x84gypt.lng", "deutsch.lng", "English.lng", "_draft.lng", "Z.lng",
                                   ".lng"};
    std::vector<std::string> expected{"_draft.lng", "deutsch.lng", "English.lng", "Z.lng", "zulu.lng",
                                      "\xC3\x84gypt.lng"};
#ifndef _WIN32
    // Names that differ only in letter case can live side by side here.
    names.push_back("english.lng");
    expected.insert(expected.begin() + 3, "english.lng");
#endif
    for (const std::string& name : names) touch(folder, name);
    EXPECT_EQ(listLanguages(folder.path()), expected);
}

#ifndef _WIN32
// Linux stores any bytes as a name; the list shows such a name as the interface would.
TEST(ListLanguages, NameThatIsNotUtf8IsListedWithReplacements) {
    TempFolder folder;
    touch(folder, "b\xFFX.lng");
    touch(folder, "a.lng");
    EXPECT_EQ(listLanguages(folder.path()), (std::vector<std::string>{"a.lng", "b\xEF\xBF\xBDX.lng"}));
}
#endif

TEST(LanguageFlagFile, OwnPictureThenDefaultThenNone) {
    TempFolder folder;
    const std::string language = "Fran\xC3\xA7" "ais";
    EXPECT_TRUE(languageFlagFile(folder.path(), language).empty());
    const auto fallback = touch(folder, "DefaultFlag.bmp");
    EXPECT_EQ(languageFlagFile(folder.path(), language), fallback);
    const auto own = touch(folder, language + ".bmp");
    EXPECT_EQ(languageFlagFile(folder.path(), language), own);
    EXPECT_EQ(languageName(language + ".lng"), language);
}

}  // namespace
