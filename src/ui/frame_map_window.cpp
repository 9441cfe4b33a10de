#include "ui/frame_map_window.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/app_context.h"
#include "ui/dialog_look.h"
#include "ui/frame_map_model.h"
#include "ui/frame_table_model.h"
#include "ui/qt_convert.h"
#include "ui/screen_fit.h"

namespace raduvaviri {

namespace {

constexpr int kReceiveCaption = 821;
constexpr int kTransmitCaption = 822;
constexpr int kUsedText = 824;  // + used + kFreeText + free + kConflictsText + conflicts
constexpr int kFreeText = 825;
constexpr int kConflictsText = 826;

constexpr int kCellWidth = 50;
constexpr int kCellHeight = 30;
constexpr int kRowHeaderWidth = 40;
constexpr int kMargin = 6;

}  // namespace

FrameMapWindow::FrameMapWindow(AppContext& context, FrameTableModel& rules, QWidget* editor)
    : QWidget(editor, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context), rules_(rules) {
    setObjectName(QStringLiteral("FrameMapWindow"));
    applyWindowLook(this);
    model_ = new FrameMapModel(rules_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("L_Map_Summary"));
    layout->addWidget(summary_);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("ACG_Map"));
    view_->setModel(model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(true);
    view_->setFont(programFont(10));
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(kCellHeight);
    view_->verticalHeader()->setFixedWidth(kRowHeaderWidth);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(view_, 1);
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int p = model_->position(index);
        if (p >= 0) emit positionClicked(p);
    });

    // Wide enough for the eight columns and the scroll bar, never wider.
    const int frame = 2 * view_->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    setFixedWidth(2 * kMargin + frame + kRowHeaderWidth + FrameMapModel::Columns * kCellWidth + bar);
    connect(&rules_, &FrameTableModel::analysed, this, &FrameMapWindow::updateSummary);
    Set_Lang();
}

void FrameMapWindow::Set_Lang() {
    setWindowTitle(toQ(ctx_.text(rules_.kind() == FrameTableKind::Receive ? kReceiveCaption : kTransmitCaption)));
    updateSummary();
}

void FrameMapWindow::updateSummary() {
    const FrameAnalysis& a = rules_.analysis();
    summary_->setText(toQ(ctx_.text(kUsedText) + std::to_string(a.usedPositions()) + ctx_.text(kFreeText) +
                          std::to_string(a.freePositions()) + ctx_.text(kConflictsText) +
                          std::to_string(a.conflictPositions())));
}

void FrameMapWindow::placeBeside(QWidget* editor) {
    const QRect area = availableArea(editor);
    const QMargins margins = frameMargins(this);
    QRect owner = editor->frameGeometry();
    // As tall as the editor, within the screen.
    const int height = std::min(owner.height(), area.height()) - margins.top() - margins.bottom();
    resize(width(), std::max(height, 120));
    const int w = width() + margins.left() + margins.right();
    int x;
    if (owner.right() + 1 + w <= area.right() + 1) {
        x = owner.right() + 1;
    } else if (owner.left() - w >= area.left()) {
        x = owner.left() - w;
    } else if (owner.width() + w <= area.width()) {
        const int left = area.left() + (area.width() - owner.width() - w) / 2;
        editor->move(editor->pos() + QPoint(left - owner.left(), 0));
        owner = editor->frameGeometry();
        x = owner.right() + 1;
    } else {
        x = area.right() + 1 - w;
    }
    const int y = std::clamp(owner.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frameGeometry().height()));
    move(x, y);
}

}  // namespace raduvaviri
