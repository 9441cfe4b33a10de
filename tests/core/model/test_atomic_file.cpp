// One document written atomically, and one read by loadXmlFile: what each
// says when the disk or the file system stands in the way.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "file_fault_support.h"
#include "model/atomic_file.h"
#include "model/xml_document.h"
#include "test_frame_table_support.h"
#include "texts/document_limits.h"
#include "texts/utf8_path.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace raduvaviri {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempFolderTest;
using test_faults::FailNth;

// Makes chosen steps of a single-file write fail, and loads XML files that are too large, dangling
// or unreadable, checking the returned status and message each time. The write test raises the
// number of the failing occurrence until the write ends without reaching it. The read tests create
// their file in the temporary folder and pass it to loadXmlFile; the permission case does so in a
// forked child, whose result comes back through a pipe.
int entriesIn(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

class AtomicWriteStep : public TempFolderTest, public ::testing::WithParamInterface<FileStep> {};

TEST_P(AtomicWriteStep, AFailedStepKeepsTheEarlierDocument) {
    int failures = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(fileStepName(GetParam())) + " " + std::to_string(n));
        write("doc.xml", "<old/>");
        std::string error;
        bool saved = false;
        bool fired = false;
        {
            FailNth fault(GetParam(), n, EIO);
            saved = writeFileAtomically(path("doc.xml"), "<new/>", error);
            fired = fault.fired();
        }
        if (saved) {
            EXPECT_EQ(readText(path("doc.xml")), "<new/>");
        } else {
            ++failures;
            EXPECT_EQ(readText(path("doc.xml")), "<old/>");
            EXPECT_NE(error.find("\"" + pathText(path("doc.xml")) + "\""), std::string::npos) << error;
            EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
        }
        EXPECT_EQ(entriesIn(dir_), 1);
        if (!fired) break;
    }
    EXPECT_GE(failures, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicWriteStep,
                         ::testing::Values(FileStep::Write, FileStep::Flush, FileStep::Sync, FileStep::Rename),
                         [](const auto& info) { return std::string(fileStepName(info.param)); });

// ---- Reading ----

class XmlRead : public TempFolderTest {};

TEST_F(XmlRead, ADocumentOverTheLimitIsRefusedBeforeParsing) {
    // Zero bytes: parsed, this would be a malformed document.
    {
        std::ofstream out(path("huge.xml"), std::ios::binary);
    }
    fs::resize_file(path("huge.xml"), Max_Document_Bytes + 1);
    pugi::xml_document doc;
    const XmlLoadResult result = loadXmlFile(doc, path("huge.xml"));
    EXPECT_EQ(result.status, XmlLoadResult::Status::Unreadable);
    EXPECT_EQ(result.message,
              "\"" + pathText(path("huge.xml")) + "\" is larger than 16 MiB, the most a document may hold");

    // A document of exactly the limit is read.
    std::string text = "<r>";
    text.resize(Max_Document_Bytes - 4, ' ');
    text += "</r>";
    write("limit.xml", text);
    ASSERT_EQ(fs::file_size(path("limit.xml")), Max_Document_Bytes);
    EXPECT_TRUE(loadXmlFile(doc, path("limit.xml"))) << loadXmlFile(doc, path("limit.xml")).message;
    EXPECT_STREQ(documentRoot(doc).name(), "r");
}

#ifndef _WIN32
TEST_F(XmlRead, ADanglingLinkCannotBeReadAndIsNotMissing) {
    fs::create_symlink("gone.xml", path("ParGen.xml"));
    pugi::xml_document doc;
    const XmlLoadResult dangling = loadXmlFile(doc, path("ParGen.xml"));
    EXPECT_EQ(dangling.status, XmlLoadResult::Status::Unreadable);
    EXPECT_EQ(dangling.message, "\"" + pathText(path("ParGen.xml")) + "\" cannot be read: No such file or directory");
    EXPECT_EQ(loadXmlFile(doc, path("none.xml")).status, XmlLoadResult::Status::Missing);
}

// The message of loading path in a child process without root's privileges
// when the test runs as root (root reads any file).
std::string loadMessageAsOtherUser(const fs::path& path) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The groups go first and the user last: once the user id is dropped, the process may no
        // longer change the others.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        pugi::xml_document doc;
        const XmlLoadResult result = loadXmlFile(doc, path);
        const std::string text = std::to_string(static_cast<int>(result.status)) + " " + result.message;
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char chunk[512];
    // Ends when every write end is closed, hence the close above. Reading comes before waitpid so
    // that a child blocked on a full pipe cannot hang the test.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

TEST_F(XmlRead, AFileThatCannotBeOpenedSaysTheSystemsReason) {
    write("ParGen.xml", "<GeneralParameter/>");
    fs::permissions(path("ParGen.xml"), fs::perms::none);
    const std::string message = loadMessageAsOtherUser(path("ParGen.xml"));
    EXPECT_EQ(message, std::to_string(static_cast<int>(XmlLoadResult::Status::Unreadable)) + " \"" +
                           pathText(path("ParGen.xml")) + "\" cannot be read: Permission denied");
    // That is pugixml's own wording for a file it could not open.
    EXPECT_EQ(message.find("File was not found"), std::string::npos);
}
#endif

}  // namespace
}  // namespace raduvaviri
