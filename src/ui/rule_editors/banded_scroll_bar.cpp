#include "ui/rule_editors/banded_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include <QAbstractScrollArea>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace raduvaviri {

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

namespace {

// Bands of a whole number of screen rows meet without a seam.
int bandHeightFor(qreal ratio, int barHeight) {
    for (int h = std::min(barHeight, int(BandedScrollBar::BandHeight / ratio)); h >= 8; --h) {
        const qreal rows = h * ratio;
        if (std::abs(rows - std::round(rows)) < 1e-9) return h;
    }
    return 0;
}

}  // namespace

int BandedScrollBar::bandHeight() const { return bandHeightFor(devicePixelRatioF(), height()); }

void BandedScrollBar::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    // A horizontal bar is one band: the styles may draw it turned, as a vertical one.
    const int bandHeight = this->bandHeight();
    if (!banded_ || bandHeight == 0 || pressed_ || isSliderDown() || underMouse()) {
        QScrollBar::paintEvent(event);
        return;
    }
    // What QScrollBar draws with no part hovered or pressed, drawn band by band
    // into a picture a band tall (which, unlike a clip, no style can widen)
    // and laid over the widget.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const QSize bandSize(int(std::ceil(width() * ratio)), int(std::round(bandHeight * ratio)));
    if (band_.size() != bandSize || band_.devicePixelRatio() != ratio) {
        band_ = QImage(bandSize, QImage::Format_ARGB32_Premultiplied);
        band_.setDevicePixelRatio(ratio);
    }
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.setClipRect(exposed);
    for (int top = exposed.top() / bandHeight * bandHeight; top <= exposed.bottom(); top += bandHeight) {
        band_.fill(Qt::transparent);
        {
            QPainter bandPainter(&band_);
            bandPainter.translate(0, -top);
            // Clipped, Qt draws the style's long lines on this thread too.
            bandPainter.setClipRect(QRect(0, top, width(), bandHeight));
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
        }
        painter.drawImage(QPoint(0, top), band_);
    }
}

void BandedScrollBar::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void BandedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    QScrollBar::mouseReleaseEvent(event);
}

void useBandedScrollBars(QAbstractScrollArea* area) {
    area->setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal, area));
}

}  // namespace raduvaviri
