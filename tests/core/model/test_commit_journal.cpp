// The commit journal's text on its own: what a commit writes, recovery reads
// back the same. Damaged and hostile journals are tested through recovery
// (test_file_set.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/commit_journal.h"
#include "texts/utf8_path.h"

namespace raduvaviri {
namespace {

namespace fs = std::filesystem;
using commit_journal::Entry;
using commit_journal::Phase;

Entry entryIn(const fs::path& folder, const std::string& name, bool existed, std::uint64_t size) {
    Entry e;
    e.target = folder / pathFromUtf8(name);
    e.temp = folder / pathFromUtf8(name + ".raduvaviri-tmp-0123456789abcdef");
    e.backup = folder / pathFromUtf8(name + ".raduvaviri-bak-fedcba9876543210");
    e.existed = existed;
    e.size = size;
    e.hash = commit_journal::contentHash(std::to_string(size));
    return e;
}

void expectSameEntries(const std::vector<Entry>& got, const std::vector<Entry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].target, want[i].target);
        EXPECT_EQ(got[i].temp, want[i].temp);
        EXPECT_EQ(got[i].backup, want[i].backup);
        EXPECT_EQ(got[i].existed, want[i].existed);
        EXPECT_EQ(got[i].size, want[i].size);
        EXPECT_EQ(got[i].hash, want[i].hash);
    }
}

TEST(CommitJournalTest, EachFolderReadsBackItsOwnEntriesAndItsPartInTheCommit) {
    const fs::path first = fs::absolute("projects") / "Line 3";
    const fs::path second = fs::absolute("shared%tables");
    const std::vector<Entry> entries = {entryIn(first, "ParGen.xml", true, 1200),
                                        entryIn(second, "Receive Frame \xC3\xA9\t.xml", false, 0),
                                        entryIn(first, "Receive_Info.xml", true, 77)};
    const std::vector<fs::path> folders = {first, second};

    const std::string own = commit_journal::format(Phase::Forward, entries, first, folders);
    EXPECT_EQ(own.rfind(std::string(commit_journal::Header) + "\nphase forward\n", 0), 0u) << own;
    EXPECT_NE(own.find("peer " + pathText(second).replace(pathText(second).find('%'), 1, "%25")), std::string::npos)
        << "'%' is escaped: " << own;
    std::string why;
    const auto ownRead = commit_journal::parse(own, first, 5, why);
    ASSERT_TRUE(ownRead) << why << "\n" << own;
    EXPECT_EQ(ownRead->phase, Phase::Forward);
    expectSameEntries(ownRead->entries, {entries[0], entries[2]});
    ASSERT_EQ(ownRead->peers.size(), 1u);
    EXPECT_EQ(ownRead->peers[0], second.lexically_normal());
    EXPECT_FALSE(ownRead->primary);

    const std::string other = commit_journal::format(Phase::Rollback, entries, second, folders);
    EXPECT_NE(other.find(" Receive%20Frame%20\xC3\xA9%09.xml "), std::string::npos) << "blanks and controls are escaped: " << other;
    EXPECT_NE(other.find("primary " + pathText(first).replace(pathText(first).find(' '), 1, "%20")), std::string::npos) << other;
    const auto otherRead = commit_journal::parse(other, second, 5, why);
    ASSERT_TRUE(otherRead) << why << "\n" << other;
    EXPECT_EQ(otherRead->phase, Phase::Rollback);
    expectSameEntries(otherRead->entries, {entries[1]});
    EXPECT_TRUE(otherRead->peers.empty());
    ASSERT_TRUE(otherRead->primary);
    EXPECT_EQ(*otherRead->primary, first.lexically_normal());
}

TEST(CommitJournalTest, AJournalOfMoreFilesThanASetHoldsIsRefused) {
    const fs::path folder = fs::absolute("project");
    std::vector<Entry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(entryIn(folder, "file" + std::to_string(i), true, 10));
    const std::string text = commit_journal::format(Phase::Forward, entries, folder, {folder});
    std::string why;
    EXPECT_TRUE(commit_journal::parse(text, folder, 3, why)) << why;
    EXPECT_FALSE(commit_journal::parse(text, folder, 2, why));
    EXPECT_EQ(why, "it names more files than a save replaces together");
}

}  // namespace
}  // namespace raduvaviri
