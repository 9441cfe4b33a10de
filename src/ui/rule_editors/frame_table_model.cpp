/*
 * Presents a table of rules to Qt's views, with rules numbered from 1 and the number shown in
 * column 0. An edit is checked first, then wrapped in an undo command if there is an undo stack,
 * or applied directly if not; redo and undo go through the same apply methods. These write the
 * table, announce the cells and end in reanalyse(), which replaces the findings behind colours,
 * tool tips and row headers. Code that changes the table must therefore end there too, or the
 * views go on showing findings of the earlier contents.
 */
#include "ui/rule_editors/frame_table_model.h"

#include <algorithm>

#include <QBrush>
#include <QUndoCommand>
#include <QUndoStack>

#include "model/frame_table_rows.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// Up to 64 changed cells get a signal each; from 65 on, reanalyse() sends one for the whole table.
constexpr std::size_t Cells_Told_One_By_One = 64;

// The static table lives until the program ends, so the pointer the constructor takes stays valid
// until setTexts() replaces it.
const TextTable& builtInTexts() {
    static const TextTable texts;
    return texts;
}

// One cell edit.
class CellEdit : public QUndoCommand {
public:
    // QUndoStack::push() calls redo() at once, so building the command changes nothing and the
    // first edit takes the same path as a later redo.
    CellEdit(FrameTableModel& model, int row, int field, std::string before, std::string after)
        : model_(model), row_(row), field_(field), before_(std::move(before)), after_(std::move(after)) {}
    void redo() override { apply(after_); }
    void undo() override { apply(before_); }

private:
    void apply(const std::string& text) {
        model_.applyField(row_, field_, text);
        emit model_.stepApplied(row_, field_);
    }
    FrameTableModel& model_;
    int row_;
    int field_;
    std::string before_;
    std::string after_;
};

// Delete Row: the rows below move up and the last row is emptied.
class RowDelete : public QUndoCommand {
public:
    // The rule is copied here, before push() runs redo() and overwrites it. Undoing inserts that
    // copy again, which pushes the emptied last row off the end, so the table is as before.
    RowDelete(FrameTableModel& model, int row) : model_(model), row_(row), deleted_(model.table().row(row)) {}
    void redo() override {
        model_.applyDelete(row_, FrameRow{});
        emit model_.stepApplied(row_, RuleField::Enable);
    }
    void undo() override {
        model_.applyInsert(row_, deleted_);
        emit model_.stepApplied(row_, RuleField::Enable);
    }

private:
    FrameTableModel& model_;
    int row_;
    FrameRow deleted_;
};

// Insert Row: the rows move down, the last row's fields are lost until an undo.
class RowInsert : public QUndoCommand {
public:
    // Only the last row drops out of the table on an insertion, so its copy is all that undo
    // needs: removing the inserted row moves the others back up, and the copy refills the end.
    RowInsert(FrameTableModel& model, int row)
        : model_(model), row_(row), lost_(model.table().row(Frame_Table_Rows)) {}
    void redo() override {
        model_.applyInsert(row_, FrameRow{});
        emit model_.stepApplied(row_, RuleField::Enable);
    }
    void undo() override {
        model_.applyDelete(row_, lost_);
        emit model_.stepApplied(row_, RuleField::Enable);
    }

private:
    FrameTableModel& model_;
    int row_;
    FrameRow lost_;
};

// Paste Row: every data field of one row.
class RowReplace : public QUndoCommand {
public:
    RowReplace(FrameTableModel& model, int row, FrameRow after)
        : model_(model), row_(row), before_(model.table().row(row)), after_(std::move(after)) {}
    void redo() override { apply(after_); }
    void undo() override { apply(before_); }

private:
    void apply(const FrameRow& fields) {
        model_.applyRow(row_, fields);
        emit model_.stepApplied(row_, RuleField::Enable);
    }
    FrameTableModel& model_;
    int row_;
    FrameRow before_;
    FrameRow after_;
};

// Several cells at once (a paste, a clear).
class CellsEdit : public QUndoCommand {
public:
    using CellText = FrameTableModel::CellText;
    // The two lists match entry by entry and are never empty, since setCells() returns early when
    // nothing changes; front() below relies on that.
    CellsEdit(FrameTableModel& model, std::vector<CellText> before, std::vector<CellText> after)
        : model_(model), before_(std::move(before)), after_(std::move(after)) {}
    void redo() override {
        // Made where the user is: only an undo or a redo shows its first cell.
        model_.applyCells(after_);
        if (done_) emit model_.stepApplied(after_.front().row, after_.front().field);
        done_ = true;
    }
    void undo() override {
        model_.applyCells(before_);
        emit model_.stepApplied(before_.front().row, before_.front().field);
    }

private:
    FrameTableModel& model_;
    bool done_ = false;
    std::vector<CellText> before_;
    std::vector<CellText> after_;
};

// Rule numbers start at 1, while the rows of a QModelIndex start at 0; the conversions are made
// where an index is read or built.
bool validRow(int row) { return row >= 1 && row <= Frame_Table_Rows; }

}  // namespace

// The analysis is built from the texts, so texts_ has to be declared before analysis_ in the
// class: members are initialised in the order of declaration, not of this list.
FrameTableModel::FrameTableModel(FrameTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), texts_(&builtInTexts()), analysis_(table, *texts_) {}

FrameTableModel::~FrameTableModel() = default;

int FrameTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : Frame_Table_Rows;
}

int FrameTableModel::columnCount(const QModelIndex& parent) const {
    // The extra column is the rule number in front, so a field's number is also its column and
    // needs no shift.
    return parent.isValid() ? 0 : table_.fieldCount() + 1;
}

QVariant FrameTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return {};
    const int row = index.row() + 1;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) return row;
        return toQ(table_.row(row)[column]);
    case Qt::CheckStateRole:
        if (!isCheckBoxField(kind(), column)) return {};
        // Only an exact "Y" counts as ticked; an empty field or other text shows as unticked.
        return int(table_.row(row)[column] == "Y" ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole:
        if (column == 0 || isCheckBoxField(kind(), column)) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
        const Finding* finding = analysis_.cellFinding(row, column);
        if (!finding) return {};
        return toQ(analysis_.message(*finding));
    }
    case Qt::BackgroundRole: {
        // An error colour goes before a warning colour, and both go before the column's own.
        // Without any of them the answer is an invalid QVariant, and the delegate leaves the cell
        // unfilled.
        const FindingLevel level = analysis_.cellLevel(row, column);
        if (level == FindingLevel::Error) return QBrush(errorColour());
        if (level == FindingLevel::Warning) return QBrush(warningColour());
        const QColor colour = columnColour(kind(), column);
        if (colour.isValid()) return QBrush(colour);
        return {};
    }
    default:
        return {};
    }
}

// Turns a value from a view into the text the table stores, without writing anything, so that
// setCells() can test a whole batch first. A tick becomes "Y", any other check state "N"; a check
// state for a field that is not a check box is refused.
bool FrameTableModel::acceptedText(const QModelIndex& index, const QVariant& value, int role,
                                   std::string& text) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return false;
    const int column = index.column();
    if (!isDataColumn(column)) return false;
    if (role == Qt::EditRole) {
        text = fromQ(value.toString());
    } else if (role == Qt::CheckStateRole && isCheckBoxField(kind(), column)) {
        text = std::string(value.toInt() == Qt::Checked ? "Y" : "N");
    } else {
        return false;
    }
    return true;
}

bool FrameTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    std::string text;
    if (!acceptedText(index, value, role, text)) return false;
    const int column = index.column();
    const int row = index.row() + 1;
    // Unchanged text counts as success but makes no undo step, so closing an editor without a
    // change leaves nothing to undo.
    if (table_.row(row)[column] == text) return true;
    if (undo_) {
        undo_->push(new CellEdit(*this, row, column, table_.row(row)[column], std::move(text)));
    } else {
        applyField(row, column, text);
    }
    return true;
}

// One refused cell rejects the whole batch: nothing is written until every cell has been accepted.
// Cells that already hold their text are left out, and the rest become a single undo step.
bool FrameTableModel::setCells(const QList<CellValue>& cells) {
    std::vector<CellText> before;
    std::vector<CellText> after;
    for (const CellValue& c : cells) {
        std::string text;
        if (!acceptedText(c.index, c.value, c.role, text)) return false;
        const int row = c.index.row() + 1;
        const int field = c.index.column();
        if (table_.row(row)[field] == text) continue;
        before.push_back({row, field, table_.row(row)[field]});
        after.push_back({row, field, std::move(text)});
    }
    if (after.empty()) return true;
    if (undo_) {
        undo_->push(new CellsEdit(*this, std::move(before), std::move(after)));
    } else {
        applyCells(after);
    }
    return true;
}

void FrameTableModel::applyCells(const std::vector<CellText>& cells) {
    // The bounds start inside out and close around the cells written. Cells at row 3, field 2 and
    // row 5, field 7 give rows 3 to 5 and fields 2 to 7, announced as one block from index (2, 2)
    // to (4, 7), including unchanged cells between.
    int top = Frame_Table_Rows;
    int bottom = 1;
    int left = table_.fieldCount();
    int right = 1;
    for (const CellText& c : cells) {
        if (!validRow(c.row) || !isDataColumn(c.field)) continue;
        table_.row(c.row)[c.field] = c.text;
        top = std::min(top, c.row);
        bottom = std::max(bottom, c.row);
        left = std::min(left, c.field);
        right = std::max(right, c.field);
    }
    // If every cell was skipped, the bounds are still inside out and there is nothing to announce.
    if (top > bottom) return;
    emit dataChanged(index(top - 1, left), index(bottom - 1, right), {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    reanalyse();
}

void FrameTableModel::applyField(int row, int field, const std::string& text) {
    if (!validRow(row) || !isDataColumn(field)) return;
    table_.row(row)[field] = text;
    const QModelIndex cell = index(row - 1, field);
    // Only text and tick are announced here; background and tool tip depend on the findings and
    // are announced by reanalyse().
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    reanalyse();
}

// Takes a rule number from 1. A number outside the table returns false before anything reaches the
// undo stack; insertRule() and replaceRule() do the same.
bool FrameTableModel::deleteRule(int row) {
    if (!validRow(row)) return false;
    if (undo_) {
        undo_->push(new RowDelete(*this, row));
    } else {
        applyDelete(row, FrameRow{});
    }
    return true;
}

bool FrameTableModel::insertRule(int row) {
    if (!validRow(row)) return false;
    if (undo_) {
        undo_->push(new RowInsert(*this, row));
    } else {
        applyInsert(row, FrameRow{});
    }
    return true;
}

bool FrameTableModel::replaceRule(int row, const FrameRow& after) {
    if (!validRow(row)) return false;
    if (undo_) {
        undo_->push(new RowReplace(*this, row, after));
    } else {
        applyRow(row, after);
    }
    return true;
}

void FrameTableModel::applyDelete(int row, const FrameRow& lastRowAfter) {
    if (!raduvaviri::deleteRow(table_, row)) return;
    // The last row is free once the others have moved up. It becomes empty for a deletion, or gets
    // back its saved fields when an insertion is undone.
    table_.row(Frame_Table_Rows) = lastRowAfter;
    rowsChanged(row, Frame_Table_Rows);
}

void FrameTableModel::applyInsert(int row, const FrameRow& inserted) {
    if (!raduvaviri::insertRow(table_, row)) return;
    // The opened row is filled with an empty rule for an insertion, or with the saved one when a
    // deletion is undone. Every row from here to the end has moved, so all of them are announced.
    table_.row(row) = inserted;
    rowsChanged(row, Frame_Table_Rows);
}

void FrameTableModel::applyRow(int row, const FrameRow& fields) {
    if (!validRow(row)) return;
    table_.row(row) = fields;
    rowsChanged(row, row);
}

void FrameTableModel::setTexts(const TextTable& texts) {
    // Only the address is kept, so the table passed in must live until another replaces it or the
    // model is gone.
    texts_ = &texts;
    reanalyse();
}

void FrameTableModel::reanalyse() {
    // The new analysis is built beside the old one, because the comparisons below need both.
    FrameAnalysis next(table_, *texts_);
    // Only the cells whose finding changed are told, both lists being in
    // reading order; when many changed (a row operation moves every rule
    // below it) the views are told once for the whole table.
    const auto& was = analysis_.findings();
    const auto& now = next.findings();
    auto key = [](const Finding& f) { return std::make_pair(f.row, f.field); };
    std::vector<std::pair<int, int>> changed;
    std::size_t i = 0;
    std::size_t j = 0;
    // A merge of two sorted lists. With old findings at (2,3) and (4,1) and new ones at (2,3) and
    // (3,5), the first pair is compared by content, then (3,5) is noted as new and (4,1) as gone.
    // It depends on both lists being sorted by row and field.
    while (i < was.size() || j < now.size()) {
        if (j == now.size() || (i < was.size() && key(was[i]) < key(now[j]))) {
            changed.push_back(key(was[i++]));
        } else if (i == was.size() || key(now[j]) < key(was[i])) {
            changed.push_back(key(now[j++]));
        } else {
            // For a check failure the wording is compared too, so a changed message counts as a
            // change even where sameAs() sees none.
            if (!was[i].sameAs(now[j]) ||
                (now[j].kind == FindingKind::CheckFailure && analysis_.message(was[i]) != next.message(now[j]))) {
                changed.push_back(key(now[j]));
            }
            ++i;
            ++j;
        }
    }
    const QList<int> roles{Qt::BackgroundRole, Qt::ToolTipRole};
    if (changed.size() > Cells_Told_One_By_One) {
        emit dataChanged(index(0, 0), index(Frame_Table_Rows - 1, columnCount() - 1), roles);
    } else {
        for (const auto& [row, field] : changed) {
            const QModelIndex cell = index(row - 1, field);
            emit dataChanged(cell, cell, roles);
        }
    }
    // Rules start at 1, so 0 means that no row was found. The rows found are announced as one
    // span: rules 4 and 90 give the header sections 3 to 89.
    int first = 0;
    int last = -1;
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        // A row with findings before or after may have a new tool tip.
        if (analysis_.rowLevel(r) != FindingLevel::None || next.rowLevel(r) != FindingLevel::None ||
            analysis_.rowNotSaved(r) != next.rowNotSaved(r)) {
            if (first == 0) first = r;
            last = r;
        }
    }
    // The tool tip of each row that is not saved names the row after the list's end, so a moved
    // end concerns the whole header and not just the rows with findings.
    const bool listEndMoved = analysis_.rowListLength() != next.rowListLength();
    // The swap comes after the last comparison with the old findings and before analysed(), so
    // whoever receives that signal reads the new ones.
    analysis_ = std::move(next);
    if (listEndMoved) {
        emit headerDataChanged(Qt::Vertical, 0, Frame_Table_Rows - 1);
    } else if (first > 0) {
        emit headerDataChanged(Qt::Vertical, first - 1, last - 1);
    }
    emit analysed();
}

// Gives one line per finding of the row, then a line if the row is not saved. The findings are in
// row order, so the loop can stop at the first later row. With a list length of 12, the last line
// ends in 13.
QString FrameTableModel::rowToolTip(int row) const {
    QStringList lines;
    for (const Finding& f : analysis_.findings()) {
        if (f.row == row) lines << toQ(analysis_.message(f));
        if (f.row > row) break;
    }
    if (analysis_.rowNotSaved(row)) {
        lines << toQ(texts_->text(Not_Saved_Text) + std::to_string(analysis_.rowListLength() + 1));
    }
    return lines.join(QLatin1Char('\n'));
}

Qt::ItemFlags FrameTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return Qt::NoItemFlags;
    const int column = index.column();
    // The number column can be neither selected nor edited. Check-box fields go without the
    // editable flag, since they are toggled through the user-checkable flag that the delegate's
    // editorEvent() asks for.
    if (!isDataColumn(column)) return Qt::ItemIsEnabled;
    if (isCheckBoxField(kind(), column)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= Frame_Table_Rows) return {};
        const int row = section + 1;
        switch (role) {
        case Qt::DisplayRole: return row;
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            switch (analysis_.rowLevel(row)) {
            case FindingLevel::Error: return QBrush(errorColour());
            case FindingLevel::Warning: return QBrush(warningColour());
            case FindingLevel::None: break;
            }
            // Reached only by rows without an error or warning, so a finding's colour is never
            // hidden by the not-saved colour. The grey text below follows the same condition.
            if (analysis_.rowNotSaved(row)) return QBrush(notSavedColour());
            return {};
        case Qt::ForegroundRole:
            if (analysis_.rowNotSaved(row) && analysis_.rowLevel(row) == FindingLevel::None) {
                return QBrush(QColor(0x55, 0x55, 0x55));
            }
            return {};
        case Qt::ToolTipRole: {
            const QString tip = rowToolTip(row);
            if (tip.isEmpty()) return {};
            return tip;
        }
        default: return {};
        }
    }
    if (section < 0 || section >= columnCount()) return {};
    switch (role) {
    // value() returns an empty string for a section beyond the list, so a short or unset list is
    // no error.
    case Qt::DisplayRole: return headers_.value(section);
    case Qt::ToolTipRole: {
        const QString hint = hints_.value(section);
        if (hint.isEmpty()) return {};
        return hint;
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

void FrameTableModel::setHeaderTexts(const QStringList& texts) {
    headers_ = texts;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void FrameTableModel::setHeaderHints(const QStringList& hints) {
    hints_ = hints;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void FrameTableModel::rowsChanged(int first, int last) {
    if (first > last) return;
    // Without a list of roles the signal means that anything in these rows may have changed. Rules
    // 3 to 5 become index rows 2 to 4.
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1));
    reanalyse();
}

// The first match decides, so a byte field keeps the byte colour even if its number also falls in
// the time range tested after it. An invalid colour tells data() to give no background.
QColor FrameTableModel::columnColour(FrameTableKind kind, int column) {
    if (column == RuleField::Enable) return QColor(0xFF, 0xD8, 0xB0);
    if (column >= RuleField::CobID && column <= RuleField::Dimension) return QColor(0xE0, 0xFA, 0xFE);
    if (isByteField(kind, column)) return QColor(0xFC, 0xD6, 0xF4);
    const int lastTimeField = kind == FrameTableKind::Receive ? ReceiveField::TimeOut : TransmitField::Time;
    if (column > RuleField::Dimension && column <= lastTimeField) return QColor(0xA8, 0xFF, 0xA8);
    return {};  // N takes the header colour, Mnemonic the window colour
}

}  // namespace raduvaviri
