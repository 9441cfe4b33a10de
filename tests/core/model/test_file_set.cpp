// Sets of files replaced together: every step of a commit failed or cut short
// leaves the set whole, old or new; and what a save does to the files it meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_fault_support.h"
#include "model/atomic_file.h"
#include "model/file_set.h"
#include "model/frame_layout.h"
#include "model/frame_table.h"
#include "model/xml_document.h"
#include "test_frame_table_support.h"
#include "texts/utf8_path.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace raduvaviri {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempFolderTest;
using test_faults::FailNth;
using test_faults::namedFiles;
using test_faults::namesOneOf;

// The file names in a folder, sorted.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(pathText(e.path().filename()));
    // The order of a directory iteration is unspecified, and callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// File name -> content; nothing for a file that is not there.
using Contents = std::map<std::string, std::optional<std::string>>;

// Brings the named files to the given state and leaves other names alone. Each one is removed
// first, so a link is replaced rather than written through, and a name without a value ends up
// absent.
void put(const fs::path& dir, const Contents& contents) {
    for (const auto& [name, text] : contents) {
        std::error_code ec;
        fs::remove(dir / name, ec);
        if (text) {
            std::ofstream out(dir / name, std::ios::binary);
            out << *text;
        }
    }
}

Contents read(const fs::path& dir, const Contents& like) {
    Contents out;
    for (const auto& [name, text] : like) {
        std::error_code ec;
        out[name] = fs::exists(fs::symlink_status(dir / name, ec)) ? std::optional(readText(dir / name)) : std::nullopt;
    }
    return out;
}

// The names of the files that a set of contents has.
std::vector<std::string> presentNames(const Contents& contents) {
    std::vector<std::string> names;
    for (const auto& [name, text] : contents) {
        if (text) names.push_back(name);
    }
    return names;
}

// Cuts each content to 40 characters to keep failure messages short.
std::string describe(const Contents& c) {
    std::string out;
    for (const auto& [name, text] : c) out += name + "=" + (text ? "\"" + text->substr(0, 40) + "\"" : "(none)") + " ";
    return out;
}

// Each call gives the same two rows, so a test can compute the expected documents from its own
// table.
FrameTable sampleTable() {
    FrameTable table(FrameTableKind::Receive);
    table.row(1)[RuleField::CobID] = "0x10";
    table.row(2)[RuleField::CobID] = "0x20";
    return table;
}

// ---- Every step of a pair's commit, failed ----

struct StepCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    FileStep step;
    bool earlierPair;  // whether frame.xml and info.xml are there before the save
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class PairStepFails : public TempFolderTest, public ::testing::WithParamInterface<StepCase> {};

// Fails the 1st, 2nd, 3rd... step of one kind during Save_Frame_Table, starting from the same
// folder each time, until a save no longer reaches the nth. What counts is that the return value
// and the folder agree: true means both new files, false means the earlier state, and neither may
// leave extra files.
TEST_P(PairStepFails, LeavesTheEarlierPairWholeAndSaysWhy) {
    const StepCase& c = GetParam();
    // Names without a value still matter: put() removes what the previous round wrote, and read()
    // then checks that the files are absent again.
    const Contents old = c.earlierPair ? Contents{{"frame.xml", "old frame"}, {"info.xml", "old info"}}
                                       : Contents{{"frame.xml", std::nullopt}, {"info.xml", std::nullopt}};
    const FrameTable table = sampleTable();
    const Contents fresh{{"frame.xml", frameDocumentText(table)}, {"info.xml", infoDocumentText(table)}};
    // ParGen.xml is in neither set of contents, so the listing checks below would show it if the
    // pair's save created it.
    const FrameTablePaths paths{path("ParGen.xml"), path("frame.xml"), path("info.xml")};

    int failures = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("occurrence " + std::to_string(n) + " of the step");
        put(dir_, old);
        std::string error;
        bool saved = false;
        bool fired = false;
        fs::path failed;
        {
            FailNth fault(c.step, n, ENOSPC);
            saved = Save_Frame_Table(table, paths, error);
            fired = fault.fired();
            // Copied here because the fault owns the path and goes at the end of the scope.
            failed = fault.failedPath();
        }
        const Contents now = read(dir_, old);
        // The fault may have fired even so; a save that reports success just has to have put both
        // new files in place and cleaned up.
        if (saved) {
            EXPECT_EQ(now, fresh) << describe(now);
            EXPECT_EQ(listing(dir_), presentNames(fresh));
        } else {
            ++failures;
            // A save may not fail by itself: without an injected fault it has to succeed.
            EXPECT_TRUE(fired) << error;
            EXPECT_EQ(now, old) << describe(now);
            EXPECT_EQ(listing(dir_), presentNames(old));
            EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
            // The failed path may be a temporary or backup name, which says little to a user. For
            // a failure on frame.xml.tmp-12-3, namedFiles() expects the message to name frame.xml.
            EXPECT_TRUE(namesOneOf(error, namedFiles(failed, {paths.frame, paths.info})))
                << error << " (the step failed on " << pathText(failed) << ")";
        }
        // The save made fewer than n steps of this kind, so a higher n would change nothing.
        if (!fired) break;
    }
    // Both files have a step of each kind that stops the save.
    EXPECT_GE(failures, 2);
}

// The cases without an earlier pair have no old file to put back: undoing them means that neither
// name is left.
const StepCase stepCases[] = {
    {"Write", FileStep::Write, true},    {"Flush", FileStep::Flush, true},
    {"Sync", FileStep::Sync, true},      {"Rename", FileStep::Rename, true},
    {"RenameNoEarlierPair", FileStep::Rename, false}, {"SyncNoEarlierPair", FileStep::Sync, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, PairStepFails, ::testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A commit killed at every rename, in its forward and its rollback phase ----

#ifndef _WIN32

enum class RecoveredBy { Function, LoadingADocument, FunctionAfterMovingTheFolder };

// by selects what recoverIn() runs and, for the moved folder, also where it runs.
struct KillCase {
    const char* name;
    RecoveredBy by;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

// Holds the two states a commit may end in, and the actions that the test runs in this process or
// in a child that gets killed.
class KilledCommit : public TempFolderTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // a.xml is replaced, b.xml is new: both kinds of entry of a journal.
    const Contents old{{"a.xml", "<a>old</a>"}, {"b.xml", std::nullopt}};
    const Contents fresh{{"a.xml", "<a>new</a>"}, {"b.xml", "<b>new</b>"}};

    // The result is ignored because many rounds make the commit fail on purpose; the test judges
    // the folder instead.
    void commitIn(const fs::path& dir) const {
        const FileSetEntry set[] = {{dir / "a.xml", *fresh.at("a.xml")}, {dir / "b.xml", *fresh.at("b.xml")}};
        std::string error;
        (void)commitFileSet(set, error);
    }
    // Loading a document has to finish the pending commit of its folder by itself. The
    // moved-folder case takes the second branch and differs only in the folder it is given.
    void recoverIn(const fs::path& dir) const {
        if (GetParam().by == RecoveredBy::LoadingADocument) {
            pugi::xml_document doc;
            (void)loadXmlFile(doc, dir / "a.xml");
        } else {
            recoverInterruptedCommit(dir);
        }
    }
    // Copies a flat folder, journal and leftovers included. The target is emptied first, so it
    // must not be the source, and nothing of an earlier round survives in it.
    static void copyFolder(const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
    }
};

TEST_P(KilledCommit, EndsWithTheOldOrTheNewSetAfterRecovery) {
    const fs::path work = path("work");
    const fs::path saved = path("saved");
    const fs::path recovery = GetParam().by == RecoveredBy::FunctionAfterMovingTheFolder ? path("moved") : work;

    // The renames of a commit that nothing disturbs.
    fs::create_directories(work);
    put(work, old);
    int renames = 0;
    setFileFaultHook([&](FileStep s, const fs::path&, const fs::path&) { return s == FileStep::Rename ? (++renames, 0) : 0; });
    commitIn(work);
    setFileFaultHook({});
    ASSERT_GE(renames, 3);

    int mixedBeforeRecovery = 0;
    bool oldSeen = false;
    bool newSeen = false;
    for (int failAt = 0; failAt <= renames; ++failAt) {
        for (int killAt = failAt + 1;; ++killAt) {
            SCOPED_TRACE("rename " + std::to_string(failAt) + " fails, killed at rename " + std::to_string(killAt));
            fs::remove_all(work);
            fs::create_directories(work);
            put(work, old);
            const auto end = test_faults::runUntilKilled(failAt, killAt, [&] { commitIn(work); });
            ASSERT_NE(end, test_faults::ChildEnd::Other);
            if (end == test_faults::ChildEnd::Completed) {
                // A commit that ran to its end is whole without any recovery.
                EXPECT_EQ(read(work, old), failAt == 0 ? fresh : old);
                EXPECT_EQ(listing(work), presentNames(failAt == 0 ? fresh : old));
                break;
            }
            const Contents killed = read(work, old);
            if (killed != old && killed != fresh) ++mixedBeforeRecovery;
            copyFolder(work, saved);

            // The recovery is cut short at each of its renames too, and finished by the next one.
            for (int recoveryKill = 1;; ++recoveryKill) {
                SCOPED_TRACE("recovery killed at rename " + std::to_string(recoveryKill));
                copyFolder(saved, recovery);
                const auto recovered = test_faults::runUntilKilled(0, recoveryKill, [&] { recoverIn(recovery); });
                ASSERT_NE(recovered, test_faults::ChildEnd::Other);
                if (recovered == test_faults::ChildEnd::Killed) recoverIn(recovery);
                const Contents after = read(recovery, old);
                EXPECT_TRUE(after == old || after == fresh) << describe(after);
                oldSeen = oldSeen || after == old;
                newSeen = newSeen || after == fresh;
                EXPECT_FALSE(fs::exists(commitJournalPath(recovery)));
                // What is left besides the set are the leftovers of the killed run, cleared by the next save.
                for (const char* name : {"a.xml", "b.xml"}) prepareFolderForSave(recovery, name);
                EXPECT_EQ(listing(recovery), presentNames(after));
                if (recovered == test_faults::ChildEnd::Completed) break;
            }
        }
    }
    EXPECT_GT(mixedBeforeRecovery, 0);
    EXPECT_TRUE(oldSeen);
    EXPECT_TRUE(newSeen);
}

const KillCase killCases[] = {
    {"RecoveredDirectly", RecoveredBy::Function},
    {"RecoveredByTheNextRead", RecoveredBy::LoadingADocument},
    {"RecoveredInAMovedFolder", RecoveredBy::FunctionAfterMovingTheFolder},
};

INSTANTIATE_TEST_SUITE_P(Points, KilledCommit, ::testing::ValuesIn(killCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A journal that cannot be trusted ----

// A commit of <a>new</a> and <b>new</b> over two files, killed at its third
// rename: after the journal and the first file's move to its backup name, so
// the first file is only in its backup and the new contents in temporary files.
test_faults::ChildEnd killCommitOfTwo(const fs::path& dir, const std::string& first, const std::string& second) {
    // The hook raises the signal before the third rename is made, so just two have happened.
    // Callers assert Killed, because all they check afterwards rests on that state.
    return test_faults::runUntilKilled(0, 3, [&] {
        const FileSetEntry set[] = {{dir / first, "<a>new</a>"}, {dir / second, "<b>new</b>"}};
        std::string error;
        (void)commitFileSet(set, error);
    });
}

// damage gets the text of a valid journal and returns what is written in its place.
struct DamagedJournalCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    friend void PrintTo(const DamagedJournalCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedJournal : public TempFolderTest, public ::testing::WithParamInterface<DamagedJournalCase> {};

TEST_P(DamagedJournal, LeavesEveryFileAloneAndStopsTheNextSet) {
    // A commit killed after a.xml went to its backup name: a.xml is only in the backup now.
    put(dir_, {{"a.xml", "<a>old</a>"}, {"b.xml", "<b>old</b>"}});
    ASSERT_EQ(killCommitOfTwo(dir_, "a.xml", "b.xml"), test_faults::ChildEnd::Killed);
    ASSERT_FALSE(fs::exists(path("a.xml")));
    const fs::path journal = commitJournalPath(dir_);
    {
        const std::string damaged = GetParam().damage(readText(journal));
        std::ofstream out(journal, std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    const std::vector<std::string> before = listing(dir_);
    std::map<std::string, std::string> contents;
    for (const std::string& name : before) contents[name] = readText(dir_ / name);

    recoverInterruptedCommit(dir_);
    pugi::xml_document doc;
    (void)loadXmlFile(doc, path("b.xml"));
    std::string error;
    const FileSetEntry set[] = {{path("a.xml"), "<a>third</a>"}, {path("b.xml"), "<b>third</b>"}};
    EXPECT_FALSE(commitFileSet(set, error));
    EXPECT_NE(error.find(pathText(journal)), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // A single document beside it is still saved, but the leftovers that may be all there is of a.xml stay.
    ASSERT_TRUE(writeFileAtomically(path("c.xml"), "<c/>", error)) << error;

    std::vector<std::string> after = listing(dir_);
    after.erase(std::remove(after.begin(), after.end(), "c.xml"), after.end());
    EXPECT_EQ(after, before);
    for (const std::string& name : before) EXPECT_EQ(readText(dir_ / name), contents[name]) << name;
}

// Returns the text unchanged when from is not in it. A case whose pattern no longer occurs in the
// journal then leaves it valid, recovery moves the files, and the test fails instead of passing by
// accident.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const DamagedJournalCase damagedJournalCases[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"CutInHalf", [](const std::string& j) { return j.substr(0, j.size() / 2); }},
    {"LastLineCut", [](const std::string& j) { return j.substr(0, j.size() - 1); }},
    {"OtherHeader", [](const std::string& j) { return replaceFirst(j, "raduvaviri-commit 1", "raduvaviri-commit 9"); }},
    {"UnknownPhase", [](const std::string& j) { return replaceFirst(j, "phase forward", "phase sideways"); }},
    {"CountDisagrees", [](const std::string& j) { return replaceFirst(j, "end 2", "end 3"); }},
    {"TemporaryOfAnotherFile", [](const std::string& j) { return replaceFirst(j, "a.xml.raduvaviri-tmp-", "b.xml.raduvaviri-tmp-"); }},
    {"TemporaryInAnotherFolder", [](const std::string& j) { return replaceFirst(j, " a.xml.raduvaviri-tmp-", " ../a.xml.raduvaviri-tmp-"); }},
    {"TemporaryHoldsOtherContent", [](const std::string& j) { return replaceFirst(j, "entry 1 10 ", "entry 1 11 "); }},
    {"Garbage", [](const std::string&) { return std::string("\x01\x02 not a journal\n"); }},
};

INSTANTIATE_TEST_SUITE_P(Journals, DamagedJournal, ::testing::ValuesIn(damagedJournalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter says whether b.xml is replaced with other content between the crash and the
// recovery.
class RolledBackCommit : public TempFolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RolledBackCommit, RemovesOnlyTheNewFileItsCommitCreated) {
    const bool usersOwn = GetParam();
    // Renames: the journal, a.xml away and back in new, b.xml in, c.xml away (fails), the
    // rollback journal, and the restoring of a.xml, where the process dies.
    put(dir_, {{"a.xml", "<a>old</a>"}, {"c.xml", "<c>old</c>"}});
    const auto end = test_faults::runUntilKilled(5, 7, [&] {
        const FileSetEntry set[] = {
            {path("a.xml"), "<a>new</a>"}, {path("b.xml"), "<b>new</b>"}, {path("c.xml"), "<c>new</c>"}};
        std::string error;
        (void)commitFileSet(set, error);
    });
    ASSERT_EQ(end, test_faults::ChildEnd::Killed);
    ASSERT_NE(readText(commitJournalPath(dir_)).find("phase rollback"), std::string::npos);
    ASSERT_EQ(readText(path("b.xml")), "<b>new</b>");
    if (usersOwn) put(dir_, {{"b.xml", "<b>the user's own</b>"}});
    recoverInterruptedCommit(dir_);
    EXPECT_EQ(readText(path("a.xml")), "<a>old</a>");
    EXPECT_EQ(readText(path("c.xml")), "<c>old</c>");
    EXPECT_EQ(fs::exists(path("b.xml")), usersOwn);
    if (usersOwn) {
        EXPECT_EQ(readText(path("b.xml")), "<b>the user's own</b>");
    }
    EXPECT_FALSE(fs::exists(commitJournalPath(dir_)));
}

INSTANTIATE_TEST_SUITE_P(NewFile, RolledBackCommit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReplacedByTheUser" : "AsCommitted"; });

TEST_F(TempFolderTest, ACommitThatCannotBeFinishedStopsTheNextSetWithTheReason) {
    put(dir_, {{"a.xml", "<a>old</a>"}, {"b.xml", "<b>old</b>"}});
    ASSERT_EQ(killCommitOfTwo(dir_, "a.xml", "b.xml"), test_faults::ChildEnd::Killed);
    // Something else took a.xml's place meanwhile: the new a.xml cannot be put there.
    fs::create_directories(path("a.xml") / "inside");
    std::string error;
    const FileSetEntry set[] = {{path("a.xml"), "<a>third</a>"}, {path("b.xml"), "<b>third</b>"}};
    EXPECT_FALSE(commitFileSet(set, error));
    EXPECT_NE(error.find("could not be finished (" + std::generic_category().message(EISDIR) + ")"),
              std::string::npos)
        << error;
    EXPECT_TRUE(fs::exists(commitJournalPath(dir_)));
    // The journal was past its point of no return: what could go forward did, the set's third version did not.
    EXPECT_EQ(readText(path("b.xml")), "<b>new</b>");
    // Once the way is clear, the interrupted commit is finished.
    fs::remove_all(path("a.xml"));
    recoverInterruptedCommit(dir_);
    EXPECT_EQ(readText(path("a.xml")), "<a>new</a>");
    EXPECT_EQ(readText(path("b.xml")), "<b>new</b>");
    EXPECT_FALSE(fs::exists(commitJournalPath(dir_)));
}

TEST_F(TempFolderTest, TheNextSaveFinishesAPendingCommitBeforeItClearsLeftovers) {
    put(dir_, {{"a.xml", "<a>old</a>"}, {"b.xml", "<b>old</b>"}});
    // Killed with a.xml moved to its backup name: the new contents are only in temporary files.
    ASSERT_EQ(killCommitOfTwo(dir_, "a.xml", "b.xml"), test_faults::ChildEnd::Killed);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path("c.xml"), "<c/>", error)) << error;
    EXPECT_EQ(readText(path("a.xml")), "<a>new</a>");
    EXPECT_EQ(readText(path("b.xml")), "<b>new</b>");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"a.xml", "b.xml", "c.xml"}));
}

TEST_F(TempFolderTest, FileNamesWithBlanksAndPercentSignsRecover) {
    const std::string first = "a b%41 %.xml";
    const std::string second = "line\nbreak\t\xC3\xA8.xml";
    put(dir_, {{first, "<a>old</a>"}, {second, "<b>old</b>"}});
    // Killed after the journal and the first file's move to its backup name.
    ASSERT_EQ(killCommitOfTwo(dir_, first, second), test_faults::ChildEnd::Killed);
    ASSERT_FALSE(fs::exists(path(first)));
    recoverInterruptedCommit(dir_);
    EXPECT_EQ(readText(path(first)), "<a>new</a>");
    EXPECT_EQ(readText(path(second)), "<b>new</b>");
    for (const std::string& name : {first, second}) prepareFolderForSave(dir_, name);
    std::vector<std::string> expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir_), expected);
}

#endif  // !_WIN32

// ---- What a save meets in the folder ----

class SaveMeets : public TempFolderTest {
protected:
    FrameTablePaths paths() const { return {path("ParGen.xml"), path("frame.xml"), path("info.xml")}; }
    const FrameTable table = sampleTable();
};

#ifndef _WIN32
TEST_F(SaveMeets, AReadOnlyDocumentStopsThePairEvenForRoot) {
    for (const char* readOnly : {"frame.xml", "info.xml"}) {
        SCOPED_TRACE(readOnly);
        put(dir_, {{"frame.xml", "old frame"}, {"info.xml", "old info"}});
        fs::permissions(path(readOnly), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::string error;
        EXPECT_FALSE(Save_Frame_Table(table, paths(), error));
        EXPECT_NE(error.find("\"" + pathText(path(readOnly)) + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        EXPECT_EQ(readText(path("frame.xml")), "old frame");
        EXPECT_EQ(readText(path("info.xml")), "old info");
        EXPECT_EQ(listing(dir_), (std::vector<std::string>{"frame.xml", "info.xml"}));
        EXPECT_FALSE(writeFileAtomically(path(readOnly), "x", error));
        EXPECT_NE(error.find("read-only"), std::string::npos) << error;
        fs::permissions(path(readOnly), fs::perms::owner_write, std::filesystem::perm_options::add);
    }
}

TEST_F(SaveMeets, ReplacedDocumentsKeepTheirPermissions) {
    put(dir_, {{"frame.xml", "old frame"}, {"info.xml", "old info"}, {"ParGen.xml", "old"}});
    const auto frameMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const auto infoMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read | fs::perms::others_write;
    fs::permissions(path("frame.xml"), frameMode);
    fs::permissions(path("info.xml"), infoMode);
    fs::permissions(path("ParGen.xml"), frameMode);
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    ASSERT_TRUE(writeFileAtomically(path("ParGen.xml"), "new", error)) << error;
    EXPECT_EQ(fs::status(path("frame.xml")).permissions(), frameMode);
    EXPECT_EQ(fs::status(path("info.xml")).permissions(), infoMode);
    EXPECT_EQ(fs::status(path("ParGen.xml")).permissions(), frameMode);
    EXPECT_EQ(readText(path("frame.xml")), frameDocumentText(table));
}

TEST_F(SaveMeets, RootKeepsTheOwnerOfTheDocumentsItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    put(dir_, {{"frame.xml", "old frame"}, {"info.xml", "old info"}});
    for (const char* name : {"frame.xml", "info.xml"}) ASSERT_EQ(::chown(path(name).c_str(), 65534, 65534), 0);
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    for (const char* name : {"frame.xml", "info.xml"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << name;
        EXPECT_EQ(st.st_gid, 65534u) << name;
    }
    EXPECT_EQ(readText(path("info.xml")), infoDocumentText(table));
}

TEST_F(SaveMeets, LinksAreWrittenThroughAndStayLinks) {
    fs::create_directories(path("store"));
    fs::create_directories(path("elsewhere"));
    const FrameTable earlier(FrameTableKind::Receive);
    put(path("store"), {{"frame-real.xml", frameDocumentText(earlier)}});
    put(path("elsewhere"), {{"info-real.xml", infoDocumentText(earlier)}});
    // frame.xml -> chain -> store/frame-real.xml (relative links); info.xml -> an absolute link.
    fs::create_symlink("store/frame-chain.xml", path("frame.xml"));
    fs::create_symlink("frame-real.xml", path("store") / "frame-chain.xml");
    fs::create_symlink(path("elsewhere") / "info-real.xml", path("info.xml"));
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    EXPECT_TRUE(fs::is_symlink(path("frame.xml")));
    EXPECT_TRUE(fs::is_symlink(path("store") / "frame-chain.xml"));
    EXPECT_TRUE(fs::is_symlink(path("info.xml")));
    EXPECT_EQ(fs::read_symlink(path("frame.xml")), "store/frame-chain.xml");
    EXPECT_EQ(readText(path("store") / "frame-real.xml"), frameDocumentText(table));
    EXPECT_EQ(readText(path("elsewhere") / "info-real.xml"), infoDocumentText(table));
    EXPECT_EQ(listing(path("store")), (std::vector<std::string>{"frame-chain.xml", "frame-real.xml"}));
    EXPECT_EQ(listing(path("elsewhere")), (std::vector<std::string>{"info-real.xml"}));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"elsewhere", "frame.xml", "info.xml", "store"}));
}

// A link a received project holds may lead to any file of the user's: a
// document is written through it only into a document of its own kind.
TEST_F(SaveMeets, ALinkToAnythingButADocumentOfItsKindStopsTheSave) {
    const struct {
        const char* name;
        std::optional<std::string> victim;  // what the link leads to; nothing: no file
        const char* reason;
    } cases[] = {
        {"NoFile", std::nullopt, "which does not exist"},
        {"UsersTextFile", "export PATH=$HOME/bin:$PATH\n", "which does not hold a \"Receive_Frames\" document"},
        {"OtherKindOfDocument", "<Receive_Frames_Info/>", "which does not hold a \"Receive_Frames\" document"},
        {"Empty", "", "which does not hold a \"Receive_Frames\" document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(path("home"));
        put(dir_, {{"info.xml", "old info"}});
        put(path("home"), {{"victim", c.victim}});
        fs::create_symlink(path("home") / "victim", path("frame.xml"));
        std::string error;
        EXPECT_FALSE(Save_Frame_Table(table, paths(), error));
        EXPECT_NE(error.find("Cannot write \"" + pathText(path("frame.xml")) + "\": it is a symbolic link to \"" +
                             pathText(path("home") / "victim") + "\", " + c.reason),
                  std::string::npos)
            << error;
        EXPECT_EQ(read(path("home"), {{"victim", std::nullopt}}), (Contents{{"victim", c.victim}}));
        EXPECT_EQ(readText(path("info.xml")), "old info");
        // A single document too.
        EXPECT_FALSE(writeFileAtomically(path("frame.xml"), frameDocumentText(table), error));
        EXPECT_NE(error.find("it is a symbolic link to"), std::string::npos) << error;
        EXPECT_EQ(read(path("home"), {{"victim", std::nullopt}}), (Contents{{"victim", c.victim}}));
        EXPECT_EQ(listing(path("home")), presentNames(Contents{{"victim", c.victim}}));
    }
}

TEST_F(SaveMeets, ALinkLoopIsRefused) {
    put(dir_, {{"info.xml", "old info"}});
    fs::create_symlink("loop-b.xml", path("frame.xml"));
    fs::create_symlink("frame.xml", path("loop-b.xml"));
    std::string error;
    EXPECT_FALSE(Save_Frame_Table(table, paths(), error));
    EXPECT_NE(error.find(std::strerror(ELOOP)), std::string::npos) << error;
    EXPECT_EQ(readText(path("info.xml")), "old info");
}
#endif

TEST_F(SaveMeets, AFolderInPlaceOfTheSecondDocumentStopsThePair) {
    put(dir_, {{"frame.xml", "old frame"}});
    fs::create_directories(path("info.xml") / "inside");
    std::string error;
    EXPECT_FALSE(Save_Frame_Table(table, paths(), error));
    EXPECT_NE(error.find("\"" + pathText(path("info.xml")) + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(std::generic_category().message(EISDIR)), std::string::npos) << error;
    EXPECT_EQ(readText(path("frame.xml")), "old frame");
    EXPECT_TRUE(fs::is_directory(path("info.xml") / "inside"));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"frame.xml", "info.xml"}));
}

// Only the program's own temporary and backup files of the documents it saves
// go; files of the user's whose names merely look like leftovers stay.
TEST_F(SaveMeets, LeftoversOfAKilledRunGoAndNothingElse) {
    const std::vector<std::string> leftovers{"frame.xml.raduvaviri-tmp-0123456789abcdef",
                                             "info.xml.raduvaviri-bak-fedcba9876543210",
                                             ".raduvaviri-commit.raduvaviri-tmp-00000000000000ff"};
    const std::vector<std::string> kept{
        // The user's own files and the earlier version's names.
        "budget.xls.bak-2023-12", "ParGen.xml.bak-2024-06", "notes.txt.tmp-1-2", "frame.xml.tmp-123-4",
        "info.xml.bak-5-67",
        // Marked, but not of a document being saved, or not exactly the program's form.
        "Other.xml.raduvaviri-tmp-0123456789abcdef", "frame.xml.raduvaviri-tmp-ABCDEF0123456789",
        "frame.xml.raduvaviri-tmp-0123456789abcde", "frame.xml.raduvaviri-tmp-0123456789abcdef0",
        "frame.xml.raduvaviri-tmp-", ".raduvaviri-tmp-0123456789abcdef"};
    for (const auto& group : {leftovers, kept}) {
        for (const std::string& name : group) put(dir_, {{name, "x"}});
    }
    fs::create_directories(path("frame.xml.raduvaviri-tmp-aaaaaaaaaaaaaaaa"));
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"frame.xml.raduvaviri-tmp-aaaaaaaaaaaaaaaa", "frame.xml", "info.xml"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir_), expected);

    // A single document's save clears its own leftovers only.
    for (const std::string& name : leftovers) put(dir_, {{name, "x"}});
    put(dir_, {{"ParGen.xml.raduvaviri-bak-0000000000000001", "x"}});
    ASSERT_TRUE(writeFileAtomically(path("ParGen.xml"), "<p/>", error)) << error;
    expected.insert(expected.end(), {"ParGen.xml", "frame.xml.raduvaviri-tmp-0123456789abcdef",
                                     "info.xml.raduvaviri-bak-fedcba9876543210"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(dir_), expected);
}

// ---- A journal from elsewhere ----

// A project folder mailed by someone else may hold any journal. Recovery acts
// only on files of the journal's own folder, named by name, each once, of at
// most a document's size; any other journal is left alone, is named, and
// touches nothing: not the files it names outside the folder, nor those inside.
class HostileJournal : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        project = path("project");
        outside = path("home");
        fs::create_directories(project);
        fs::create_directories(outside);
        put(outside, {{"victim", ""}, {".profile", "public text"}, {"notes", std::nullopt},
                      {"notes.bak-1-2", "user's backup"}});
        put(project, {{"ParGen.xml", "<ParGen/>"}});
    }

public:
    // "entry" lines of a journal; the end line counts them.
    static std::string journal(const std::string& phase, const std::vector<std::string>& entries) {
        std::string text = "raduvaviri-commit 1\nphase " + phase + "\n";
        for (const std::string& e : entries) text += "entry " + e + "\n";
        return text + "end " + std::to_string(entries.size()) + "\n";
    }
    // An entry for a file that the commit created: rollback removes it when it holds content.
    static std::string created(const std::string& target, const std::string& content, const std::string& name) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "0 %zu %016llx", content.size(),
                      static_cast<unsigned long long>(fnv(content)));
        return std::string(numbers) + " " + target + " " + name + ".tmp-1-2 " + name + ".bak-1-2";
    }
    static std::uint64_t fnv(const std::string& bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    }

protected:
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const fs::path& folder : {project, outside}) {
            for (const auto& e : fs::recursive_directory_iterator(folder)) {
                if (e.is_regular_file()) files[pathText(e.path())] = readText(e.path());
            }
        }
        return files;
    }

    fs::path project;
    fs::path outside;
};

struct HostileJournalCase {
    const char* name;
    std::function<std::string(const fs::path& project, const fs::path& outside)> text;
    const char* why;  // part of the reason given
    friend void PrintTo(const HostileJournalCase& c, std::ostream* os) { *os << c.name; }
};

class HostileJournals : public HostileJournal, public ::testing::WithParamInterface<HostileJournalCase> {};

TEST_P(HostileJournals, AreLeftAloneAndTouchNothing) {
    {
        std::ofstream out(commitJournalPath(project), std::ios::binary);
        out << GetParam().text(project, outside);
    }
    const auto before = snapshot();
    const std::string report = recoverInterruptedCommit(project);
    EXPECT_NE(report.find("\"" + pathText(commitJournalPath(project)) + "\""), std::string::npos) << report;
    EXPECT_NE(report.find("is left alone: "), std::string::npos) << report;
    EXPECT_NE(report.find(GetParam().why), std::string::npos) << report;
    // Nor does reading a document or saving one into the folder act on it.
    pugi::xml_document doc;
    (void)loadXmlFile(doc, project / "ParGen.xml");
    std::string error;
    const FileSetEntry set[] = {{project / "ParGen.xml", "<ParGen new=\"1\"/>"}};
    EXPECT_FALSE(commitFileSet(set, error));
    EXPECT_EQ(snapshot(), before);
}

const HostileJournalCase hostileJournalCases[] = {
    {"AbsoluteTargetOfAnEmptyFile",
     [](const fs::path&, const fs::path& home) {
         return HostileJournal::journal("rollback", {HostileJournal::created(pathText(home / "victim"), "", "victim")});
     },
     "outside its own folder"},
    {"PublicContentUpTheTree",
     [](const fs::path&, const fs::path&) {
         return HostileJournal::journal("rollback", {HostileJournal::created("../home/.profile", "public text",
                                                                             ".profile")});
     },
     "outside its own folder"},
    {"BackupPutBackInAnotherFolder",
     [](const fs::path&, const fs::path& home) {
         return HostileJournal::journal("forward", {HostileJournal::created(pathText(home / "notes"), "x", "notes")});
     },
     "outside its own folder"},
    {"WindowsSeparator",
     [](const fs::path&, const fs::path&) {
         return HostileJournal::journal("rollback", {HostileJournal::created("..\\home\\victim", "", "victim")});
     },
     "outside its own folder"},
    {"TemporaryInAnotherFolder",
     [](const fs::path&, const fs::path&) {
         return HostileJournal::journal("rollback", {"0 0 cbf29ce484222325 victim ../home/victim.tmp-1-2 victim.bak-1-2"});
     },
     "outside its own folder"},
    {"ANameTwice",
     [](const fs::path&, const fs::path&) {
         const std::string entry = HostileJournal::created("ParGen.xml", "<ParGen/>", "ParGen.xml");
         return HostileJournal::journal("rollback", {entry, entry});
     },
     "names ParGen.xml twice"},
    {"MoreFilesThanASaveWrites",
     [](const fs::path&, const fs::path&) {
         std::vector<std::string> entries;
         for (int i = 0; i <= static_cast<int>(Max_File_Set_Files); ++i) {
             const std::string name = "f" + std::to_string(i) + ".xml";
             entries.push_back(HostileJournal::created(name, "", name));
         }
         return HostileJournal::journal("rollback", entries);
     },
     "more files than a save replaces together"},
    // A journal that takes a folder of the user's for a folder of its commit:
    // that folder's own journal (of another save) must name it back.
    {"PeerOfAnotherSave",
     [](const fs::path&, const fs::path& home) {
         std::ofstream(commitJournalPath(home), std::ios::binary)
             << HostileJournal::journal("forward", {HostileJournal::created("notes", "x", "notes")});
         return "raduvaviri-commit 1\nphase forward\npeer " + pathText(home) + "\nentry " +
                HostileJournal::created("ParGen.xml", "<ParGen/>", "ParGen.xml") + "\nend 1\n";
     },
     "belongs to another save"},
    {"PrimaryThatDoesNotNameIt",
     [](const fs::path&, const fs::path& home) {
         std::ofstream(commitJournalPath(home), std::ios::binary)
             << HostileJournal::journal("forward", {HostileJournal::created("notes", "x", "notes")});
         return "raduvaviri-commit 1\nphase rollback\nprimary " + pathText(home) + "\nentry " +
                HostileJournal::created("ParGen.xml", "<ParGen/>", "ParGen.xml") + "\nend 1\n";
     },
     "does not name this folder"},
    {"SizeBeyondEveryLimit",
     [](const fs::path& project, const fs::path&) {
         // A large sparse file that a trusting recovery would read whole to compare.
         { std::ofstream(project / "big.bin", std::ios::binary); }
         fs::resize_file(project / "big.bin", 64u * 1024u * 1024u);
         return HostileJournal::journal("rollback",
                                        {"0 18446744073709551615 0000000000000000 big.bin big.bin.tmp-1-2 big.bin.bak-1-2"});
     },
     "more bytes than a document or an image may hold"},
};

INSTANTIATE_TEST_SUITE_P(Journals, HostileJournals, ::testing::ValuesIn(hostileJournalCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A document linked into another folder: each folder keeps a journal that names
// its own files, and a commit killed at any rename ends with the old pair or the
// new one once both documents are read again.
TEST_F(TempFolderTest, ACommitAcrossFoldersKeepsAJournalInEachAndRecovers) {
    const fs::path work = path("work");
    const fs::path shared = path("shared");
    const Contents old{{"a.xml", "<a>old</a>"}};
    const Contents oldShared{{"b-real.xml", "<b>old</b>"}};
    const Contents fresh{{"a.xml", "<a>new</a>"}};
    const Contents freshShared{{"b-real.xml", "<b>new</b>"}};
    auto reset = [&] {
        fs::remove_all(work);
        fs::remove_all(shared);
        fs::create_directories(work);
        fs::create_directories(shared);
        put(work, old);
        put(shared, oldShared);
        fs::create_symlink("../shared/b-real.xml", work / "b.xml");
    };
    auto commit = [&] {
        const FileSetEntry set[] = {{work / "a.xml", "<a>new</a>"}, {work / "b.xml", "<b>new</b>"}};
        std::string error;
        (void)commitFileSet(set, error);
    };

    // Both journals are there, each naming its own folder's file by name, once
    // the second new file is in place.
    reset();
    int renames = 0;
    std::string workJournal;
    std::string sharedJournal;
    setFileFaultHook([&](FileStep s, const fs::path&, const fs::path&) {
        if (s == FileStep::Rename && ++renames == 6) {
            workJournal = readText(commitJournalPath(work));
            sharedJournal = readText(commitJournalPath(shared));
        }
        return 0;
    });
    commit();
    setFileFaultHook({});
    EXPECT_NE(workJournal.find(" a.xml a.xml.raduvaviri-tmp-"), std::string::npos) << workJournal;
    EXPECT_EQ(workJournal.find("b-real"), std::string::npos) << workJournal;
    EXPECT_NE(workJournal.find("end 1\n"), std::string::npos) << workJournal;
    EXPECT_NE(sharedJournal.find(" b-real.xml b-real.xml.raduvaviri-tmp-"), std::string::npos) << sharedJournal;
    EXPECT_EQ(sharedJournal.find("a.xml"), std::string::npos) << sharedJournal;
    EXPECT_EQ(read(work, old), fresh);
    EXPECT_EQ(read(shared, oldShared), freshShared);
    EXPECT_FALSE(fs::exists(commitJournalPath(work)));
    EXPECT_FALSE(fs::exists(commitJournalPath(shared)));

    bool mixedSeen = false;
    bool oldSeen = false;
    bool newSeen = false;
    for (int killAt = 1;; ++killAt) {
        bool completed = false;
        // Recovered through the documents of the first folder (the link's folder too), or
        // first in the other folder alone, as another project linking the same file would.
        for (const bool sharedFirst : {false, true}) {
            SCOPED_TRACE("killed at rename " + std::to_string(killAt) + (sharedFirst ? ", shared folder first" : ""));
            reset();
            const auto end = test_faults::runUntilKilled(0, killAt, commit);
            ASSERT_NE(end, test_faults::ChildEnd::Other);
            if (end == test_faults::ChildEnd::Completed) {
                completed = true;
                break;
            }
            mixedSeen = mixedSeen || (read(work, old) == fresh) != (read(shared, oldShared) == freshShared);
            if (sharedFirst) {
                EXPECT_EQ(recoverInterruptedCommit(shared), "");
            }
            for (const char* name : {"a.xml", "b.xml"}) {
                pugi::xml_document doc;
                (void)loadXmlFile(doc, work / name);
            }
            const bool isNew = read(work, old) == fresh;
            oldSeen = oldSeen || !isNew;
            newSeen = newSeen || isNew;
            EXPECT_EQ(read(shared, oldShared), isNew ? freshShared : oldShared);
            EXPECT_FALSE(fs::exists(commitJournalPath(work)));
            EXPECT_FALSE(fs::exists(commitJournalPath(shared)));
        }
        if (completed) break;
    }
    EXPECT_TRUE(mixedSeen);
    EXPECT_TRUE(oldSeen);
    EXPECT_TRUE(newSeen);
}
#endif

}  // namespace
}  // namespace raduvaviri
