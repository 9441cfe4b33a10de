#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "model/frame_table.h"
#include "model/xml_document.h"
#include "test_frame_table_support.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

using testing::readText;
using testing::TempFolderTest;
using testing::testData;

constexpr auto Rx = FrameTableKind::Receive;
constexpr auto Tx = FrameTableKind::Transmit;

// Puts fields[0] into field 1, as field 0 is not stored. A shorter list leaves the remaining
// fields untouched.
void fill(FrameRow& row, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) row[static_cast<int>(i) + 1] = fields[i];
}

// Two rules, an empty CobID in row 3 that ends the list, and a rule after it.
FrameTable receiveSample() {
    FrameTable table(Rx);
    // Mixes blanks, "None" with and without padding, a byte text that is no number and characters
    // that XML must escape.
    fill(table.row(1), {"Y", "0x10", "2.0A (11 bits)", "2", "N", "0", " 7", "None", "", "abc", "  None ", "   ", "454",
                        "x<&\"y", "Motor & pump"});
    fill(table.row(2), {"N", "5", "", "", "Y", "", "", "", "", "", "", "", "", "", ""});
    // A CobID of blanks alone counts as empty and ends the list.
    table.row(3)[RuleField::CobID] = " ";
    fill(table.row(4), {"Y", "9", "2.0A (11 bits)", "1", "N", "0", "1", "", "", "", "", "", "", "", "dropped"});
    return table;
}

class FrameTableSave : public TempFolderTest {
protected:
    FrameTablePaths paths() const { return {path("ParGen.xml"), path("frame.xml"), path("info.xml")}; }
};

TEST_F(FrameTableSave, ReceiveDocumentsAreWrittenExactly) {
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(receiveSample(), paths(), error)) << error;
    EXPECT_EQ(readText(path("frame.xml")), testData("Receive_Frame_expected.xml"));
    EXPECT_EQ(readText(path("info.xml")), testData("Receive_Info_expected.xml"));
}

TEST_F(FrameTableSave, TransmitDocumentsAreWrittenExactly) {
    FrameTable table(Tx);
    fill(table.row(1), {"Y", "$1FFFFFFF", "2.0B (29 bits)", "8", "N", "Y", "250", "0", "1", "None", "3", "4", "5", "6",
                        "7", ""});
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    EXPECT_EQ(readText(path("frame.xml")), testData("Send_Frame_expected.xml"));
    EXPECT_EQ(readText(path("info.xml")), testData("Send_Info_expected.xml"));
}

TEST_F(FrameTableSave, TableWithoutRulesWritesOnlyRootAndComment) {
    FrameTable table(Tx);
    table.row(2)[RuleField::CobID] = "7";  // after the empty row 1: not a rule
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
    EXPECT_EQ(readText(path("frame.xml")), "<Transmit_Frames/><!--SW_VERSION = 2.002-->");
    EXPECT_EQ(readText(path("info.xml")), "<Transmit_Frames_Info/><!--SW_VERSION = 2.002-->");
}

TEST_F(FrameTableSave, RulesAfterTheFirstEmptyCobIdAreGoneAfterReopening) {
    FrameTable table(Rx);
    for (int r = 1; r <= 10; ++r) table.row(r)[RuleField::CobID] = std::to_string(r);
    table.row(4)[RuleField::CobID] = "";
    // The table fails its check, yet the save below succeeds: saving does not validate, so a
    // caller has to run the check itself.
    ASSERT_TRUE(Controllo_dati(table, TextTable{}).ok == false);  // rules 1 to 3 lack a Dimension
    std::string error;
    ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;

    FrameTable reopened;
    Load_Frame_Table(reopened, Rx, paths());
    EXPECT_EQ(reopened.rowListLength(), 3);
    FrameRow reset;
    reset.reset();
    // Rows 5 to 10 had a CobID but came after the gap at row 4, so they reopen as reset rows.
    for (int r = 4; r <= 512; ++r) ASSERT_EQ(reopened.row(r), reset) << "row " << r;
}

TEST_F(FrameTableSave, SavedTableLoadsBackUnchanged) {
    for (const FrameTableKind kind : {Rx, Tx}) {
        FrameTable table(kind);
        for (int r = 1; r <= 512; ++r) {
            // The text r * 100 + f is unique in the table, as f stays below 100: row 8, field 9
            // holds 809. A value that moves to another row or field is noticed.
            for (int f = 1; f <= table.fieldCount(); ++f) table.row(r)[f] = std::to_string(r * 100 + f);
        }
        // XML parsers normalise a raw tab or line break in an attribute to a space, so these
        // survive only if written as character references.
        table.row(7)[mnemonicField(kind)] = "tab\there, line\nend, \xC3\xA4";
        table.row(8)[byteField(kind, 3)] = "";
        std::string error;
        ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
        FrameTable back;
        ASSERT_EQ(Load_Frame_Table(back, kind, paths()).status, LoadResult::Status::Ok);
        back.context = table.context;  // no ParGen.xml: the context is not part of the documents
        EXPECT_EQ(back, table);
    }
}

// Every byte a field can hold is written as pugixml itself writes it, and reads back as it was.
TEST_F(FrameTableSave, DocumentsAreTheTextPugixmlWouldWrite) {
    // Starts at 1 because the texts are handed to pugixml through c_str(), where a zero byte would
    // end them.
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    for (const FrameTableKind kind : {Rx, Tx}) {
        FrameTable table(kind);
        for (int r = 1; r <= 3; ++r) {
            for (int f = 1; f <= table.fieldCount(); ++f) table.row(r)[f] = all.substr((r * 17 + f * 5) % 200);
        }
        // With or without blanks around it, None becomes 65535 in the info document, while the
        // frame document keeps the text as typed.
        table.row(2)[byteField(kind, 4)] = " None ";

        pugi::xml_document frame;
        pugi::xml_document info;
        pugi::xml_node frameRoot = frame.append_child(frameRootName(kind));
        pugi::xml_node infoRoot = info.append_child(infoRootName(kind));
        // The comment is appended to the document after the root. The rows are added later but go
        // inside the root, so the comment still comes last.
        frame.append_child(pugi::node_comment).set_value("SW_VERSION = 2.002");
        info.append_child(pugi::node_comment).set_value("SW_VERSION = 2.002");
        for (int r = 1; r <= 3; ++r) {
            pugi::xml_node row = frameRoot.append_child("row");
            // Attributes are appended in field order, since a different order would already make
            // the texts differ.
            for (int f = 1; f <= table.fieldCount(); ++f) row.append_attribute(attributeName(kind, f)) = table.row(r)[f].c_str();
            pugi::xml_node bytes = infoRoot.append_child("row");
            for (int k = 1; k <= 8; ++k) {
                const std::string& b = table.row(r)[byteField(kind, k)];
                bytes.append_attribute(("B" + std::to_string(k)).c_str()) = b == " None " ? "65535" : b.c_str();
            }
        }
        EXPECT_EQ(frameDocumentText(table), serializeXml(frame));
        EXPECT_EQ(infoDocumentText(table), serializeXml(info));

        std::string error;
        ASSERT_TRUE(Save_Frame_Table(table, paths(), error)) << error;
        FrameTable back;
        Load_Frame_Table(back, kind, paths());
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(back.row(r), table.row(r)) << "row " << r;
    }
}

TEST_F(FrameTableSave, FailedInfoWriteLeavesBothPreviousDocuments) {
    write("frame.xml", "old frame");
    const FrameTablePaths broken{path("ParGen.xml"), path("frame.xml"), path("no-folder") / "info.xml"};
    std::string error;
    EXPECT_FALSE(Save_Frame_Table(receiveSample(), broken, error));
    EXPECT_NE(error.find("info.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(readText(path("frame.xml")), "old frame");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(FrameTableSave, FailedFrameWriteIsReported) {
    const FrameTablePaths broken{path("ParGen.xml"), path("no-folder") / "frame.xml", path("info.xml")};
    std::string error;
    EXPECT_FALSE(Save_Frame_Table(receiveSample(), broken, error));
    EXPECT_NE(error.find("frame.xml"), std::string::npos) << error;
    // The info path is writable here, so its absence shows that a failed frame document also holds
    // back the info document.
    EXPECT_FALSE(std::filesystem::exists(path("info.xml")));
}

}  // namespace
}  // namespace raduvaviri
