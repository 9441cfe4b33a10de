#include "ui/rule_editors/receive_rules_editor.h"

#include <QTableView>

namespace raduvaviri {

namespace {

// N, Enable, CobID, Type, Dimension, Delete, TimeOut, Byte1 to Byte8, Mnemonic.
const QList<int> Column_Widths{40, 50, 90, 90, 70, 50, 75, 48, 48, 48, 48, 48, 48, 48, 48, 184};

}  // namespace

TFReceiveCAN::TFReceiveCAN(AppContext& context, QWidget* parent)
    : FrameEditorBase(context, FrameTableKind::Receive, 1060, Column_Widths, parent) {
    setObjectName(QStringLiteral("FReceiveCAN"));
    ACG_CAN_Receive = grid();
    ACG_CAN_Receive->setObjectName(QStringLiteral("ACG_CAN_Receive"));
}

}  // namespace raduvaviri
