/*
 * Lets the user pick messages of a read CAN database for import, with the sender node and first
 * byte to apply. The constructor fills a sortable table with a row per message; the filters then
 * only hide rows, and the choice lives in the check boxes of the Identifier column. Sorting moves
 * rows, so each one carries its message's index in the database, and everything that reads or sets
 * a choice goes through that index. After the dialog closes, the caller reads the result from
 * chosenMessages and start.
 */
#include "ui/rule_editors/can_import_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// Where a row keeps what sorting and filtering read.
constexpr int Sort_Role = Qt::UserRole;
constexpr int Message_Role = Qt::UserRole + 1;  // Identifier column: the index in the database
// Kept as a list beside the joined text, so that the filter compares whole names: "ECU1" does not
// match a message sent by "ECU10".
constexpr int Senders_Role = Qt::UserRole + 2;  // Sender column: every sender

constexpr int Min_Table_Width = 240;
constexpr int Min_Table_Height = 90;

// The sort key is separate from the text so that numbers sort by value: as text, "64" would come
// before "8".
QStandardItem* cell(const QString& text, const QVariant& sortKey) {
    auto* item = new QStandardItem(text);
    item->setData(sortKey, Sort_Role);
    item->setEditable(false);
    return item;
}

}  // namespace

CanImportDialog::CanImportDialog(const can::DbcDatabase& database, FrameTableKind kind, int maxByte,
                                 const TextTable& texts, const QString& fileName, QWidget* parent)
    : QDialog(parent), database_(database), kind_(kind) {
    setObjectName(QStringLiteral("CanImportDialog"));
    setWindowTitle(toQ(texts[Import_Caption_Text]) + QStringLiteral(" - ") + fileName);
    applyWindowLook(this);

    E_Name_Filter = new QLineEdit(this);
    E_Name_Filter->setObjectName(QStringLiteral("E_Name_Filter"));
    E_Name_Filter->setClearButtonEnabled(true);
    CB_Sender = new QComboBox(this);
    CB_Sender->setObjectName(QStringLiteral("CB_Sender"));
    // This first entry carries no data, so its currentData reads as an empty string, which
    // applyFilter takes as no sender filter.
    CB_Sender->addItem(toQ(texts[Import_Every_Node_Text]));
    CB_Converter_Node = new QComboBox(this);
    CB_Converter_Node->setObjectName(QStringLiteral("CB_Converter_Node"));
    CB_Converter_Node->addItem(toQ(texts[Import_No_Node_Text]));
    for (const can::DbcNode& node : database.nodes) {
        CB_Sender->addItem(toQ(node.name), toQ(node.name));
        CB_Converter_Node->addItem(toQ(node.name), toQ(node.name));
    }
    E_Start = new QSpinBox(this);
    E_Start->setObjectName(QStringLiteral("E_Start"));
    // -1 stands for the first free run of each message.
    E_Start->setRange(-1, std::max(maxByte - 1, -1));
    // The special text replaces the number at the range's minimum, which is -1. With maxByte 8 the
    // range is -1 to 7; with maxByte 0 only -1 is left.
    E_Start->setSpecialValueText(toQ(texts[Import_First_Free_Text]));
    E_Start->setValue(-1);

    messages_ = new QStandardItemModel(0, Column_Count, this);
    QStringList headers;
    for (int c = 0; c < Column_Count; ++c) headers << toQ(texts[Import_Column_Texts + c]);
    messages_->setHorizontalHeaderLabels(headers);
    messages_->setSortRole(Sort_Role);
    fillMessages();

    ACG_Messages = new QTableView(this);
    ACG_Messages->setObjectName(QStringLiteral("ACG_Messages"));
    ACG_Messages->setModel(messages_);
    ACG_Messages->setSortingEnabled(true);
    ACG_Messages->sortByColumn(Identifier, Qt::AscendingOrder);
    ACG_Messages->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_Messages->verticalHeader()->hide();
    ACG_Messages->horizontalHeader()->setStretchLastSection(true);
    ACG_Messages->resizeColumnsToContents();
    // The table scrolls where the window is small; it holds a few rows at the least.
    ACG_Messages->setMinimumSize(Min_Table_Width, Min_Table_Height);

    Btn_Import = new QPushButton(toQ(texts[Import_Button_Text]), this);
    Btn_Import->setObjectName(QStringLiteral("Btn_Import"));
    Btn_Import->setDefault(true);
    Btn_Cancel = new QPushButton(toQ(texts[Import_Cancel_Text]), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));

    auto* filters = new QFormLayout;
    filters->addRow(plainLabel(this, toQ(texts[Import_Name_Filter_Text])), E_Name_Filter);
    filters->addRow(plainLabel(this, toQ(texts[Import_Sender_Filter_Text])), CB_Sender);
    filters->addRow(plainLabel(this, toQ(texts[Import_Converter_Node_Text])), CB_Converter_Node);
    filters->addRow(plainLabel(this, toQ(texts[Import_Start_Text])), E_Start);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Import);
    buttons->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(ACG_Messages, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    // Connected last, so that filling the boxes and the first sort above do not call the slots
    // before the table is ready. For the same reason no message is ticked at the start:
    // chooseNaturally first runs when the node changes.
    connect(E_Name_Filter, &QLineEdit::textChanged, this, &CanImportDialog::applyFilter);
    connect(CB_Sender, &QComboBox::currentIndexChanged, this, &CanImportDialog::applyFilter);
    connect(CB_Converter_Node, &QComboBox::currentIndexChanged, this, &CanImportDialog::chooseNaturally);
    // Sorting moves the rows: the filter follows them.
    connect(messages_, &QAbstractItemModel::layoutChanged, this, &CanImportDialog::applyFilter);
    connect(Btn_Import, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CanImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // fitting then would undo the user's own placement.
    if (!event->spontaneous()) fitToScreen(this, Placement::Owner);
}

// The cells of a row must stand in the order of the column constants, because the other methods
// find them by Identifier, Name and Sender. A cycle time of 0 shows as blank but still sorts as 0,
// ahead of the others in ascending order.
void CanImportDialog::fillMessages() {
    for (std::size_t i = 0; i < database_.messages.size(); ++i) {
        const can::DbcMessage& m = database_.messages[i];
        QStringList senders;
        for (const std::string& s : m.transmitters) senders << toQ(s);
        QStandardItem* id = cell(toQ(can::dbcIdentifierText(m.id)), QVariant::fromValue<qulonglong>(m.id));
        id->setCheckable(true);
        id->setCheckState(Qt::Unchecked);
        id->setData(QVariant::fromValue<qulonglong>(i), Message_Role);
        QStandardItem* sender = cell(senders.join(QStringLiteral(", ")), senders.join(QStringLiteral(", ")));
        sender->setData(senders, Senders_Role);
        messages_->appendRow({id, cell(m.extended ? QStringLiteral("29") : QStringLiteral("11"), m.extended ? 29 : 11),
                              cell(toQ(m.name), toQ(m.name)), cell(QString::number(m.length), m.length), sender,
                              cell(m.cycleTimeMs ? QString::number(m.cycleTimeMs) : QString(), m.cycleTimeMs),
                              cell(QString::number(can::signalCount(m)), static_cast<int>(can::signalCount(m)))});
    }
}

// Maps a table row to its message's index in the database; the two agree only until the first sort
// that moves a row.
int CanImportDialog::sourceIndex(int row) const {
    return messages_->item(row, Identifier)->data(Message_Role).toInt();
}

// A row shows only if it passes both filters: the name as a part in either case, the sender as an
// exact name. Hiding a row leaves its tick alone, so a message ticked earlier is still imported
// while the filter hides it.
void CanImportDialog::applyFilter() {
    const QString name = E_Name_Filter->text().trimmed();
    const QString sender = CB_Sender->currentData().toString();
    for (int r = 0; r < messages_->rowCount(); ++r) {
        const bool nameFits = name.isEmpty() || messages_->item(r, Name)->text().contains(name, Qt::CaseInsensitive);
        const bool senderFits =
            sender.isEmpty() || messages_->item(r, Sender)->data(Senders_Role).toStringList().contains(sender);
        ACG_Messages->setRowHidden(r, !(nameFits && senderFits));
    }
}

// Replaces the ticks with the choice that fits the picked node, including ticks the user set by
// hand and those of hidden rows. The entry for no node passes an empty name.
void CanImportDialog::chooseNaturally() {
    const std::vector<bool> natural =
        can::naturalImportChoice(database_, kind_, fromQ(CB_Converter_Node->currentData().toString()));
    for (std::size_t i = 0; i < natural.size(); ++i) setChosen(i, natural[i]);
}

// Takes an index in the database, not a row, and searches for the row that holds it; an index
// without a row changes nothing. Setting a tick does not sort the model again, so row numbers hold
// during the loop.
void CanImportDialog::setChosen(std::size_t message, bool chosen) {
    for (int r = 0; r < messages_->rowCount(); ++r) {
        if (sourceIndex(r) != static_cast<int>(message)) continue;
        messages_->item(r, Identifier)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::size_t> CanImportDialog::chosenMessages() const {
    std::vector<std::size_t> chosen;
    for (int r = 0; r < messages_->rowCount(); ++r) {
        if (messages_->item(r, Identifier)->checkState() == Qt::Checked) {
            chosen.push_back(static_cast<std::size_t>(sourceIndex(r)));
        }
    }
    // The ticks were collected in table order; sorting gives database order however the table is
    // sorted, so rows holding 4, 0 and 2 return 0, 2, 4.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Empty means that each message gets its first free run; 0 is a real start byte, so callers must
// test for a value and not for zero.
std::optional<int> CanImportDialog::start() const {
    if (E_Start->value() < 0) return std::nullopt;
    return E_Start->value();
}

}  // namespace raduvaviri
