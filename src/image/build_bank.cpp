// Build_Bank: bank.bin, compiled straight from the documents. Unlike bank2.bin
// its values have no defaults: a missing or unreadable required value stops the build.
#include <algorithm>
#include <cctype>
#include <optional>

#include "image/bank_fields.h"
#include "image/build_messages.h"
#include "image/image_builder.h"
#include "image/row_attributes.h"
#include "model/general_parameter_table.h"
#include "model/integer.h"
#include "model/xml_document.h"

namespace raduvaviri {

namespace {

namespace receive_entry = bank_fields::receive_entry;
namespace transmit_entry = bank_fields::transmit_entry;
namespace general_section = bank_fields::general_section;

// With 512 rows in each table the largest image is 12 + 512 * (22 + 21) + 17 = 22045 bytes,
// against a capacity of 131072. The stores below therefore need no check of their own for a full
// buffer, but a larger entry or table has to keep this assertion true.
static_assert(Bank_Max_Size <= Image_Buffer::Capacity, "bank.bin of two full rule tables fits its buffer");

// A required attribute as an integer.
bool requiredAttribute(const char* text, std::optional<std::int32_t> value, const std::filesystem::path& document,
                       int row, const char* name, std::int32_t& out, std::string& error) {
    // The null test comes first because the message for a bad integer quotes the text, which an
    // absent attribute does not have. On either failure out keeps its old value and error names
    // the document, row and attribute.
    if (!text) {
        error = missingAttributeMessage(document, row, name);
        return false;
    }
    if (!value) {
        error = notIntegerAttributeMessage(document, row, name, text);
        return false;
    }
    out = *value;
    return true;
}

// A required general value as an integer.
bool requiredElement(pugi::xml_node root, const std::filesystem::path& document, GeneralField field,
                     std::int32_t& out, std::string& error) {
    const char* name = elementName(field);
    // An element that is absent and one whose content cannot be read as an integer give different
    // messages, so presence is tested before the text is fetched.
    if (!root.child(name)) {
        error = missingElementMessage(document, name);
        return false;
    }
    const std::optional<std::string> text = childText(root, name);
    // An element without a single text and a text that is not an integer both end as an empty
    // value here. The message function tells them apart by whether text itself is set.
    const auto value = text ? parseInteger(*text) : std::nullopt;
    if (!value) {
        error = notIntegerElementMessage(document, name, text);
        return false;
    }
    out = *value;
    return true;
}

}  // namespace

// The sections vary in length, so each offset can be filled in only when the section before it is
// complete; position carries the running end from step to step. With two enabled receive rows and
// one transmit row, Transmit_Offset is 12 + 2 * 22 = 56, General_Offset is 56 + 21 = 77, and the
// image ends at 77 + 17 = 94.
bool ImageBuilder::Build_Bank(ProjectDocuments& documents, std::string& error) {
    int position = writeFixedFields(bank_, 0, bank_fields::Header);
    // A build that stops later leaves the length at the 12 header bytes, not at that of an earlier
    // image; the full length is set only after the last section succeeds.
    bank_.length = position;
    std::uint32_t receiveCount = 0;
    std::uint32_t transmitCount = 0;
    if (!buildBankSection(documents, true, position, receiveCount, error)) return false;
    writeField(bank_, 0, bank_fields::header::Transmit_Offset, static_cast<std::uint32_t>(position));
    if (!buildBankSection(documents, false, position, transmitCount, error)) return false;
    // This offset is written even without ParGen.xml. No general section follows then, and the
    // offset equals the length of the image.
    writeField(bank_, 0, bank_fields::header::General_Offset, static_cast<std::uint32_t>(position));
    if (!buildBankGeneral(documents, position, receiveCount, transmitCount, error)) return false;
    bank_.length = position;
    return true;
}

bool ImageBuilder::buildBankSection(ProjectDocuments& documents, bool receive, int& position, std::uint32_t& count,
                                    std::string& error) {
    const ProjectDocument frameDoc = receive ? ProjectDocument::Receive_Frame : ProjectDocument::Send_Frame;
    const ProjectDocument infoDoc = receive ? ProjectDocument::Receive_Info : ProjectDocument::Send_Info;
    // An absent document is not an error: if either one of the pair does not exist, the section
    // stays empty, its count stays 0 and the build goes on.
    if (!documents.exists(frameDoc) || !documents.exists(infoDoc)) return true;
    std::span<const RowAttributes> rows;
    std::span<const InfoRowAttributes> info;
    if (!documents.ruleRows(frameDoc, rows, error) || !documents.infoRows(infoDoc, info, error)) return false;

    // Rows beyond the shorter of the two documents are not considered.
    const std::size_t n = std::min(rows.size(), info.size());
    for (std::size_t i = 0; i < n; ++i) {
        const RowAttributes& row = rows[i];
        // Disabled rows are counted too, so a message gives the row's place in the document and
        // not its place among the compiled entries.
        const int rowNumber = static_cast<int>(i + 1);
        const char* enable = row[Attr_Enable];
        // A row without the attribute counts as enabled; otherwise only the exact text "Y" does,
        // so "y" or "Yes" skips the row. This test stands before the required values are read, so
        // a disabled row with missing values does not stop the build.
        if (enable && !(enable[0] == 'Y' && enable[1] == '\0')) continue;

        const std::filesystem::path& framePath = documents.path(frameDoc);
        std::int32_t cobId = 0;
        std::int32_t dim = 0;
        if (!requiredAttribute(row[Attr_COBID], row.integer(Attr_COBID), framePath, rowNumber,
                               rowAttributeName(Attr_COBID), cobId, error) ||
            !requiredAttribute(row[Attr_Dim], row.integer(Attr_Dim), framePath, rowNumber, rowAttributeName(Attr_Dim),
                               dim, error)) {
            return false;
        }
        // The info attributes are numbered 1 to 8 and the array 0 to 7. All eight positions are
        // checked before anything of the entry is written, so a failing row leaves position where
        // the last complete entry ended.
        std::int32_t positions[8];
        for (int k = 1; k <= 8; ++k) {
            if (!requiredAttribute(info[i].b(k), info[i].integer(k), documents.path(infoDoc), rowNumber, infoAttributeName(k),
                                   positions[k - 1], error)) {
                return false;
            }
        }

        const int entry = position;
        // entry keeps the start of this record while position moves on to the next one. Receive
        // and transmit entries differ in size, 22 and 21 bytes, because only the receive entry has
        // the Delete byte.
        position = writeFixedFields(bank_, entry, receive ? bank_fields::Receive_Entry : bank_fields::Transmit_Entry);
        writeField(bank_, entry, receive ? receive_entry::COBID : transmit_entry::COBID,
                   static_cast<std::uint32_t>(cobId));
        writeField(bank_, entry, receive ? receive_entry::Dim : transmit_entry::Dim, static_cast<std::uint32_t>(dim));
        if (receive) {
            const char* del = row[Attr_Delete];
            // Unlike Enable, this flag accepts "y" as well as "Y"; an absent attribute or any
            // other text gives 0. The cast to unsigned char is needed because toupper is undefined
            // for negative char values.
            const bool clear = del && std::toupper(static_cast<unsigned char>(del[0])) == 'Y' && del[1] == '\0';
            writeField(bank_, entry, receive_entry::Delete, clear ? 1 : 0);
        }
        // The missing Delete byte also shifts the positions: they fill bytes 6 to 21 of a receive
        // entry and bytes 5 to 20 of a transmit entry, so the field must come from the matching
        // table.
        const ImageField& bytePos = receive ? receive_entry::Byte_Pos : transmit_entry::Byte_Pos;
        for (int k = 0; k < bytePos.count; ++k) {
            writeField(bank_, entry, bytePos, static_cast<std::uint32_t>(positions[k]), k);
        }
        ++count;
    }
    return true;
}

bool ImageBuilder::buildBankGeneral(ProjectDocuments& documents, int& position, std::uint32_t receiveCount,
                                    std::uint32_t transmitCount, std::string& error) {
    // Without ParGen.xml the image simply ends after the transmit entries, and the two counts are
    // not stored anywhere.
    if (!documents.exists(ProjectDocument::ParGen)) return true;
    pugi::xml_node root;
    if (!documents.root(ProjectDocument::ParGen, root, error)) return false;
    const std::filesystem::path& path = documents.path(ProjectDocument::ParGen);

    std::int32_t canBaud = 0, canType = 0, howSend = 0, delaySend = 0, devId = 0, netBaud = 0;
    if (!requiredElement(root, path, GeneralField::Can_Baud, canBaud, error) ||
        !requiredElement(root, path, GeneralField::CAN_Type, canType, error) ||
        !requiredElement(root, path, GeneralField::How_Send, howSend, error) ||
        !requiredElement(root, path, GeneralField::Delay_Send, delaySend, error) ||
        !requiredElement(root, path, GeneralField::Net_Dev_Id, devId, error) ||
        !requiredElement(root, path, GeneralField::Net_Baud, netBaud, error)) {
        return false;
    }
    // All six required values have been read by now, so a missing one stops the build before
    // position moves or a byte of this section is written.
    const int at = position;
    position = writeFixedFields(bank_, at, bank_fields::General_Section);
    writeField(bank_, at, general_section::Can_Baud, static_cast<std::uint32_t>(canBaud));
    writeField(bank_, at, general_section::CAN_Type, static_cast<std::uint32_t>(canType));
    writeField(bank_, at, general_section::How_Send, static_cast<std::uint32_t>(howSend));
    writeField(bank_, at, general_section::Delay_Send, static_cast<std::uint32_t>(delaySend));
    writeField(bank_, at, general_section::Net_Dev_Id, static_cast<std::uint32_t>(devId));
    writeField(bank_, at, general_section::Net_Baud, static_cast<std::uint32_t>(netBaud));
    writeField(bank_, at, general_section::Receive_Count, receiveCount);
    writeField(bank_, at, general_section::Transmit_Count, transmitCount);
    // The last three values are read without an error path, so they cannot stop the build as the
    // six above can; for TimeOut_Data a default is passed along.
    writeField(bank_, at, general_section::TimeOut_Data,
               static_cast<std::uint32_t>(elementInteger(root, GeneralField::TimeOut_Data, Rule_TimeOut_Data_Default)));
    writeField(bank_, at, general_section::Net_In,
               static_cast<std::uint32_t>(elementInteger(root, GeneralField::Net_In)));
    writeField(bank_, at, general_section::Net_Out,
               static_cast<std::uint32_t>(elementInteger(root, GeneralField::Net_Out)));
    return true;
}

}  // namespace raduvaviri
