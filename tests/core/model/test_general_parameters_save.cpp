#include <gtest/gtest.h>

#include <string>

#include "model/general_parameters.h"
#include "test_frame_table_support.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

using testing::readText;
using testing::TempFolderTest;
using testing::testData;

class GeneralParametersSave : public TempFolderTest {};

TEST_F(GeneralParametersSave, NewProjectDocumentIsWrittenInTheFixedForm) {
    const auto target = path("ParGen.xml");
    std::string error;
    ASSERT_TRUE(saveGeneralParameters(GeneralParameters{}, target, error)) << error;
    EXPECT_EQ(readText(target), testData("ParGen_new_project.xml"));
}

// The dialog's whole road: load a document in another order with an index
// outside its list, check, save; the saved document has the fixed order, the
// list without selection as "-1" and the unchecked texts as they were.
TEST_F(GeneralParametersSave, LoadCheckSaveRewritesInTheFixedOrder) {
    const auto target = write("ParGen.xml", testData("ParGen_unordered.xml"));
    GeneralParameters p;
    ASSERT_EQ(loadGeneralParameters(target, p).status, LoadResult::Status::Ok);
    EXPECT_EQ(p.Can_Baud, -1);
    ASSERT_TRUE(Controllo_Dati(p, TextTable{}).ok);
    std::string error;
    ASSERT_TRUE(saveGeneralParameters(p, target, error)) << error;
    EXPECT_EQ(readText(target), testData("ParGen_unordered_saved.xml"));
}

TEST_F(GeneralParametersSave, SavedRecordLoadsBackUnchanged) {
    GeneralParameters p;
    p.Hardware_Type = 0;
    p.Can_Baud = -1;
    p.CAN_Type = 1;
    p.How_Send = 1;
    p.Net_Baud = 0;
    p.TimeOut_Data = "";
    p.Delay_Send = " 250 ";
    p.Net_Dev_Id = "a<b&c\"d'";
    p.Net_In = "\xC3\xA4";  // UTF-8 text survives
    p.Ethernet_IP = {"10", "0", "0", "$FF"};
    p.Ethernet_GAT[3] = "x";
    p.Ethernet_En_GAT = true;
    const auto target = path("ParGen.xml");
    std::string error;
    ASSERT_TRUE(saveGeneralParameters(p, target, error)) << error;
    GeneralParameters back;
    ASSERT_EQ(loadGeneralParameters(target, back).status, LoadResult::Status::Ok);
    EXPECT_EQ(back, p);
}

TEST_F(GeneralParametersSave, DocumentStartsWithTheRootAndEndsWithTheComment) {
    const std::string text = generalParametersDocumentText(GeneralParameters{});
    EXPECT_EQ(text.rfind("<GeneralParameter><Hardware_Type>", 0), 0u);
    const std::string tail = "</GeneralParameter><!--SW_VERSION = 2.002-->";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(GeneralParametersSave, FailureIsReportedWithTheReason) {
    const auto target = path("missing-folder") / "ParGen.xml";
    std::string error;
    EXPECT_FALSE(saveGeneralParameters(GeneralParameters{}, target, error));
    EXPECT_NE(error.find("ParGen.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(GeneralParametersSave, FailedSaveLeavesThePreviousDocument) {
    // A name at the file system's length limit: the temporary file beside it
    // cannot be created, while the document itself is there to be kept.
    const std::string longName = std::string(250, 'p') + ".xml";
    const std::string previous = "<GeneralParameter><Net_In>7</Net_In></GeneralParameter>";
    const auto target = write(longName, previous);
    ASSERT_EQ(readText(target), previous);
    std::string error;
    EXPECT_FALSE(saveGeneralParameters(GeneralParameters{}, target, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readText(target), previous);
}

}  // namespace
}  // namespace raduvaviri
