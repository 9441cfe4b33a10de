#include "ui/frame_map_window.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>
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

constexpr int kCellWidth = 52;
constexpr int kCellHeight = 30;
constexpr int kMargin = 6;

// A byte of the map: its position small at the top, the rule and frame byte
// below, on its background. Drawn directly: the map paints dozens of cells
// while the editor beside it opens.
class ByteCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) painter->fillRect(option.rect, background.value<QBrush>());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        const qsizetype split = text.indexOf(QLatin1Char('\n'));
        const QRect& r = option.rect;
        const int half = r.height() / 2;
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        drawCentred(painter, split < 0 ? r : QRect(r.left(), r.top() + 1, r.width(), half - 1), text.left(split));
        if (split >= 0) {
            painter->setPen(option.palette.color(QPalette::Text));
            drawCentred(painter, QRect(r.left(), r.top() + half, r.width(), r.height() - half - 1), text.mid(split + 1));
        }
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

private:
    // One line centred in the rectangle. Each text is laid out once and kept:
    // positions and labels come back at every paint and every opening.
    static void drawCentred(QPainter* painter, const QRect& rect, const QString& text) {
        static QHash<QString, QStaticText> laidOut;
        if (laidOut.size() > 16384) laidOut.clear();
        auto it = laidOut.constFind(text);
        if (it == laidOut.constEnd()) {
            QStaticText t(text);
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), painter->font());
            it = laidOut.insert(text, t);
        }
        const QSizeF size = it->size();
        painter->drawStaticText(QPointF(rect.left() + (rect.width() - size.width()) / 2,
                                        rect.top() + (rect.height() - size.height()) / 2),
                                *it);
    }
};

}  // namespace

FrameMapWindow::FrameMapWindow(AppContext& context, FrameTableModel& rules, QWidget* editor)
    : QWidget(editor, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context), rules_(rules) {
    setObjectName(QStringLiteral("FrameMapWindow"));
    // The keyboard stays with the editor's grid: typing goes on while the map follows.
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setItemDelegate(new ByteCellDelegate(view_));
    view_->setFont(programFont(10));
    // Every cell shows its position: the headers would only repeat it.
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(kCellHeight);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setModel(model_);
    layout->addWidget(view_, 1);
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int p = model_->position(index);
        if (p >= 0) emit positionClicked(p);
    });

    // Wide enough for the eight columns and the scroll bar, never wider.
    const int frame = 2 * view_->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    setFixedWidth(2 * kMargin + frame + FrameMapModel::Columns * kCellWidth + bar);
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
