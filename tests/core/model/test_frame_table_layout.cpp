/*
 * Pins the lookups that describe each column of the Receive and Transmit frame tables: header
 * text, XML attribute, hint index, visibility, and the check box and byte predicates. Columns are
 * addressed by a field number that starts at 0 and ends with Mnemonic, which is 15 for Receive and
 * 16 for Transmit. Field 0 has a header but neither attribute nor hint. The numbers are compared
 * as literals, so adding or moving a field shows up here before it can shift texts or attributes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame_layout.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

constexpr auto Rx = FrameTableKind::Receive;
constexpr auto Tx = FrameTableKind::Transmit;

// Header, attribute and hint of every field agree: the built-in header text
// names the field and the hint index runs on from the kind's block.
TEST(FrameLayout, HeadersAttributesAndHintsLineUp) {
    const TextTable texts;
    const std::vector<std::string> receive{"N",     "Enable", "CobID", "Type",  "Dimension", "Delete",
                                           "TimeOut", "Byte1", "Byte2", "Byte3", "Byte4",     "Byte5",
                                           "Byte6",   "Byte7", "Byte8", "Mnemonic"};
    const std::vector<std::string> transmit{"N",     "Enable", "CobID", "Type",  "Dimension", "OnChange",
                                            "OnTimer", "Time",  "Byte1", "Byte2", "Byte3",     "Byte4",
                                            "Byte5",   "Byte6", "Byte7", "Byte8", "Mnemonic"};
    // The + 1 accounts for field 0. These must be ASSERTs, because the loops below index the
    // vectors up to fieldCount and would read past their end if the sizes differed.
    ASSERT_EQ(fieldCount(Rx) + 1, static_cast<int>(receive.size()));
    ASSERT_EQ(fieldCount(Tx) + 1, static_cast<int>(transmit.size()));
    for (int f = 0; f <= fieldCount(Rx); ++f) EXPECT_EQ(texts.text(headerTextIndex(Rx, f)), receive[f]);
    for (int f = 0; f <= fieldCount(Tx); ++f) EXPECT_EQ(texts.text(headerTextIndex(Tx, f)), transmit[f]);

    EXPECT_EQ(attributeName(Rx, 0), nullptr);
    EXPECT_STREQ(attributeName(Rx, RuleField::CobID), "COBID");
    EXPECT_STREQ(attributeName(Rx, RuleField::Type), "CAN_Type");
    EXPECT_STREQ(attributeName(Tx, RuleField::Dimension), "Dim");
    EXPECT_STREQ(attributeName(Rx, byteField(Rx, 8)), "Byte8");
    EXPECT_STREQ(attributeName(Tx, byteField(Tx, 1)), "Byte1");
    EXPECT_STREQ(attributeName(Tx, mnemonicField(Tx)), "Mnemonic");
    // Field 16 is one past the Receive Mnemonic and gives nullptr, although the same number is a
    // real field in Transmit.
    EXPECT_EQ(attributeName(Rx, 16), nullptr);

    // The hint index is a base plus the field number: 529 + 1 = 530 up to 529 + 15 = 544 for
    // Receive, and 630 + 1 = 631 up to 630 + 16 = 646 for Transmit.
    EXPECT_EQ(hintTextIndex(Rx, RuleField::Enable), 530);
    EXPECT_EQ(hintTextIndex(Rx, mnemonicField(Rx)), 544);
    EXPECT_EQ(hintTextIndex(Tx, RuleField::Enable), 631);
    EXPECT_EQ(hintTextIndex(Tx, mnemonicField(Tx)), 646);
    EXPECT_EQ(hintTextIndex(Tx, 0), -1);
    EXPECT_EQ(texts.text(hintTextIndex(Tx, TransmitField::OnTimer)),
              "Enable or Disable the possibility to send the CAN Frame on Timer");
}

// The visible columns by Hard_Type, as their hint indices (the editor's hint list).
TEST(FrameLayout, FieldsThatApplyFollowHardTypeOne) {
    auto hints = [](FrameTableKind kind, std::int32_t hardType) {
        std::vector<int> out;
        for (int f = 1; f <= fieldCount(kind); ++f) {
            if (fieldApplies(kind, hardType, f)) out.push_back(hintTextIndex(kind, f));
        }
        return out;
    };
    // Hard type 1 hides only 534, which is Delete (529 + 5).
    EXPECT_EQ(hints(Rx, 1), (std::vector<int>{530, 531, 532, 533, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544}));
    // Any other hard type hides Type (532) and TimeOut (535) but shows Delete.
    EXPECT_EQ(hints(Rx, 0), (std::vector<int>{530, 531, 533, 534, 536, 537, 538, 539, 540, 541, 542, 543, 544}));
    EXPECT_EQ(hints(Rx, 2), hints(Rx, 0));
    EXPECT_EQ(hints(Tx, 1), (std::vector<int>{631, 632, 633, 634, 635, 636, 637, 638, 639, 640, 641, 642, 643, 644,
                                              645, 646}));
    // Without hard type 1, Transmit loses Type, OnChange, OnTimer and Time (633, 635, 636, 637).
    EXPECT_EQ(hints(Tx, 0), (std::vector<int>{631, 632, 634, 638, 639, 640, 641, 642, 643, 644, 645, 646}));
    EXPECT_EQ(hints(Tx, -1), hints(Tx, 0));
}

TEST(FrameLayout, CheckBoxAndByteFields) {
    std::vector<int> rxBoxes, txBoxes;
    for (int f = 0; f <= fieldCount(Rx); ++f) {
        if (isCheckBoxField(Rx, f)) rxBoxes.push_back(f);
    }
    for (int f = 0; f <= fieldCount(Tx); ++f) {
        if (isCheckBoxField(Tx, f)) txBoxes.push_back(f);
    }
    EXPECT_EQ(rxBoxes, (std::vector<int>{RuleField::Enable, ReceiveField::Delete}));
    EXPECT_EQ(txBoxes, (std::vector<int>{RuleField::Enable, TransmitField::OnChange, TransmitField::OnTimer}));
    // The fields next to the byte block are tested on purpose: in Receive the bytes are 7 to 14,
    // with TimeOut at 6 and Mnemonic at 15.
    EXPECT_FALSE(isByteField(Rx, ReceiveField::TimeOut));
    EXPECT_TRUE(isByteField(Rx, ReceiveField::Byte1));
    EXPECT_TRUE(isByteField(Rx, ReceiveField::Byte8));
    EXPECT_FALSE(isByteField(Rx, ReceiveField::Mnemonic));
    EXPECT_TRUE(isByteField(Tx, TransmitField::Byte8));
    EXPECT_FALSE(isByteField(Tx, TransmitField::Time));
}

}  // namespace
}  // namespace raduvaviri
