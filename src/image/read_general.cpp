// Read_General: the general record of bank2.bin and the row defaults from ParGen.xml.
#include <optional>

#include "image/image_builder.h"
#include "model/integer.h"
#include "model/xml_document.h"

namespace raduvaviri {

namespace {

std::uint32_t canBitrate(std::int32_t index) {
    static constexpr std::uint32_t rates[] = {10000, 20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
    return index >= 0 && index <= 8 ? rates[index] : 1000000;
}

std::uint32_t netBitrate(std::int32_t index) {
    if (index == 0) return 125000;
    if (index == 1) return 250000;
    return 500000;
}

// The integer of an element's text, or the key's default when the element is
// absent or its text is not an integer.
std::int32_t keyValue(pugi::xml_node root, const char* key, std::int32_t fallback) {
    const std::optional<std::string> text = childText(root, key);
    return text ? integerOr(*text, fallback) : fallback;
}

}  // namespace

bool ImageBuilder::Read_General(ProjectDocuments& documents, std::string& error) {
    // Without ParGen.xml the record keeps its reset values, and rows without
    // values of their own take the key defaults, never those of an earlier build.
    defaults_ = Row_Defaults{};
    if (!documents.exists(ProjectDocument::ParGen)) return true;
    pugi::xml_node root;
    if (!documents.root(ProjectDocument::ParGen, root, error)) return false;

    Image_General& g = general_;
    g.Can_Bitrate = canBitrate(keyValue(root, "Can_Baud", 8));
    defaults_.Def_CAN_Type = keyValue(root, "CAN_Type", 0);
    defaults_.Def_TimeOut_ms =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(keyValue(root, "TimeOut_Data", 10)) * 1000u);
    defaults_.Def_How_Send = keyValue(root, "How_Send", 0);
    defaults_.Def_Delay_Send = keyValue(root, "Delay_Send", 1000);
    g.Net_Node_Id = static_cast<std::uint32_t>(keyValue(root, "Net_Dev_Id", 10));
    g.Net_Bitrate = netBitrate(keyValue(root, "Net_Baud", 2));
    g.Net_In_Size = static_cast<std::uint32_t>(keyValue(root, "Net_In", 455));
    g.Net_Out_Size = static_cast<std::uint32_t>(keyValue(root, "Net_Out", 455));

    struct Quad {
        const char* keys[4];
        std::int32_t defaults[4];
        std::array<std::uint8_t, 4>* target;
    };
    const Quad quads[] = {
        {{"Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3", "Ethernet_IP4"}, {192, 168, 0, 5}, &g.Ip_Address},
        {{"Ethernet_SM1", "Ethernet_SM2", "Ethernet_SM3", "Ethernet_SM4"}, {255, 255, 255, 0}, &g.Subnet_Mask},
        {{"Ethernet_GAT1", "Ethernet_GAT2", "Ethernet_GAT3", "Ethernet_GAT4"}, {192, 168, 0, 1}, &g.Gateway},
    };
    for (const Quad& q : quads) {
        for (std::size_t i = 0; i < 4; ++i) {
            (*q.target)[i] = static_cast<std::uint8_t>(keyValue(root, q.keys[i], q.defaults[i]));
        }
    }

    // The gateway is dropped only by an absent flag or the exact text "0"; any
    // other text, an empty one included, keeps it.
    const pugi::xml_node flag = root.child("Ethernet_En_GAT");
    if (!flag || elementText(flag) == std::optional<std::string>("0")) g.Gateway = {255, 255, 255, 255};
    return true;
}

}  // namespace raduvaviri
