#pragma once

// TFTransmitCAN: the transmit rules editor.

#include "ui/rule_editors/rule_editor_base.h"

namespace raduvaviri {

// "Transmit CAN Frames Set Access": the transmit rules of the open project.
class TFTransmitCAN : public FrameEditorBase {
    Q_OBJECT
public:
    explicit TFTransmitCAN(AppContext& context, QWidget* parent = nullptr);

    bool ACG_CAN_TransmitKeyPress(int key) { return gridKeyPress(key); }
    void ACG_CAN_TransmitDblClickCell(int row, int column) { gridDblClickCell(row, column); }
    QString ACG_CAN_TransmitGridHint(int row, int visibleColumn) const { return gridHint(row, visibleColumn); }

    // One hint per visible data column, in column order.
    const QStringList& Hint_TransmitCAN() const { return hintList(); }

    QTableView* ACG_CAN_Transmit = nullptr;
};

}  // namespace raduvaviri
