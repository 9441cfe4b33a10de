#pragma once

// TFReceiveCAN: the receive rules editor.

#include "ui/rule_editors/rule_editor_base.h"

namespace raduvaviri {

// "Receive CAN Frames Set Access": the receive rules of the open project.
class TFReceiveCAN : public FrameEditorBase {
    Q_OBJECT
public:
    explicit TFReceiveCAN(AppContext& context, QWidget* parent = nullptr);

    bool ACG_CAN_ReceiveKeyPress(int key) { return gridKeyPress(key); }
    void ACG_CAN_ReceiveDblClickCell(int row, int column) { gridDblClickCell(row, column); }
    QString ACG_CAN_ReceiveGridHint(int row, int visibleColumn) const { return gridHint(row, visibleColumn); }

    // One hint per visible data column, in column order.
    const QStringList& Hint_ReceiveCAN() const { return hintList(); }

    QTableView* ACG_CAN_Receive = nullptr;
};

}  // namespace raduvaviri
