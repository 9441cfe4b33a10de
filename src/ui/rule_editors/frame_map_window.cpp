#include "ui/rule_editors/frame_map_window.h"

#include <algorithm>
#include <cmath>

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "model/atomic_file.h"
#include "model/workspace.h"
#include "texts/text_case.h"
#include "texts/text_numbers.h"
#include "texts/utf8_path.h"
#include "ui/rule_editors/banded_scroll_bar.h"
#include "ui/rule_editors/can_database.h"
#include "ui/rule_editors/frame_map_model.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {


constexpr int Cell_Width = 52;
constexpr int Cell_Height = 30;
constexpr int Margin = 6;
// The least height of a map window: the summary, three rows of bytes, the button.
constexpr int Min_Height = 170;
// Docked in its editor: the width the grid keeps (its row numbers, Enable and
// CobID), and the least width of the map.
constexpr int Grid_Kept_Width = 180;
constexpr int Min_Docked_Width = 160;

// The texts of the byte cells, laid out once and kept for every map of the
// program: a position's number, and the "rule/byte" line of its first use
// with "+n" for n more. The same texts come back at every paint and every
// opening; looking them up by number, not by string, keeps a paint of a full
// map to plain drawing.
class CellTexts {
public:
    struct Text {
        QStaticText text;
        QSizeF size;
    };

    const Text& position(const QFont& font, int p) {
        useFont(font);
        if (static_cast<std::size_t>(p) >= positions_.size()) positions_.resize(static_cast<std::size_t>(p) + 1);
        Text& t = positions_[static_cast<std::size_t>(p)];
        if (t.size.isEmpty()) prepare(t, QString::number(p));
        return t;
    }

    const Text& use(const QFont& font, const ByteUse& first, std::size_t count) {
        useFont(font);
        const quint64 key = (quint64(first.row) << 40) | (quint64(first.byte) << 32) | quint64(count);
        auto it = uses_.find(key);
        if (it == uses_.end()) {
            if (uses_.size() > 16384) uses_.clear();
            QString line = QString::number(first.row) + QLatin1Char('/') + QString::number(first.byte);
            if (count > 1) line += QStringLiteral(" +") + QString::number(count - 1);
            it = uses_.insert(key, Text{});
            prepare(*it, line);
        }
        return *it;
    }

private:
    void useFont(const QFont& font) {
        if (font == font_) return;
        font_ = font;
        positions_.clear();
        uses_.clear();
    }

    void prepare(Text& t, const QString& line) const {
        t.text.setText(line);
        t.text.setTextFormat(Qt::PlainText);
        t.text.prepare(QTransform(), font_);
        t.size = t.text.size();
    }

    QFont font_;
    std::vector<Text> positions_;
    QHash<quint64, Text> uses_;
};

// What every map of the program keeps: the laid-out texts, and the pictures
// of the rows (ByteMapView) by what decides their pixels, at most every row of
// two full tables. Let go with the application, while Qt can still free them.
struct MapCaches {
    CellTexts texts;
    QCache<QByteArray, QImage> rows{8 * 1024};  // in KiB
};

MapCaches* keptForMaps = nullptr;

void releaseMapCaches() {
    delete keptForMaps;
    keptForMaps = nullptr;
}

MapCaches& mapCaches() {
    if (!keptForMaps) {
        keptForMaps = new MapCaches;
        qAddPostRoutine(releaseMapCaches);
    }
    return *keptForMaps;
}

bool isWhole(qreal pixels) { return std::abs(pixels - std::round(pixels)) < 1e-9; }

void drawCentred(QPainter& painter, const QRect& rect, const CellTexts::Text& t) {
    painter.drawStaticText(QPointF(rect.left() + (rect.width() - t.size.width()) / 2,
                                   rect.top() + (rect.height() - t.size.height()) / 2),
                           t.text);
}

// The grid of bytes. A model row of eight cells is drawn once into a picture
// of its own (its cells' backgrounds, free bytes in the base colour, the grid
// lines on the right and at the bottom of each cell, the position small at the
// top and the rule and frame byte below) and the picture is kept while the
// same cells would draw the same pixels: reopening an editor, or an edit that
// changes a few bytes, draws most rows with one copy each. The frame round the
// current cell is drawn over the pictures. The viewport is painted whole by
// the view, so Qt does not fill it first.
class ByteMapView : public QTableView {
public:
    explicit ByteMapView(QWidget* parent) : QTableView(parent) {
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setAutoFillBackground(false);
        useBandedScrollBars(this);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        const auto* m = static_cast<const FrameMapModel*>(model());
        const QRect exposed = event->rect();
        const int rows = m ? m->rowCount() : 0;
        const int columns = m ? m->columnCount() : 0;
        // What the cells leave of the viewport (past the last row, or beside the columns).
        const QRect cells(columnViewportPosition(0), rowViewportPosition(0), columns * Cell_Width, rows * Cell_Height);
        for (const QRect& rest : QRegion(exposed).subtracted(rows > 0 && columns > 0 ? cells : QRect())) {
            painter.fillRect(rest, palette().color(QPalette::Base));
        }
        if (rows == 0 || columns == 0) return;

        const Look look = currentLook();
        // Rows are kept as pictures where they cover whole pixels of the screen;
        // at other scales they are drawn directly, as the painter places them.
        const bool kept = isWhole(Cell_Height * look.ratio) && isWhole(Cell_Width * look.ratio);
        const int firstRow = std::max(0, rowAt(exposed.top()));
        const int lastRow = rowAt(exposed.bottom()) < 0 ? rows - 1 : rowAt(exposed.bottom());
        for (int row = firstRow; row <= lastRow; ++row) {
            const QPoint at(cells.left(), rowViewportPosition(row));
            if (!QRect(at, QSize(cells.width(), Cell_Height)).intersects(exposed)) continue;
            if (kept) {
                painter.drawImage(at, bandPicture(*m, row, look));
            } else {
                painter.save();
                painter.translate(at);
                drawBand(painter, *m, row);
                painter.restore();
            }
        }
        const QModelIndex current = currentIndex();
        const QRect frame = visualRect(current);
        if (current.isValid() && frame.intersects(exposed)) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }

private:
    // What else than the cells decides a band's pixels.
    struct Look {
        QByteArray key;
        qreal ratio = 1;
    };

    Look currentLook() const {
        const QPalette& pal = palette();
        Look look;
        look.ratio = devicePixelRatioF();
        look.key = font().key().toUtf8();
        for (const QRgb value : {pal.color(QPalette::Base).rgba(), pal.color(QPalette::Mid).rgba(),
                                 pal.color(QPalette::PlaceholderText).rgba(), pal.color(QPalette::Text).rgba()}) {
            look.key.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        look.key.append(reinterpret_cast<const char*>(&look.ratio), sizeof look.ratio);
        return look;
    }

    // The picture of model row `row`, from the kept ones when its cells are unchanged.
    QImage bandPicture(const FrameMapModel& m, int row, const Look& look) {
        struct CellKey {
            qint32 position;
            QRgb background;
            quint32 rule;
            quint32 byte;
            quint32 count;
        };
        const int columns = m.columnCount();
        const int area = m.areaSize();
        QByteArray key = look.key;
        for (int column = 0; column < columns; ++column) {
            const int p = row * columns + column;
            CellKey cell{-1, 0, 0, 0, 0};
            if (p < area) {
                const auto used = m.uses(p);
                const QColor background = m.background(p);
                cell = {p, background.isValid() ? background.rgba() : 0, used.empty() ? 0u : used.front().row,
                        used.empty() ? 0u : used.front().byte, static_cast<quint32>(used.size())};
            }
            key.append(reinterpret_cast<const char*>(&cell), sizeof cell);
        }
        QCache<QByteArray, QImage>& kept = mapCaches().rows;
        if (const QImage* picture = kept.object(key)) return *picture;

        const QSize size(columns * Cell_Width, Cell_Height);
        QImage picture(size * look.ratio, QImage::Format_RGB32);
        picture.setDevicePixelRatio(look.ratio);
        {
            QPainter painter(&picture);
            drawBand(painter, m, row);
        }
        kept.insert(key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
        return picture;
    }

    // The row's eight cells, at the painter's origin.
    void drawBand(QPainter& painter, const FrameMapModel& m, int row) const {
        painter.setFont(font());
        const QPalette& pal = palette();
        const QColor base = pal.color(QPalette::Base);
        const QColor faint = pal.color(QPalette::PlaceholderText);
        const QColor ink = pal.color(QPalette::Text);
        const QColor grid = pal.color(QPalette::Mid);
        const int columns = m.columnCount();
        const int area = m.areaSize();
        CellTexts& texts = mapCaches().texts;
        for (int column = 0; column < columns; ++column) {
            const QRect r(column * Cell_Width, 0, Cell_Width, Cell_Height);
            const int p = row * columns + column;
            const QColor background = p < area ? m.background(p) : QColor();
            painter.fillRect(r.left(), r.top(), r.width() - 1, r.height() - 1, background.isValid() ? background : base);
            painter.fillRect(r.right(), r.top(), 1, r.height(), grid);
            painter.fillRect(r.left(), r.bottom(), r.width() - 1, 1, grid);
            if (p >= area) continue;
            const int half = r.height() / 2;
            const auto used = m.uses(p);
            painter.setPen(faint);
            if (used.empty()) {
                drawCentred(painter, r, texts.position(font(), p));
                continue;
            }
            drawCentred(painter, QRect(r.left(), r.top() + 1, r.width(), half - 1), texts.position(font(), p));
            painter.setPen(ink);
            drawCentred(painter, QRect(r.left(), r.top() + half, r.width(), r.height() - half - 1),
                        texts.use(font(), used.front(), used.size()));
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
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    dockBar_ = new QWidget(this);
    dockBar_->setObjectName(QStringLiteral("P_Map_Dock_Bar"));
    auto* barRow = new QHBoxLayout(dockBar_);
    barRow->setContentsMargins(0, 0, 0, 0);
    dockCaption_ = plainLabel(dockBar_);
    dockCaption_->setObjectName(QStringLiteral("L_Map_Caption"));
    dockCaption_->setFont(programFont(11, true));
    dockCaption_->setMinimumWidth(0);
    dockCaption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barRow->addWidget(dockCaption_, 1);
    dockClose_ = new QPushButton(dockBar_);
    dockClose_->setObjectName(QStringLiteral("Btn_Map_Close"));
    dockClose_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    dockClose_->setFlat(true);
    dockClose_->setFocusPolicy(Qt::NoFocus);
    barRow->addWidget(dockClose_);
    connect(dockClose_, &QPushButton::clicked, this, &QWidget::hide);
    dockBar_->hide();
    layout->addWidget(dockBar_);
    summary_ = plainLabel(this);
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
    view_->horizontalHeader()->setDefaultSectionSize(Cell_Width);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(Cell_Height);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setModel(model_);
    layout->addWidget(view_, 1);
    exportButton_ = new QPushButton(this);
    exportButton_->setObjectName(QStringLiteral("Btn_Export_Tags"));
    layout->addWidget(exportButton_);
    connect(exportButton_, &QPushButton::clicked, this, &FrameMapWindow::exportTagList);
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const int p = model_->position(index);
        if (p >= 0) emit positionClicked(p);
    });

    // Wide enough for the eight columns and the scroll bar, never wider.
    const int frame = 2 * view_->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    naturalWidth_ = 2 * Margin + frame + FrameMapModel::Columns * Cell_Width + bar;
    setFixedWidth(naturalWidth_);
    connect(&rules_, &FrameTableModel::analysed, this, &FrameMapWindow::updateSummary);
    Set_Lang();
}

void FrameMapWindow::forgetPictures() { releaseMapCaches(); }

void FrameMapWindow::Set_Lang() {
    const bool receive = rules_.kind() == FrameTableKind::Receive;
    setWindowTitle(toQ(ctx_.text(receive ? Receive_Map_Caption_Text : Transmit_Map_Caption_Text)));
    setFittedText(dockCaption_, windowTitle());
    dockClose_->setToolTip(toQ(ctx_.text(Close_Map_Text)));
    exportButton_->setText(toQ(ctx_.text(Export_Tag_List_Text)));
    updateSummary();
}

void FrameMapWindow::exportTagList() {
    const Workspace& ws = ctx_.workspace;
    const can::ProjectDatabases databases = can::loadProjectDatabases(ws.Project_Dir);
    if (databases.databases.empty()) {
        ctx_.interaction.showMessage(UserInteraction::Icon::Information, ctx_.text(No_Can_Database_Text));
        return;
    }
    const can::TagList list = can::tableTagList(rules_.table(), rules_.analysis(), databases);
    const std::string name = pathText(ws.Project_Dir.filename()) + "-" + can::areaName(rules_.kind()) + "-tags.csv";
    const auto file = ctx_.interaction.chooseFileToSave(ctx_.text(Export_Tag_List_Text), ws.Project_Dir / pathFromUtf8(name),
                                                        {ctx_.text(Tag_List_Files_Text), ctx_.text(Tag_List_Files_Text + 1)});
    if (!file) return;
    const bool json = equalIgnoringCase(pathText(file->extension()), ".json");
    std::string error;
    if (!writeFileAtomically(*file, json ? can::tagListJson(list) : can::tagListCsv(list), error)) {
        ctx_.interaction.error(error);
        return;
    }
    std::string message = ctx_.text(Tag_List_Written_Text) + std::to_string(list.tags.size()) +
                          ctx_.text(Tag_List_Written_Text + 1) + pathText(*file);
    if (!list.warnings.empty()) {
        message += "\n\n" + ctx_.text(Export_Warnings_Text);
        for (const std::string& warning : list.warnings) message += "\n" + warning;
    }
    ctx_.interaction.showMessage(list.warnings.empty() ? UserInteraction::Icon::Information
                                                       : UserInteraction::Icon::Warning,
                                 message);
}

void FrameMapWindow::updateSummary() {
    const FrameAnalysis& a = rules_.analysis();
    summary_->setText(toQ(ctx_.text(Map_Used_Text) + std::to_string(a.usedPositions()) + ctx_.text(Map_Free_Text) +
                          std::to_string(a.freePositions()) + ctx_.text(Map_Conflicts_Text) +
                          std::to_string(a.conflictPositions())));
}

FrameMapWindow::Placement FrameMapWindow::placeBy(QWidget* editor, QBoxLayout* dock) {
    undock(editor, dock);
    const QRect area = availableArea(editor);
    const QMargins margins = frameMargins(this);
    const int chrome = margins.top() + margins.bottom();
    QRect owner = editor->frameGeometry();
    const int w = width() + margins.left() + margins.right();

    if (owner.width() + w <= area.width()) {
        // Beside, as tall as the editor.
        resize(width(), std::max(std::min(owner.height(), area.height()) - chrome, Min_Height));
        int x;
        if (owner.right() + 1 + w <= area.right() + 1) {
            x = owner.right() + 1;
        } else if (owner.left() - w >= area.left()) {
            x = owner.left() - w;
        } else {
            const int left = area.left() + (area.width() - owner.width() - w) / 2;
            editor->move(editor->pos() + QPoint(left - owner.left(), 0));
            owner = editor->frameGeometry();
            x = owner.right() + 1;
        }
        const int y =
            std::clamp(owner.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height() - chrome));
        move(x, y);
        placement_ = Placement::Beside;
        return placement_;
    }

    const int below = area.height() - owner.height() - chrome;  // with the editor at the top
    if (w <= area.width() && below >= Min_Height) {
        // Below, as tall as the editor where the screen has the room; the
        // editor goes up as far as the map needs.
        const int h = std::min(below, owner.height() - chrome);
        resize(width(), h);
        const int top = std::clamp(owner.top(), area.top(), area.bottom() + 1 - owner.height() - h - chrome);
        editor->move(editor->pos() + QPoint(0, top - owner.top()));
        owner = editor->frameGeometry();
        move(std::clamp(owner.left(), area.left(), area.right() + 1 - w), owner.bottom() + 1);
        placement_ = Placement::Below;
        return placement_;
    }

    // Docked: the grid keeps the width of its first columns, the map takes the rest up to its own.
    this->dock(dock, std::max(Min_Docked_Width, std::min(naturalWidth_, editor->width() - Grid_Kept_Width)));
    placement_ = Placement::Docked;
    return placement_;
}

void FrameMapWindow::dock(QBoxLayout* dock, int width) {
    setParent(parentWidget(), Qt::Widget);
    setFixedWidth(width);
    dockBar_->show();
    // Narrower than its eight columns, the map scrolls sideways too. A click
    // on a byte leaves the keyboard with the grid, as in a window of its own.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setFocusPolicy(Qt::NoFocus);
    dock->addWidget(this);
}

void FrameMapWindow::undock(QWidget* editor, QBoxLayout* dock) {
    if (isWindow()) return;
    dock->removeWidget(this);
    setParent(editor, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedWidth(naturalWidth_);
    dockBar_->hide();
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFocusPolicy(Qt::StrongFocus);
}

}  // namespace raduvaviri
