#pragma once

// CanImportDialog: the messages of a CAN database to import as rules.

#include <optional>
#include <vector>

#include <QDialog>

#include "ui/rule_editors/can_database.h"
#include "model/frame_layout.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace raduvaviri {

class TextTable;

// The database's messages with check boxes (identifier in hex, 11/29 bits,
// name, length, sender, cycle time, number of signals), sortable by each
// column and filtered by name and by sender node; the node that stands for
// the converter, which ticks the messages its table naturally takes; and the
// first DeviceNet position (none: the first free run that holds each message).
class CanImportDialog : public QDialog {
    Q_OBJECT
public:
    // Columns of ACG_Messages.
    enum Column { Identifier, Bits, Name, Length, Sender, CycleTime, Signals, Column_Count };

    // The database must outlive the dialog; maxByte bounds the first position.
    CanImportDialog(const can::DbcDatabase& database, FrameTableKind kind, int maxByte, const TextTable& texts,
                    const QString& fileName, QWidget* parent = nullptr);

    // The ticked messages, by their index in the database, in the database's order.
    std::vector<std::size_t> chosenMessages() const;
    // The first position the user set; nothing for the first free run.
    std::optional<int> start() const;
    // Ticks or unticks the message of that index.
    void setChosen(std::size_t message, bool chosen);
    // The messages' rows, in the order shown; hidden ones are filtered out.
    QStandardItemModel& messages() const { return *messages_; }

    QLineEdit* E_Name_Filter = nullptr;
    QComboBox* CB_Sender = nullptr;
    QComboBox* CB_Converter_Node = nullptr;
    QSpinBox* E_Start = nullptr;
    QTableView* ACG_Messages = nullptr;
    QPushButton* Btn_Import = nullptr;
    QPushButton* Btn_Cancel = nullptr;

protected:
    // Opens inside its screen; on a small one the table gives up room first.
    void showEvent(QShowEvent* event) override;

private:
    void fillMessages();
    void applyFilter();
    void chooseNaturally();
    int sourceIndex(int row) const;

    const can::DbcDatabase& database_;
    FrameTableKind kind_;
    QStandardItemModel* messages_ = nullptr;
};

}  // namespace raduvaviri
