#include "ui/widgets/glyphs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

namespace raduvaviri {

namespace {

constexpr int Glyph_Size = 32;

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

// A picture of the kind at the given size in device pixels, drawn on the
// 32-unit grid the shapes are laid out on.
QPixmap draw(QStyle::StandardPixmap kind, const QSize& pixels) {
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels.width() / qreal(Glyph_Size), pixels.height() / qreal(Glyph_Size));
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

// The collapse and expand signs of the group boxes: a minus and a plus of
// lines one pixel thick at 100 %, drawn on whole device pixels so that they
// stay sharp and centred at every scale factor.
constexpr int Collapse_Sign = -1;
constexpr int Expand_Sign = -2;
constexpr int Sign_Size = 7;

// The device size of a sign for a requested size: the lines' thickness and the
// sign's side have the same parity, so the lines sit in the middle.
QSize signPixels(const QSize& pixels, qreal scale) {
    const int thickness = std::max(1, qRound(scale));
    int side = std::max(thickness, std::min(pixels.width(), pixels.height()));
    if ((side - thickness) % 2 != 0) --side;
    return {side, side};
}

QPixmap drawSign(bool plus, const QSize& pixels, qreal scale) {
    const int thickness = std::max(1, qRound(scale));
    const int side = pixels.width();
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor colour(64, 64, 64);
    const int middle = (side - thickness) / 2;
    p.fillRect(0, middle, side, thickness, colour);
    if (plus) p.fillRect(middle, 0, thickness, side, colour);
    return pixmap;
}

// The pixels a picture of the kind takes for a requested device size.
QSize picturePixels(int kind, const QSize& pixels, qreal scale) {
    if (kind == Collapse_Sign || kind == Expand_Sign) return signPixels(pixels, scale);
    return pixels.expandedTo(QSize(1, 1));
}

// A picture of the kind at exactly the given device size, its device pixel
// ratio set to the scale; drawn once per kind, size and mode.
QPixmap picture(int kind, const QSize& pixels, qreal scale, QIcon::Mode mode) {
    struct Key {
        int kind;
        int width;
        int height;
        int mode;
        bool operator==(const Key&) const = default;
    };
    static QList<std::pair<Key, QPixmap>> cache;
    const Key key{kind, pixels.width(), pixels.height(), int(mode)};
    QPixmap drawn;
    for (const auto& [k, pm] : cache) {
        if (k == key) drawn = pm;
    }
    if (drawn.isNull()) {
        if (kind == Collapse_Sign || kind == Expand_Sign) {
            drawn = drawSign(kind == Expand_Sign, pixels, scale);
        } else {
            drawn = draw(static_cast<QStyle::StandardPixmap>(kind), pixels);
        }
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
        }
        cache.append({key, drawn});
    }
    drawn.setDevicePixelRatio(scale);
    return drawn;
}

// Draws the pictures at the size they are shown in device pixels, so that
// they are never scaled, and on whole device pixels, centred in the place
// given. Nothing is drawn before a button is first painted.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(int kind) : kind_(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize pixels = picturePixels(kind_, (QSizeF(rect.size()) * scale).toSize(), scale);
        const QPixmap pm = picture(kind_, pixels, scale, mode);
        // The place in device pixels, the picture's corner rounded to a whole pixel.
        const QTransform toDevice = painter->deviceTransform();
        bool invertible = false;
        const QTransform fromDevice = toDevice.inverted(&invertible);
        if (!invertible || !toDevice.isAffine() || toDevice.isRotating()) {
            painter->drawPixmap(rect, pm);
            return;
        }
        const QPointF centre = toDevice.map(QRectF(rect).center());
        const QPointF corner(std::round(centre.x() - pixels.width() / 2.0),
                             std::round(centre.y() - pixels.height() / 2.0));
        painter->drawPixmap(fromDevice.map(corner), pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return picturePixels(kind_, size, 1.0); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The size asked for is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return picture(kind_, picturePixels(kind_, size, scale), scale, mode);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        const int side = kind_ < 0 ? Sign_Size : Glyph_Size;
        return {QSize(side, side)};
    }
    QIconEngine* clone() const override { return new GlyphEngine(kind_); }

private:
    int kind_;
};

const QIcon& cachedIcon(int kind) {
    static QHash<int, QIcon> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.insert(kind, QIcon(new GlyphEngine(kind)));
    return *it;
}

}  // namespace

QIcon glyphIcon(QStyle::StandardPixmap kind) { return cachedIcon(kind); }

QIcon signGlyphIcon(bool plus) { return cachedIcon(plus ? Expand_Sign : Collapse_Sign); }

}  // namespace raduvaviri
