#include "ui/glyphs.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace raduvaviri {

namespace {

constexpr int kSize = 32;

void arrow(QPainter& p, int dx, int dy, const QColor& colour) {
    // A filled arrow pointing along (dx, dy) inside a circle.
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(Qt::white);
    QPolygonF head;
    const QPointF c(16, 16);
    const QPointF d(dx, dy);
    const QPointF n(-dy, dx);
    head << c + d * 10 << c + n * 8 << c + n * 3 << c + n * 3 - d * 9 << c - n * 3 - d * 9 << c - n * 3
         << c - n * 8;
    p.drawPolygon(head);
}

void page(QPainter& p, bool folded = true) {
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    QPolygonF sheet;
    sheet << QPointF(7, 3) << QPointF(folded ? 19 : 25, 3) << QPointF(25, 9) << QPointF(25, 29) << QPointF(7, 29);
    p.drawPolygon(sheet);
    if (folded) p.drawPolyline(QPolygonF() << QPointF(19, 3) << QPointF(19, 9) << QPointF(25, 9));
}

void lines(QPainter& p, int count) {
    p.setPen(QPen(QColor(70, 110, 170), 2));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(11, 13 + 4 * i), QPointF(21, 13 + 4 * i));
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(245, 200, 90));
    QPolygonF shape;
    shape << QPointF(3, 8) << QPointF(12, 8) << QPointF(15, 11) << QPointF(29, 11) << QPointF(29, 27)
          << QPointF(3, 27);
    p.drawPolygon(shape);
}

void tick(QPainter& p) {
    p.setPen(QPen(QColor(30, 140, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(6, 17) << QPointF(13, 24) << QPointF(26, 8));
}

void cross(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

QPixmap draw(QStyle::StandardPixmap kind) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case QStyle::SP_ArrowDown: arrow(p, 0, 1, QColor(40, 150, 60)); break;
    case QStyle::SP_ArrowUp: arrow(p, 0, -1, QColor(40, 150, 60)); break;
    case QStyle::SP_ArrowLeft: arrow(p, -1, 0, QColor(40, 150, 60)); break;
    case QStyle::SP_ArrowRight: arrow(p, 1, 0, QColor(40, 150, 60)); break;
    case QStyle::SP_DialogOkButton:
    case QStyle::SP_DialogApplyButton:
    case QStyle::SP_DialogSaveButton: tick(p); break;
    case QStyle::SP_DialogCancelButton: cross(p, QColor(200, 40, 40)); break;
    case QStyle::SP_DialogCloseButton: cross(p, QColor(40, 40, 40)); break;
    case QStyle::SP_FileIcon: page(p); break;
    case QStyle::SP_FileDialogDetailedView:
        page(p, false);
        lines(p, 4);
        break;
    case QStyle::SP_FileDialogContentsView:
        page(p, false);
        lines(p, 2);
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(13, 17, 9, 9));
        p.drawLine(QPointF(21, 25), QPointF(27, 31));
        break;
    case QStyle::SP_DialogOpenButton:
    case QStyle::SP_DirOpenIcon: folder(p); break;
    case QStyle::SP_FileDialogNewFolder:
        folder(p);
        p.setPen(QPen(QColor(40, 150, 60), 3));
        p.drawLine(QPointF(22, 14), QPointF(22, 24));
        p.drawLine(QPointF(17, 19), QPointF(27, 19));
        break;
    case QStyle::SP_BrowserReload: {
        p.setPen(QPen(QColor(40, 100, 180), 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(7, 7, 18, 18), 60 * 16, 280 * 16);
        p.setBrush(QColor(40, 100, 180));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(19, 3) << QPointF(27, 9) << QPointF(18, 12));
        break;
    }
    case QStyle::SP_MessageBoxInformation:
        p.setBrush(QColor(40, 100, 180));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(14, 7, 4, 4));
        p.drawRect(QRectF(14, 13, 4, 12));
        break;
    case QStyle::SP_TrashIcon:
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(9, 9, 14, 19));
        p.drawLine(QPointF(6, 8), QPointF(26, 8));
        p.drawLine(QPointF(13, 5), QPointF(19, 5));
        break;
    default:
        p.setBrush(QColor(120, 120, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(10, 10, 12, 12));
        break;
    }
    return pixmap;
}

// Each kind is drawn once per run, the first time a picture of it is asked for.
const QIcon& drawnIcon(QStyle::StandardPixmap kind) {
    static QHash<int, QIcon> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.insert(kind, QIcon(draw(kind)));
    return *it;
}

// Stands in for the drawn icon until a button is painted: making the buttons
// draws nothing. Everything is handed on to the drawn icon, so what is painted
// is exactly what it paints.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(QStyle::StandardPixmap kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        drawnIcon(kind_).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawnIcon(kind_).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawnIcon(kind_).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The drawn icon holds one picture, so the scale chooses nothing.
        Q_UNUSED(scale);
        return pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return drawnIcon(kind_).availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new GlyphEngine(kind_); }

private:
    QStyle::StandardPixmap kind_;
};

}  // namespace

QIcon glyphIcon(QStyle::StandardPixmap kind) {
    static QHash<int, QIcon> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.insert(kind, QIcon(new GlyphEngine(kind)));
    return *it;
}

}  // namespace raduvaviri
