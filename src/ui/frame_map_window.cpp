#include "ui/frame_map_window.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QPaintEvent>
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

// One line centred in the rectangle. Each text is laid out once and kept:
// positions and labels come back at every paint and every opening.
void drawCentred(QPainter& painter, const QRect& rect, const QString& text) {
    static QHash<QString, QStaticText> laidOut;
    if (laidOut.size() > 16384) laidOut.clear();
    auto it = laidOut.constFind(text);
    if (it == laidOut.constEnd()) {
        QStaticText t(text);
        t.setTextFormat(Qt::PlainText);
        t.prepare(QTransform(), painter.font());
        it = laidOut.insert(text, t);
    }
    const QSizeF size = it->size();
    painter.drawStaticText(QPointF(rect.left() + (rect.width() - size.width()) / 2,
                                   rect.top() + (rect.height() - size.height()) / 2),
                           *it);
}

// The grid of bytes. Each cell is drawn directly from the model, without the
// style's item panels: its background, its position small at the top and the
// rule and frame byte below, grid lines, a frame round the current cell. The
// map paints dozens of cells while the editor beside it opens.
class ByteMapView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const QAbstractItemModel* m = model();
        if (!m || m->rowCount() == 0) return;
        painter.setFont(font());
        const QPalette& pal = palette();
        const QColor faint = pal.color(QPalette::PlaceholderText);
        const QColor ink = pal.color(QPalette::Text);
        const QPen grid(pal.color(QPalette::Mid), 0);
        const QRect exposed = event->rect();
        const int firstRow = std::max(0, rowAt(exposed.top()));
        int lastRow = rowAt(exposed.bottom());
        if (lastRow < 0) lastRow = m->rowCount() - 1;
        const QModelIndex current = currentIndex();
        QList<QLine> lines;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m->columnCount(); ++column) {
                const QModelIndex index = m->index(row, column);
                const QRect r = visualRect(index);
                if (!r.intersects(exposed)) continue;
                const QVariant background = m->data(index, Qt::BackgroundRole);
                if (background.isValid()) painter.fillRect(r, background.value<QBrush>());
                lines << QLine(r.topRight(), r.bottomRight()) << QLine(r.bottomLeft(), r.bottomRight());
                const QString text = m->data(index, Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                const qsizetype split = text.indexOf(QLatin1Char('\n'));
                const int half = r.height() / 2;
                painter.setPen(faint);
                drawCentred(painter, split < 0 ? r : QRect(r.left(), r.top() + 1, r.width(), half - 1), text.left(split));
                if (split >= 0) {
                    painter.setPen(ink);
                    drawCentred(painter, QRect(r.left(), r.top() + half, r.width(), r.height() - half - 1),
                                text.mid(split + 1));
                }
            }
        }
        painter.setPen(grid);
        painter.drawLines(lines);
        const QRect frame = visualRect(current);
        if (current.isValid() && frame.intersects(exposed)) {
            painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
            painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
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

    view_ = new ByteMapView(this);
    view_->setObjectName(QStringLiteral("ACG_Map"));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
