/*
 * Runs Controllo_Dati on records with chosen faults and compares the verdict, the message and the
 * reported field. Each table row starts from validRecord for its hardware type, applies its edit
 * and names the text number it expects. Because the table looks its messages up in a TextTable, it
 * does not notice a change of wording; the two separate tests at the end compare literal messages
 * instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "model/general_parameters.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

// A record every check accepts, for either hardware type.
GeneralParameters validRecord(std::int32_t hardware) {
    GeneralParameters p;
    p.Hardware_Type = hardware;
    // The gateway is switched on here because its octets are checked only while it is in use. With
    // it off, rows such as Gat1Bad would be accepted and test nothing.
    p.Ethernet_En_GAT = true;
    return p;
}

struct CheckCase {
    const char* name;
    std::int32_t hardware;
    // Runs on the valid record after the hardware type is set, so a row needs to change only the
    // fields it is about.
    std::function<void(GeneralParameters&)> edit;
    // This is a number in the TextTable, not the message itself; 0 is a marker and is not looked
    // up.
    int expectedText;  // 0: accepted
    // Compared for failing rows only. For an address octet it is the first octet's field plus the
    // array index: Ethernet_IP[2] is reported as Ethernet_IP1 + 2, so the fields of one address
    // must stay consecutive.
    std::optional<GeneralField> expectedField;  // when a check fails
};

class GeneralParametersCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GeneralParametersCheck, FirstFailingCheckGivesItsMessage) {
    const CheckCase& c = GetParam();
    GeneralParameters p = validRecord(c.hardware);
    c.edit(p);
    const TextTable texts;
    const CheckResult r = Controllo_Dati(p, texts);
    // An accepted record must also leave the message empty. The early return keeps the marker 0
    // away from the text lookup below.
    if (c.expectedText == 0) {
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.message, "");
        return;
    }
    EXPECT_FALSE(r.ok);
    // The expected message comes from the same table the check was given, so only the choice of
    // text number is tested here.
    EXPECT_EQ(r.message, texts.text(c.expectedText));
    EXPECT_EQ(r.generalField, c.expectedField);
}

// Limits are tested in pairs: a TimeOut_Data of 10000 passes and 10001 gives text 447; a Net_In of
// 455 passes and 456 gives 450. The text numbers follow the order of the checks, one per octet:
// Ethernet_SM[3] gives 456 + 3 = 459 and Ethernet_GAT[3] gives 460 + 3 = 463. Rows with two faults
// expect the text of the earlier check, whichever field the edit sets first. Row names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, GeneralParametersCheck,
    ::testing::Values(
        CheckCase{"DefaultsHardware0", 0, [](auto&) {}, 0, std::nullopt},
        CheckCase{"DefaultsHardware1", 1, [](auto&) {}, 0, std::nullopt},
        // Step 1: TimeOut_Data, hardware 0 only.
        CheckCase{"TimeOut10000", 0, [](auto& p) { p.TimeOut_Data = "10000"; }, 0, std::nullopt},
        CheckCase{"TimeOut0", 0, [](auto& p) { p.TimeOut_Data = "0"; }, 0, std::nullopt},
        CheckCase{"TimeOut10001", 0, [](auto& p) { p.TimeOut_Data = "10001"; }, 447, GeneralField::TimeOut_Data},
        CheckCase{"TimeOutNegative", 0, [](auto& p) { p.TimeOut_Data = "-1"; }, 447, GeneralField::TimeOut_Data},
        CheckCase{"TimeOutWord", 0, [](auto& p) { p.TimeOut_Data = "word"; }, 447, GeneralField::TimeOut_Data},
        CheckCase{"TimeOutEmpty", 0, [](auto& p) { p.TimeOut_Data = ""; }, 447, GeneralField::TimeOut_Data},
        CheckCase{"TimeOutWordHardware1", 1, [](auto& p) { p.TimeOut_Data = "word"; }, 0, std::nullopt},
        // Step 2: Delay_Send, hardware 0 with "On Timer" only.
        CheckCase{"DelayZeroOnTimer", 0, [](auto& p) { p.How_Send = 1; p.Delay_Send = "0"; }, 448, GeneralField::Delay_Send},
        CheckCase{"DelayZeroOnChange", 0, [](auto& p) { p.How_Send = 0; p.Delay_Send = "0"; }, 0, std::nullopt},
        CheckCase{"DelayZeroNoSelection", 0, [](auto& p) { p.How_Send = -1; p.Delay_Send = "0"; }, 0, std::nullopt},
        CheckCase{"DelayZeroHardware1", 1, [](auto& p) { p.How_Send = 1; p.Delay_Send = "0"; }, 0, std::nullopt},
        CheckCase{"Delay1", 0, [](auto& p) { p.How_Send = 1; p.Delay_Send = "1"; }, 0, std::nullopt},
        CheckCase{"Delay65535", 0, [](auto& p) { p.How_Send = 1; p.Delay_Send = "65535"; }, 0, std::nullopt},
        CheckCase{"Delay65536", 0, [](auto& p) { p.How_Send = 1; p.Delay_Send = "65536"; }, 448, GeneralField::Delay_Send},
        // Steps 3 to 5: always.
        CheckCase{"DevId63", 1, [](auto& p) { p.Net_Dev_Id = "63"; }, 0, std::nullopt},
        CheckCase{"DevIdHex63", 1, [](auto& p) { p.Net_Dev_Id = "$3F"; }, 0, std::nullopt},
        CheckCase{"DevId64", 1, [](auto& p) { p.Net_Dev_Id = "64"; }, 449, GeneralField::Net_Dev_Id},
        CheckCase{"DevIdHex64", 0, [](auto& p) { p.Net_Dev_Id = "0x40"; }, 449, GeneralField::Net_Dev_Id},
        CheckCase{"DevIdTrailingBlank", 0, [](auto& p) { p.Net_Dev_Id = "5 "; }, 449, GeneralField::Net_Dev_Id},
        CheckCase{"NetIn455", 0, [](auto& p) { p.Net_In = "455"; }, 0, std::nullopt},
        CheckCase{"NetIn456", 0, [](auto& p) { p.Net_In = "456"; }, 450, GeneralField::Net_In},
        CheckCase{"NetOut0", 1, [](auto& p) { p.Net_Out = "0"; }, 0, std::nullopt},
        CheckCase{"NetOut456", 1, [](auto& p) { p.Net_Out = "456"; }, 451, GeneralField::Net_Out},
        // Steps 6 to 13: addresses and masks, hardware 1 only.
        CheckCase{"Ip255", 1, [](auto& p) { p.Ethernet_IP[0] = "255"; }, 0, std::nullopt},
        CheckCase{"Ip1Bad", 1, [](auto& p) { p.Ethernet_IP[0] = "256"; }, 452, GeneralField::Ethernet_IP1},
        CheckCase{"Ip3Bad", 1, [](auto& p) { p.Ethernet_IP[2] = "-1"; }, 454, GeneralField::Ethernet_IP1 + 2},
        CheckCase{"Ip4Empty", 1, [](auto& p) { p.Ethernet_IP[3] = ""; }, 455, GeneralField::Ethernet_IP1 + 3},
        CheckCase{"Sm1Bad", 1, [](auto& p) { p.Ethernet_SM[0] = "300"; }, 456, GeneralField::Ethernet_SM1},
        CheckCase{"Sm4Bad", 1, [](auto& p) { p.Ethernet_SM[3] = "x"; }, 459, GeneralField::Ethernet_SM1 + 3},
        CheckCase{"IpBadHardware0", 0, [](auto& p) { p.Ethernet_IP[0] = "300"; p.Ethernet_SM[1] = "x"; }, 0, std::nullopt},
        // Steps 14 to 17: gateway, hardware 1 with the gateway in use.
        CheckCase{"Gat1Bad", 1, [](auto& p) { p.Ethernet_GAT[0] = "300"; }, 460, GeneralField::Ethernet_GAT1},
        CheckCase{"Gat4Bad", 1, [](auto& p) { p.Ethernet_GAT[3] = "256"; }, 463, GeneralField::Ethernet_GAT1 + 3},
        CheckCase{"GatewayNotInUse", 1, [](auto& p) { p.Ethernet_En_GAT = false; p.Ethernet_GAT[0] = "300"; }, 0, std::nullopt},
        // The earlier check in the order wins.
        CheckCase{"TimeOutBeforeDelay", 0,
                  [](auto& p) { p.TimeOut_Data = "x"; p.How_Send = 1; p.Delay_Send = "0"; }, 447, GeneralField::TimeOut_Data},
        CheckCase{"TimeOutBeforeDevId", 0, [](auto& p) { p.TimeOut_Data = "x"; p.Net_Dev_Id = "64"; }, 447,
                  GeneralField::TimeOut_Data},
        CheckCase{"NetOutBeforeIp", 1, [](auto& p) { p.Net_Out = "999"; p.Ethernet_IP[0] = "999"; }, 451, GeneralField::Net_Out},
        CheckCase{"Ip4BeforeSm1", 1, [](auto& p) { p.Ethernet_SM[0] = "999"; p.Ethernet_IP[3] = "999"; }, 455,
                  GeneralField::Ethernet_IP1 + 3},
        CheckCase{"SmBeforeGateway", 1, [](auto& p) { p.Ethernet_GAT[0] = "999"; p.Ethernet_SM[3] = "999"; }, 459,
                  GeneralField::Ethernet_SM1 + 3},
        // A hardware type that is neither 0 nor 1 gets neither the CAN nor the Ethernet checks.
        CheckCase{"OtherHardware", 2, [](auto& p) { p.TimeOut_Data = "x"; p.Ethernet_IP[0] = "x"; }, 0, std::nullopt},
        CheckCase{"OtherHardwareDeviceNet", -1, [](auto& p) { p.Net_In = "456"; }, 450, GeneralField::Net_In}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Replaces one text and expects exactly that wording back, which shows that the message is taken
// from the table passed in and not from a fixed string. The value 64 is one above the highest
// accepted ID.
TEST(GeneralParametersCheckTexts, MessageComesFromTheTextTable) {
    TextTable texts;
    texts.setText(449, "Fehler DeviceNet!! ID 0 bis 63");
    GeneralParameters p;
    p.Net_Dev_Id = "64";
    EXPECT_EQ(Controllo_Dati(p, texts).message, "Fehler DeviceNet!! ID 0 bis 63");
}

TEST(GeneralParametersCheckTexts, BuiltInMessagesAreTheEnglishTexts) {
    const TextTable texts;
    GeneralParameters p;
    p.Hardware_Type = 0;
    p.TimeOut_Data = "10001";
    EXPECT_EQ(Controllo_Dati(p, texts).message, "Error CAN!! TimeOut must be between 0 and 10000 seconds");
    // A fresh record drops the bad TimeOut_Data and returns to hardware type 1. With type 0 left
    // in place, the CAN check would fail first and the Ethernet checks would not run.
    p = GeneralParameters{};
    p.Ethernet_En_GAT = true;
    // Octets are counted from 1 in the message and from 0 in the array, so index 1 is reported as
    // GATEWAY IP 2.
    p.Ethernet_GAT[1] = "256";
    EXPECT_EQ(Controllo_Dati(p, texts).message, "Error Ethernet!! GATEWAY IP 2 must be between 0 and 255");
}

}  // namespace
}  // namespace raduvaviri
