/*
 * Draws the logo from shapes whose measures are all fractions of the requested size, and gathers
 * several sizes of it into one icon.
 */
#include "ui/widgets/program_icon.h"

#include <array>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace raduvaviri {

QPixmap programLogo(int size) {
    QPixmap logo(size, size);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's pen is centred on the disc's edge and reaches 0.025 of the size beyond it, so the
    // 0.04 inset keeps it inside the pixmap.
    const QRectF disc(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0.0, QColor(40, 110, 190));
    fill.setColorAt(1.0, QColor(10, 50, 120));
    p.setPen(QPen(QColor(255, 128, 0), size * 0.05));
    p.setBrush(fill);
    p.drawEllipse(disc);
    // A bold "N" of three strokes.
    QPainterPath letter;
    const double l = size * 0.30, r = size * 0.70, t = size * 0.27, b = size * 0.73;
    letter.moveTo(l, b);
    letter.lineTo(l, t);
    letter.lineTo(r, b);
    letter.lineTo(r, t);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, size * 0.11, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(letter);
    return logo;
}

QIcon programIcon() {
    QIcon icon;
    // Each size is drawn afresh, so small icons need not be scaled down from a large one.
    for (int size : std::array{16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(programLogo(size));
    return icon;
}

}  // namespace raduvaviri
