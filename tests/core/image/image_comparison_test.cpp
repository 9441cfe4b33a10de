// Two projects' images compared: rules matched by COB-ID and identifier
// length, the n-th of a key with the n-th; only what the images hold counts.
#include "image/comparison_report.h"
#include "image/image_comparison.h"
#include "image_round_trip_support.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

std::unique_ptr<ImageProject> imagesOf(const ProjectRecipe& recipe, bool withBank = true) {
    TempProject folder(documentsOf(recipe));
    auto builder = std::make_unique<ImageBuilder>();
    const Images images = buildImagesOf(folder, *builder);
    EXPECT_TRUE(images.ok) << images.error;
    auto out = std::make_unique<ImageProject>();
    std::string error;
    EXPECT_TRUE(readImages(images, withBank, *out, error)) << error;
    return out;
}

FrameRow rule(const std::string& cobId, const std::string& dim, const std::string& type = "2.0A (11 bits)") {
    return receiveRow(cobId, type, dim, "N", "0");
}

TEST(ImageComparison, RulesOfOneKeyAreMatchedInTheirOrder) {
    ProjectRecipe a;
    a.receive = {rule("256", "1"), rule("256", "2"), rule("256", "2", "2.0B (29 bits)")};
    ProjectRecipe b;
    b.receive = {rule("256", "1"), rule("256", "3"), rule("256", "2", "2.0B (29 bits)"), rule("256", "4")};
    const ImageComparison c = compareImageProjects(*imagesOf(a), *imagesOf(b));
    EXPECT_FALSE(c.sameImages);
    EXPECT_TRUE(c.receive.onlyA.empty());
    ASSERT_EQ(c.receive.onlyB.size(), 1u);
    EXPECT_EQ(c.receive.onlyB[0], (RuleKey{256, false}));
    ASSERT_EQ(c.receive.changed.size(), 1u);
    EXPECT_EQ(c.receive.changed[0].key, (RuleKey{256, false}));
    ASSERT_EQ(c.receive.changed[0].fields.size(), 1u);
    EXPECT_EQ(c.receive.changed[0].fields[0].field, RuleField::Dimension);
    EXPECT_EQ(c.receive.changed[0].fields[0].a, "2");
    EXPECT_EQ(c.receive.changed[0].fields[0].b, "3");
    EXPECT_FALSE(c.receive.orderDiffers);
    EXPECT_TRUE(c.transmit.empty());
}

TEST(ImageComparison, EqualImagesListNothingAndDifferentOnesSomething) {
    ProjectRecipe a;
    a.receive = {rule("1", "1"), rule("2", "1")};
    a.transmit = {transmitRow("3", "2.0B (29 bits)", "1", "Y", "N", "10", {"4"})};
    ProjectRecipe reordered = a;
    std::swap(reordered.receive[0], reordered.receive[1]);
    const TextTable texts;
    for (bool withBank : {false, true}) {
        const auto x = imagesOf(a, withBank);
        const ImageComparison same = compareImageProjects(*x, *imagesOf(a, withBank));
        EXPECT_TRUE(same.sameImages);
        EXPECT_TRUE(same.general.empty() && same.receive.empty() && same.transmit.empty());
        EXPECT_EQ(comparisonText(same, texts).find("A and B build the same images\n") != std::string::npos, true);

        const ImageComparison moved = compareImageProjects(*x, *imagesOf(reordered, withBank));
        EXPECT_FALSE(moved.sameImages);
        EXPECT_TRUE(moved.receive.orderDiffers);
        EXPECT_TRUE(moved.receive.changed.empty() && moved.receive.onlyA.empty() && moved.receive.onlyB.empty());
    }
}

// A side without bank.bin leaves out what only bank.bin holds, and says so.
TEST(ImageComparison, WithoutBankOnlyBank2IsCompared) {
    ProjectRecipe a;
    a.receive = {receiveRow("9", "2.0A (11 bits)", "1", "N", "0", {"3", "None", "7"})};
    ProjectRecipe b = a;
    b.general->TimeOut_Data = "99";
    b.receive[0][ReceiveField::Delete] = "Y";
    b.receive[0][byteField(FrameTableKind::Receive, 3)] = "8";  // beyond Dim 1
    const ImageComparison both = compareImageProjects(*imagesOf(a), *imagesOf(b));
    EXPECT_TRUE(both.bankCompared);
    EXPECT_EQ(both.general.size(), 1u);
    ASSERT_EQ(both.receive.changed.size(), 1u);
    EXPECT_EQ(both.receive.changed[0].fields.size(), 2u);  // Delete and Byte3

    const ImageComparison alone = compareImageProjects(*imagesOf(a), *imagesOf(b, false));
    EXPECT_FALSE(alone.bankCompared);
    EXPECT_TRUE(alone.sameImages);  // bank2.bin is the same
    EXPECT_TRUE(alone.general.empty() && alone.receive.empty());
    ASSERT_EQ(alone.notes.size(), 1u);
    EXPECT_NE(alone.notes[0].find("only A has a bank.bin"), std::string::npos);
}

}  // namespace
