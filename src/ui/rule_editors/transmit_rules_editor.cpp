#include "ui/rule_editors/transmit_rules_editor.h"

#include <QTableView>

namespace raduvaviri {

namespace {

// N, Enable, CobID, Type, Dimension, OnChange, OnTimer, Time, Byte1 to Byte8, Mnemonic.
const QList<int> Column_Widths{40, 50, 90, 90, 70, 75, 65, 70, 48, 48, 48, 48, 48, 48, 48, 48, 140};

}  // namespace

TFTransmitCAN::TFTransmitCAN(AppContext& context, QWidget* parent)
    : FrameEditorBase(context, FrameTableKind::Transmit, 1100, Column_Widths, parent) {
    setObjectName(QStringLiteral("FTransmitCAN"));
    ACG_CAN_Transmit = grid();
    ACG_CAN_Transmit->setObjectName(QStringLiteral("ACG_CAN_Transmit"));
}

}  // namespace raduvaviri
