// Read_General: the general record of bank2.bin and the row defaults from ParGen.xml.
#include <optional>
#include <utility>

#include "image/bit_rates.h"
#include "image/image_builder.h"
#include "model/general_parameter_table.h"
#include "model/xml_document.h"

namespace raduvaviri {

bool ImageBuilder::Read_General(ProjectDocuments& documents, std::string& error) {
    // Without ParGen.xml the record keeps its reset values, and rows without
    // values of their own take the key defaults, never those of an earlier build.
    defaults_ = Row_Defaults{};
    if (!documents.exists(ProjectDocument::ParGen)) return true;
    pugi::xml_node root;
    if (!documents.root(ProjectDocument::ParGen, root, error)) return false;

    Image_General& g = general_;
    g.Can_Bitrate = canBitrate(elementInteger(root, GeneralField::Can_Baud));
    defaults_.Def_CAN_Type = elementInteger(root, GeneralField::CAN_Type);
    defaults_.Def_TimeOut_ms =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(elementInteger(root, GeneralField::TimeOut_Data)) * 1000u);
    defaults_.Def_How_Send = elementInteger(root, GeneralField::How_Send);
    defaults_.Def_Delay_Send = elementInteger(root, GeneralField::Delay_Send);
    g.Net_Node_Id = static_cast<std::uint32_t>(elementInteger(root, GeneralField::Net_Dev_Id));
    g.Net_Bitrate = netBitrate(elementInteger(root, GeneralField::Net_Baud));
    g.Net_In_Size = static_cast<std::uint32_t>(elementInteger(root, GeneralField::Net_In));
    g.Net_Out_Size = static_cast<std::uint32_t>(elementInteger(root, GeneralField::Net_Out));

    const std::pair<GeneralField, std::array<std::uint8_t, 4>*> quads[] = {
        {GeneralField::Ethernet_IP1, &g.Ip_Address},
        {GeneralField::Ethernet_SM1, &g.Subnet_Mask},
        {GeneralField::Ethernet_GAT1, &g.Gateway},
    };
    for (const auto& [first, target] : quads) {
        for (int i = 0; i < 4; ++i) {
            (*target)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(elementInteger(root, first + i));
        }
    }

    // The gateway is dropped only by an absent flag or the exact text "0"; any
    // other text, an empty one included, keeps it.
    const pugi::xml_node flag = root.child(elementName(GeneralField::Ethernet_En_GAT));
    if (!flag || elementText(flag) == std::optional<std::string>("0")) g.Gateway = {255, 255, 255, 255};
    return true;
}

}  // namespace raduvaviri
