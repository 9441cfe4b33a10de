/*
 * Checks the XML helpers built on pugixml and the atomic file write. The XML tests go from reading
 * (element text, root, load errors, attributes) to the exact bytes that serializing produces.
 * Absent and empty values are kept apart throughout, as nullopt against an empty string. The last
 * test writes real files and checks both the content and what a failed write leaves in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "model/atomic_file.h"
#include "model/xml_document.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {


// Binary mode keeps the bytes as given; text mode would turn each \n into \r\n on Windows.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace

TEST(XmlDocument, ElementTextFollowsTheSinglePieceOfTextRule) {
    // An element yields its text when it holds nothing or one piece of text, CDATA included. A
    // child element, alone or after text, gives nullopt, and so does a missing element, whereas
    // <v/> gives an empty string.
    const struct {
        const char* xml;
        std::optional<std::string> expected;
    } cases[] = {
        {"<r><v>12</v></r>", "12"},
        {"<r><v></v></r>", ""},
        {"<r><v/></r>", ""},
        {"<r><v> 1</v></r>", " 1"},
        {"<r><v> </v></r>", " "},
        {"<r><v><![CDATA[a<b]]></v></r>", "a<b"},
        {"<r><v><w>1</w></v></r>", std::nullopt},
        {"<r><v>1<w/></v></r>", std::nullopt},
        {"<r><x>1</x></r>", std::nullopt},
    };
    for (const auto& c : cases) {
        pugi::xml_document doc;
        // By default pugixml drops text made of white space alone. The extra flag keeps it when it
        // is the element's single child, which the case with one blank needs.
        ASSERT_TRUE(doc.load_string(c.xml, pugi::parse_default | pugi::parse_ws_pcdata_single)) << c.xml;
        EXPECT_EQ(childText(documentRoot(doc), "v"), c.expected) << c.xml;
    }
}

TEST(XmlDocument, RootIsTheFirstElement) {
    const test::TempFolder folder("xml");
    const fs::path& dir = folder.path();
    // A byte order mark, a declaration, a comment and a processing instruction all stand before
    // the root, and another comment follows it; none of them may be taken for the root.
    writeText(dir / "a.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!--c--><?pi x?>\n<Root><v>3</v></Root><!--SW-->");
    pugi::xml_document doc;
    ASSERT_TRUE(loadXmlFile(doc, dir / "a.xml"));
    EXPECT_STREQ(documentRoot(doc).name(), "Root");
    EXPECT_EQ(childText(documentRoot(doc), "v"), "3");
}

TEST(XmlDocument, LoadTellsMissingFromMalformed) {
    const test::TempFolder folder("xml");
    const fs::path& dir = folder.path();
    pugi::xml_document doc;
    EXPECT_EQ(loadXmlFile(doc, dir / "none.xml").status, XmlLoadResult::Status::Missing);

    // The closing </Root> meets the still open <v>, which pugixml reports as a tag mismatch.
    writeText(dir / "bad.xml", "<Root><v>1</Root>");
    const XmlLoadResult bad = loadXmlFile(doc, dir / "bad.xml");
    EXPECT_EQ(bad.status, XmlLoadResult::Status::Malformed);
    EXPECT_NE(bad.message.find("bad.xml"), std::string::npos) << bad.message;
    EXPECT_NE(bad.message.find("mismatch"), std::string::npos) << bad.message;

    // A file that exists but is empty counts as malformed, not as missing.
    writeText(dir / "empty.xml", "");
    EXPECT_EQ(loadXmlFile(doc, dir / "empty.xml").status, XmlLoadResult::Status::Malformed);
}

TEST(XmlDocument, AttributeAbsentIsToldFromEmpty) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><row A=\"\" B=\"x\"/></r>"));
    const pugi::xml_node row = documentRoot(doc).first_child();
    EXPECT_EQ(attributeText(row, "A"), "");
    EXPECT_EQ(attributeText(row, "B"), "x");
    EXPECT_EQ(attributeText(row, "C"), std::nullopt);
}

TEST(XmlDocument, WrittenRawWithoutDeclarationCommentAfterRoot) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Receive_Frames");
    // The comment is a child of the document, not of the root, so it is written after
    // </Receive_Frames> even though the row is added to the root later.
    doc.append_child(pugi::node_comment).set_value(std::string(Version_Comment).c_str());
    pugi::xml_node row = root.append_child("row");
    row.append_attribute("Enable") = "Y";
    row.append_attribute("COBID") = "";
    row.append_attribute("Mnemonic") = "a\"b<c&d \xC3\xA8";
    // Raw output has no declaration, line breaks or indentation. Quote, < and & are escaped, the
    // UTF-8 bytes of the accented letter pass unchanged, and the empty COBID is still written.
    EXPECT_EQ(serializeXml(doc),
              "<Receive_Frames><row Enable=\"Y\" COBID=\"\" Mnemonic=\"a&quot;b&lt;c&amp;d \xC3\xA8\"/>"
              "</Receive_Frames><!--SW_VERSION = 2.002-->");
}

TEST(AtomicFile, FailedWriteLeavesThePreviousFileIntact) {
    const test::TempFolder folder("xml");
    const fs::path& dir = folder.path();
    writeText(dir / "doc.xml", "old");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir / "doc.xml", "new", error)) << error;
    std::ifstream in(dir / "doc.xml", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    in.close();  // Windows removes no file that is still open

    // A target inside a missing folder cannot be written; the reason names the file.
    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "doc.xml", "x", error));
    EXPECT_NE(error.find("doc.xml"), std::string::npos) << error;

    // A commit that fails removes its temporary file.
    fs::create_directory(dir / "folder.xml");
    // The folder is given content because a non-empty folder cannot be replaced by a file, which
    // makes the final step of the write fail.
    fs::create_directory(dir / "folder.xml" / "inside");
    EXPECT_FALSE(writeFileAtomically(dir / "folder.xml", "x", error));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    // The two entries are doc.xml and folder.xml; the iterator does not descend, so "inside" is
    // not counted. A temporary file left by any of the three writes into this folder would raise
    // the number.
    EXPECT_EQ(entries, 2);
}
