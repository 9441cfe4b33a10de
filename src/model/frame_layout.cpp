/*
 * Turns a table kind and a field number into what is specific to that column: its attribute, its
 * text indexes, and whether it is shown, a check box or a byte position. No state is kept, so
 * calls may come in any order. The bounds rest on fieldCount, because the receive table has one
 * field fewer than the transmit table and its bytes start one number earlier.
 */
#include "model/frame_layout.h"

namespace raduvaviri {

namespace {

bool isDataField(FrameTableKind kind, int field) {
    return field >= 1 && field <= fieldCount(kind);
}

}  // namespace

int fieldCount(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? 15 : 16;
}

int byteField(FrameTableKind kind, int k) {
    // k must be 1 to 8, as it is not checked here. Byte 3 is field 7 + 3 - 1 = 9 for receive and
    // field 10 for transmit.
    return (kind == FrameTableKind::Receive ? ReceiveField::Byte1 : TransmitField::Byte1) + k - 1;
}

int mnemonicField(FrameTableKind kind) {
    return fieldCount(kind);
}

const char* attributeName(FrameTableKind kind, int field) {
    // Field 16 exists for transmit only; this test keeps it from reading past the 16 receive
    // entries.
    if (!isDataField(kind, field)) return nullptr;
    const auto i = static_cast<std::size_t>(field);
    return kind == FrameTableKind::Receive ? Receive_Attributes[i] : Transmit_Attributes[i];
}

int headerTextIndex(FrameTableKind kind, int field) {
    if (field != 0 && !isDataField(kind, field)) return -1;
    return (kind == FrameTableKind::Receive ? 508 : 608) + field;
}

int hintTextIndex(FrameTableKind kind, int field) {
    if (!isDataField(kind, field)) return -1;
    return (kind == FrameTableKind::Receive ? 529 : 630) + field;
}

bool fieldApplies(FrameTableKind kind, std::int32_t hardType, int field) {
    const bool perRule = hardType == 1;
    if (kind == FrameTableKind::Receive) {
        if (field == ReceiveField::Type || field == ReceiveField::TimeOut) return perRule;
        if (field == ReceiveField::Delete) return !perRule;
        return field >= 0 && field <= ReceiveField::Mnemonic;
    }
    // OnChange, OnTimer and Time are the adjacent numbers 5 to 7, so one range test covers them;
    // renumbering them would break it.
    if (field == TransmitField::Type || (field >= TransmitField::OnChange && field <= TransmitField::Time)) {
        return perRule;
    }
    return field >= 0 && field <= TransmitField::Mnemonic;
}

bool isCheckBoxField(FrameTableKind kind, int field) {
    if (field == RuleField::Enable) return true;
    if (kind == FrameTableKind::Receive) return field == ReceiveField::Delete;
    return field == TransmitField::OnChange || field == TransmitField::OnTimer;
}

bool isByteField(FrameTableKind kind, int field) {
    return field >= byteField(kind, 1) && field <= byteField(kind, 8);
}

const char* frameRootName(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? "Receive_Frames" : "Transmit_Frames";
}

const char* infoRootName(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? "Receive_Frames_Info" : "Transmit_Frames_Info";
}

}  // namespace raduvaviri
