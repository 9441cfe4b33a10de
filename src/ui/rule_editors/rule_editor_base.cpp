#include "ui/rule_editors/rule_editor_base.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QUndoStack>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/xml_document.h"
#include "texts/text_numbers.h"
#include "ui/rule_editors/banded_scroll_bar.h"
#include "ui/rule_editors/database_import.h"
#include "ui/rule_editors/frame_map_model.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/rule_editors/frame_table_delegate.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/rule_editors/rule_grid_actions.h"
#include "ui/widgets/button_rows.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"
#include "ui/widgets/window_place.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

constexpr int Client_Height = 337;
constexpr int Title_Height = 69;
constexpr int Button_Width = 110;
// "Import from CAN database..." is longer than the other buttons' captions,
// with room for the wider fonts of Windows.
constexpr int Import_Button_Width = 224;
constexpr int Button_Height = 28;
constexpr int Button_Gap = 8;
// The least an editor keeps on a small screen: buttons in a row, rows of the grid.
constexpr int Min_Buttons_In_Row = 4;
constexpr int Min_Grid_Rows = 6;
constexpr int Row_Height = 20;
constexpr int Header_Height = 22;

struct EditorTexts {
    int buttonHints;     // hints of Btn_OK to Btn_PasteRow
    int deleteQuestion;  // "Are you sure to delete the Row number "
};

// Questions shared by both editors, each composed of three texts around two numbers.
// Live validation and the map.

// The title area's count and jump button, right-aligned above L_SW_Desc.
constexpr int Next_Button_Size = 24;
constexpr int Problems_Width = 260;
constexpr int Title_Controls_Top = 12;

EditorTexts editorTexts(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? EditorTexts{524, 559} : EditorTexts{625, 661};
}

// A grid header of fixed thickness. Its size hint would otherwise measure the
// titles of up to 200 sections each time the grid is shown.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, int thickness, QWidget* parent)
        : QHeaderView(orientation, parent), thickness_(thickness) {}
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), thickness_) : QSize(thickness_, length());
    }

protected:
    // The Windows style draws sections natively and leaves out the model's
    // background: the tint of a row with a finding is laid under its number here.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        if (!model() || !isNativeWindowsStyle(style())) return;
        const QVariant background = model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole);
        if (!background.canConvert<QBrush>()) return;
        painter->save();
        painter->setClipRect(rect);
        painter->setOpacity(1.0);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->fillRect(rect.adjusted(1, 1, -1, -1), background.value<QBrush>().color());
        const QVariant foreground = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
        painter->setPen(foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                        : palette().color(QPalette::ButtonText));
        painter->drawText(rect, Qt::AlignCenter, model()->headerData(logicalIndex, orientation()).toString());
        painter->restore();
    }

private:
    int thickness_;
};

// The platform's keys of a standard action and one more, each once: a key
// given twice to one action would be an ambiguous shortcut.
QList<QKeySequence> withKey(QKeySequence::StandardKey standard, const QKeySequence& key) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    if (!keys.contains(key)) keys.prepend(key);
    return keys;
}

// The table's load reads the info document only when the frame document lacks
// a byte attribute, but OK replaces it in every case: a damaged one must keep
// the editor closed as well.
LoadResult infoDocumentState(const std::filesystem::path& info) {
    pugi::xml_document doc;
    return toLoadResult(loadXmlFile(doc, info));
}

// The settings' place of an editor, by its table.
RuleEditorPlace& lastPlace(Workspace& ws, FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? ws.receiveEditorPlace : ws.transmitEditorPlace;
}

}  // namespace

FrameEditorBase::FrameEditorBase(AppContext& context, FrameTableKind kind, int clientWidth,
                                 const QList<int>& columnWidths, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context),
      kind_(kind),
      table_(kind) {
    FormCreate(clientWidth, columnWidths);
}

FrameEditorBase::~FrameEditorBase() {
    // The grid, with a cell editor that may still store its value, and the
    // map go while the table they show is still there.
    delete grid_;
    delete map_;
}

void FrameEditorBase::FormCreate(int clientWidth, const QList<int>& columnWidths) {
    applyWindowLook(this);
    resize(clientWidth, Client_Height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    createTitlePanel(this, clientWidth);
    P_Title->setFixedHeight(Title_Height);
    layout->addWidget(P_Title);

    // The grid, and beside it the map when the screen leaves it no room of its own.
    createGrid(columnWidths);
    mapDock_ = new QHBoxLayout;
    mapDock_->setSpacing(0);
    mapDock_->addWidget(grid_, 1);
    layout->addLayout(mapDock_, 1);

    createButtons(clientWidth);
    layout->addWidget(P_Button);
    // Narrower than its design only on a small screen: the buttons wrap,
    // four to a row at the least, and the grid gives up width and height.
    auto* buttons = static_cast<ButtonRows*>(P_Button);
    const int minimumWidth = Min_Buttons_In_Row * (Button_Width + Button_Gap) + Button_Gap;
    setMinimumSize(minimumWidth, Title_Height + buttons->heightForWidth(minimumWidth) + Min_Grid_Rows * Row_Height);

    createLiveControls();
    Set_Lang();
}

void FrameEditorBase::createGrid(const QList<int>& columnWidths) {
    model_ = new FrameTableModel(table_, this);
    delegate_ = new FrameTableDelegate(kind_, this);
    delegate_->enterJumpActive = [this] { return ctx_.workspace.enable_jump_field_tables; };
    delegate_->enterJump = [this] { Grid_Enter_Jump(*grid_, Qt::Key_Return, ctx_.workspace); };

    grid_ = new RuleGrid(this);
    useBandedScrollBars(grid_);
    grid_->setHorizontalHeader(new FixedHeader(Qt::Horizontal, Header_Height, grid_));
    grid_->setVerticalHeader(new FixedHeader(Qt::Vertical, columnWidths.value(0, 40), grid_));
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate_);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->setTabKeyNavigation(true);
    grid_->setWordWrap(false);

    // N is the fixed first column: the row header, 40 pixels wide.
    QHeaderView* rows = grid_->verticalHeader();
    rows->setSectionsClickable(true);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(Row_Height);
    rows->setFixedWidth(columnWidths.value(0, 40));
    rows->setDefaultAlignment(Qt::AlignCenter);
    grid_->setColumnHidden(0, true);

    QHeaderView* columns = grid_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setFixedHeight(Header_Height);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    // Sizing to contents looks at all 512 rows, not only those on screen.
    columns->setResizeContentsPrecision(-1);
    rows->setResizeContentsPrecision(-1);
    for (int c = 1; c < columnWidths.size() && c < model_->columnCount(); ++c) grid_->setColumnWidth(c, columnWidths[c]);

    // A double click on a header's edge sizes the column only through the setting.
    QObject::disconnect(columns, &QHeaderView::sectionHandleDoubleClicked, grid_, nullptr);
    connect(columns, &QHeaderView::sectionHandleDoubleClicked, this, [this](int c) { gridDblClickCell(0, c); });
    connect(columns, &QHeaderView::sectionDoubleClicked, this, [this](int c) { gridDblClickCell(0, c); });
    connect(grid_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { gridDblClickCell(i.row() + 1, i.column()); });
    grid_->installEventFilter(this);
    connect(grid_, &RuleGrid::copyRequested, this, [this] { Grid_Copy_Cells(*grid_); });
    connect(grid_, &RuleGrid::cutRequested, this, [this] { Grid_Cut_Cells(*grid_, *model_); });
    connect(grid_, &RuleGrid::pasteRequested, this, [this] { Grid_Paste_Cells(*grid_, *model_, ctx_); });
    connect(grid_, &RuleGrid::clearRequested, this, [this] { Grid_Clear_Cells(*grid_, *model_); });

    // The corner above N carries N's title.
    corner_ = grid_->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_) corner_->installEventFilter(this);
}

void FrameEditorBase::createButtons(int clientWidth) {
    auto* buttons = new ButtonRows(this, Button_Gap);
    buttons->resize(clientWidth, Button_Panel_Height);
    P_Button = buttons;
    QList<QWidget*> row;

    struct ButtonDesign {
        FlatButton** button;
        const char* name;
        QStyle::StandardPixmap glyph;
        void (FrameEditorBase::*click)();
    };
    const ButtonDesign designs[] = {
        {&Btn_OK, "Btn_OK", QStyle::SP_DialogApplyButton, &FrameEditorBase::Btn_OKClick},
        {&Btn_Cancel, "Btn_Cancel", QStyle::SP_DialogCancelButton, &FrameEditorBase::Btn_CancelClick},
        {&Btn_DelRow, "Btn_DelRow", QStyle::SP_TrashIcon, &FrameEditorBase::Btn_DelRowClick},
        {&Btn_InsRow, "Btn_InsRow", QStyle::SP_FileDialogNewFolder, &FrameEditorBase::Btn_InsRowClick},
        {&Btn_CopyRow, "Btn_CopyRow", QStyle::SP_FileDialogContentsView, &FrameEditorBase::Btn_CopyRowClick},
        {&Btn_PasteRow, "Btn_PasteRow", QStyle::SP_DialogSaveButton, &FrameEditorBase::Btn_PasteRowClick},
        {&Btn_Import, "Btn_Import", QStyle::SP_DirOpenIcon, &FrameEditorBase::Btn_ImportClick},
    };
    int left = Button_Gap;
    for (const ButtonDesign& s : designs) {
        const int width = s.button == &Btn_Import ? Import_Button_Width : Button_Width;
        FlatButton* button = makeFlatButton(
            P_Button, s.name, QRect(left, (Button_Panel_Height - Button_Height) / 2, width, Button_Height), s.glyph);
        // Enter belongs to the grid; no button is the dialog's default.
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, s.click);
        *s.button = button;
        row.push_back(button);
        left += width + Button_Gap;
    }
    buttons->setButtons(row);
}

void FrameEditorBase::createLiveControls() {
    L_Problems = plainLabel(P_Title);
    L_Problems->setObjectName(QStringLiteral("L_Problems"));
    L_Problems->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Btn_NextProblem = makeFlatButton(P_Title, "Btn_NextProblem", QRect(0, 0, Next_Button_Size, Next_Button_Size),
                                     QStyle::SP_ArrowDown);
    Btn_NextProblem->setAutoDefault(false);
    Btn_NextProblem->setFocusPolicy(Qt::NoFocus);
    connect(Btn_NextProblem, &QPushButton::clicked, this, [this] { goToNextProblem(); });
    P_Title->installEventFilter(this);
    placeTitleControls();

    undo_ = new QUndoStack(this);
    model_->setUndoStack(undo_);
    undoAction_ = undo_->createUndoAction(this);
    undoAction_->setShortcuts(withKey(QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z)));
    redoAction_ = undo_->createRedoAction(this);
    redoAction_->setShortcuts(withKey(QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)));
    nextProblemAction_ = new QAction(this);
    nextProblemAction_->setShortcut(QKeySequence(Qt::Key_F8));
    connect(nextProblemAction_, &QAction::triggered, this, [this] { goToNextProblem(); });
    mapAction_ = new QAction(this);
    mapAction_->setShortcut(QKeySequence(Qt::Key_F9));
    // The menu shows the key beside the entry, so the entry's text does not carry it.
    mapAction_->setShortcutVisibleInContextMenu(true);
    connect(mapAction_, &QAction::triggered, this, &FrameEditorBase::showMap);
    for (QAction* action : {undoAction_, redoAction_, nextProblemAction_, mapAction_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }

    importAction_ = new QAction(this);
    connect(importAction_, &QAction::triggered, this, &FrameEditorBase::Btn_ImportClick);
    import_ = std::make_unique<DatabaseImport>(ctx_, *model_, this);

    gridMenu_ = new QMenu(this);
    gridMenu_->addAction(mapAction_);
    gridMenu_->addAction(importAction_);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });

    // Made with the editor, as the program makes its windows at start: opening it costs only its showing.
    map_ = new FrameMapWindow(ctx_, *model_, this);
    connect(map_, &FrameMapWindow::positionClicked, this, &FrameEditorBase::mapPositionClicked);

    connect(model_, &FrameTableModel::analysed, this, &FrameEditorBase::updateProblemCount);
    // An undone or redone step shows the cell it changed.
    connect(model_, &FrameTableModel::stepApplied, this, [this](int row, int column) {
        if (grid_->isColumnHidden(column)) return;
        grid_->setCurrentIndex(model_->index(row - 1, column));
        grid_->scrollTo(grid_->currentIndex());
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        map_->model().setHighlightedRow(current.isValid() ? current.row() + 1 : 0);
    });
}

void FrameEditorBase::placeTitleControls() {
    const int right = P_Title->width() - 16;
    Btn_NextProblem->move(right - Next_Button_Size, Title_Controls_Top);
    // On a narrow editor the count gives up room rather than reach into the product code.
    const int countRight = right - Next_Button_Size - 8;
    const int countLeft = std::max(countRight - Problems_Width, L_SW_Code->x() + L_SW_Code->width() + 8);
    L_Problems->setGeometry(countLeft, Title_Controls_Top, std::max(0, countRight - countLeft), Next_Button_Size);
}

void FrameEditorBase::updateProblemCount() {
    const FrameAnalysis& a = model_->analysis();
    L_Problems->setText(toQ(ctx_.text(Errors_Text) + std::to_string(a.errorCount()) + ctx_.text(Warnings_Text) +
                            std::to_string(a.warningCount())));
    const QColor colour = a.errorCount() > 0     ? QColor(0xB0, 0x00, 0x00)
                          : a.warningCount() > 0 ? QColor(0x80, 0x60, 0x00)
                                                 : QColor(Qt::gray);
    if (L_Problems->palette().color(QPalette::WindowText) != colour) setTextColour(L_Problems, colour);
    Btn_NextProblem->setEnabled(!a.findings().empty());
}

bool FrameEditorBase::goToNextProblem() {
    const QModelIndex current = grid_->currentIndex();
    const auto next = model_->analysis().nextFinding(current.isValid() ? current.row() + 1 : 0,
                                                     current.isValid() ? current.column() : 0);
    if (!next) return false;
    grid_->setCurrentIndex(model_->index(next->first - 1, next->second));
    grid_->scrollTo(grid_->currentIndex());
    focusGrid();
    return true;
}

void FrameEditorBase::showMap() {
    map_->model().setHighlightedRow(currentRow());
    // A window being shown comes up on top; one already shown may be behind another.
    if (map_->isVisible()) {
        map_->raise();
        return;
    }
    // Sized and placed before it shows, so that it is laid out once.
    map_->placeBy(this, mapDock_);
    map_->show();
}

void FrameEditorBase::mapPositionClicked(int position) {
    const auto uses = model_->analysis().positionUses(position);
    if (uses.empty()) return;
    // Clicking a shared byte again goes on to the next rule that maps to it.
    std::size_t pick = 0;
    const QModelIndex current = grid_->currentIndex();
    for (std::size_t i = 0; i < uses.size(); ++i) {
        if (current.row() + 1 == uses[i].row && current.column() == byteField(kind_, uses[i].byte)) {
            pick = (i + 1) % uses.size();
            break;
        }
    }
    grid_->setCurrentIndex(model_->index(uses[pick].row - 1, byteField(kind_, uses[pick].byte)));
    grid_->scrollTo(grid_->currentIndex());
}

void FrameEditorBase::done(int result) {
    lastPlace(ctx_.workspace, kind_) = {windowPlaceOf(this), map_->isVisible()};
    map_->hide();
    QDialog::done(result);
}

void FrameEditorBase::Set_Lang() {
    const int base = textBase();
    setWindowTitle(toQ(ctx_.text(base)));
    setFittedText(L_SW_Desc, toQ(ctx_.text(base + 1)));
    const EditorTexts texts = editorTexts(kind_);
    FlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        setFittedText(buttons[i], toQ(ctx_.text(base + 2 + i)), toQ(ctx_.text(texts.buttonHints + i)));
    }

    QStringList headers;
    for (int f = 0; f <= table_.fieldCount(); ++f) headers << toQ(ctx_.text(headerTextIndex(kind_, f)));
    model_->setHeaderTexts(headers);
    if (corner_) corner_->update();

    // Every entry of the range; the next opening keeps those of the visible columns.
    hints_.clear();
    for (int f = 1; f <= table_.fieldCount(); ++f) hints_ << toQ(ctx_.text(hintTextIndex(kind_, f)));
    showHeaderHints();

    Btn_NextProblem->setToolTip(toQ(ctx_.text(Next_Problem_Hint_Text)));
    mapAction_->setText(toQ(ctx_.text(Map_Entry_Text)));
    setFittedText(Btn_Import, toQ(ctx_.text(Import_Dbc_Text)), toQ(ctx_.text(Import_Dbc_Hint_Text)));
    importAction_->setText(toQ(ctx_.text(Import_Dbc_Text)));
    // The messages of the findings come from the texts as well.
    model_->setTexts(ctx_.texts);
    map_->Set_Lang();
}

bool FrameEditorBase::FormShow() {
    const FrameTablePaths paths = frameTablePaths(ctx_.workspace, kind_);
    LoadResult loaded = Load_Frame_Table(table_, kind_, paths);
    model_->tableLoaded();
    // Each opening edits its own table: nothing of an earlier one can be undone.
    undo_->clear();
    import_->clear();
    if (loaded.usable()) loaded = infoDocumentState(paths.info);
    if (!loaded.usable()) {
        ctx_.interaction.error(loaded.message);
        return false;
    }
    applyColumnVisibility();
    rebuildHintList();
    delegate_->setByteEntries(table_.context.MAX_Byte);
    Do_Copy = false;
    grid_->clearSelection();
    grid_->setCurrentIndex(model_->index(0, RuleField::Enable));
    grid_->scrollToTop();
    grid_->setFocus();
    return true;
}

int FrameEditorBase::execute() {
    if (!FormShow()) return QDialog::Rejected;
    return exec();
}

void FrameEditorBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Where it was last closed, while that still fits a screen; else the designed place.
    const RuleEditorPlace& place = lastPlace(ctx_.workspace, kind_);
    if (!restoreWindowPlace(this, place.window)) fitToScreen(this, Placement::Screen);
    if (place.mapOpen) showMap();
}

void FrameEditorBase::applyColumnVisibility() {
    for (int f = 1; f <= table_.fieldCount(); ++f) {
        grid_->setColumnHidden(f, !fieldApplies(kind_, table_.context.Hard_Type, f));
    }
}

void FrameEditorBase::rebuildHintList() {
    hints_.clear();
    for (int f = 1; f <= table_.fieldCount(); ++f) {
        if (!grid_->isColumnHidden(f)) hints_ << toQ(ctx_.text(hintTextIndex(kind_, f)));
    }
    showHeaderHints();
}

void FrameEditorBase::showHeaderHints() {
    // A header shows the hint of its position among the visible columns.
    QStringList perColumn(model_->columnCount());
    int visible = 0;
    for (int f = 1; f < model_->columnCount(); ++f) {
        if (grid_->isColumnHidden(f)) continue;
        perColumn[f] = gridHint(0, ++visible);
    }
    model_->setHeaderHints(perColumn);
}

QString FrameEditorBase::gridHint(int row, int visibleColumn) const {
    if (row != 0 || visibleColumn < 1) return {};
    return hints_.value(visibleColumn - 1);
}

int FrameEditorBase::currentRow() const {
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

bool FrameEditorBase::confirmRowsLeftOut() {
    const int end = table_.rowListLength() + 1;  // the first row with an empty CobID
    if (const int held = table_.rowsLeftOut();
        held > 0 && !ctx_.interaction.askYesNo(ctx_.text(Row_List_Ends_Text) + std::to_string(end) +
                                               ctx_.text(Row_List_Ends_Text + 1) + std::to_string(held) +
                                               ctx_.text(Row_List_Ends_Text + 2))) {
        grid_->setCurrentIndex(model_->index(end - 1, RuleField::CobID));
        focusGrid();
        return false;
    }
    if (table_.holdsFewerRowsThanDocument()) {
        return ctx_.interaction.askYesNo(ctx_.text(Document_Rows_Text) + std::to_string(table_.documentRows) +
                                         ctx_.text(Document_Rows_Text + 1) + std::to_string(Frame_Table_Rows) +
                                         ctx_.text(Document_Rows_Text + 2));
    }
    return true;
}

void FrameEditorBase::Btn_OKClick() {
    // What the save would leave out is asked first: the answer may be to edit
    // the table rather than to mend what the check reports.
    if (!confirmRowsLeftOut()) return;
    const CheckResult check = Controllo_dati(table_, ctx_.texts);
    if (!check) {
        // The failing cell becomes the current one, so the user lands on it.
        if (check.row >= 1 && check.ruleField >= 1 && !grid_->isColumnHidden(check.ruleField)) {
            grid_->setCurrentIndex(model_->index(check.row - 1, check.ruleField));
        }
        ctx_.interaction.error(check.message);
        // Typing the fix goes into the cell, and Enter does not press OK again.
        focusGrid();
        return;
    }
    std::string error;
    // The databases imported in this opening are kept with the table, or neither is written.
    std::vector<FileSetEntry> copies;
    if (!import_->copies(copies, error) ||
        !Save_Frame_Table(table_, frameTablePaths(ctx_.workspace, kind_), copies, error)) {
        ctx_.interaction.error(error);
        return;
    }
    accept();
}

void FrameEditorBase::Btn_ImportClick() {
    const auto file = ctx_.interaction.chooseFileToOpen(ctx_.text(Import_Open_Text), ctx_.workspace.Project_Dir,
                                                        {"DBC (*.dbc *.DBC)", "* (*)"});
    if (file && !file->empty()) importFromDatabase(*file);
    focusGrid();
}

bool FrameEditorBase::importFromDatabase(const std::filesystem::path& file) {
    const int row = import_->run(file);
    if (row == 0) return false;
    grid_->setCurrentIndex(model_->index(row - 1, RuleField::CobID));
    grid_->scrollTo(grid_->currentIndex());
    return true;
}

bool FrameEditorBase::hasChanges() const { return !undo_->isClean(); }

bool FrameEditorBase::confirmDiscard() {
    grid_->commitOpenEditor();
    return !hasChanges() || ctx_.interaction.askYesNo(ctx_.text(Exit_Without_Saving_Text));
}

void FrameEditorBase::Btn_CancelClick() {
    if (confirmDiscard()) reject();
}

void FrameEditorBase::closeEvent(QCloseEvent* event) {
    if (isVisible() && !confirmDiscard()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrameEditorBase::focusGrid() {
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->scrollTo(grid_->currentIndex());
}

void FrameEditorBase::Btn_DelRowClick() {
    const int row = currentRow();
    if (row < 1) return;
    if (!ctx_.interaction.askYesNo(ctx_.text(editorTexts(kind_).deleteQuestion) + std::to_string(row))) return;
    Grid_Delete_Row(row, *model_);
}

void FrameEditorBase::Btn_InsRowClick() {
    const int row = currentRow();
    if (row >= 1) Grid_Insert_Row(row, *model_);
}

void FrameEditorBase::Btn_CopyRowClick() {
    const int row = currentRow();
    if (row < 1) return;
    Grid_Copy_Row(*model_, row, ctx_.Row_Copy_Buffer);
    Do_Copy = true;
}

void FrameEditorBase::Btn_PasteRowClick() {
    const int row = currentRow();
    if (row >= 1) Grid_Paste_Row(*model_, row, Do_Copy, ctx_);
}

bool FrameEditorBase::gridKeyPress(int key) {
    return Grid_Enter_Jump(*grid_, key, ctx_.workspace);
}

void FrameEditorBase::gridDblClickCell(int row, int column) {
    Grid_Auto_Size_Column(*grid_, row, column, ctx_.workspace);
}

bool FrameEditorBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == P_Title && event->type() == QEvent::Resize) {
        placeTitleControls();
    } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
        if (gridKeyPress(static_cast<QKeyEvent*>(event)->key())) return true;
    } else if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner(corner_);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrameEditorBase::keyPressEvent(QKeyEvent* event) {
    // Escape does nothing here: a key pressed by mistake must not end the
    // edits of a whole table. Cancel and the close box ask when there are changes.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrameEditorBase::paintCorner(QWidget* corner) {
    QPainter painter(corner);
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.text = model_->headerData(0, Qt::Horizontal).toString();
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Raised;
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
}

}  // namespace raduvaviri
