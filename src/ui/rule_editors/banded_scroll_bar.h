#pragma once

#include <QImage>
#include <QScrollBar>

class QAbstractScrollArea;

namespace raduvaviri {

// A scroll bar that draws itself in bands of a few dozen lines while nothing
// of it is hovered or pressed. Qt's raster engine hands every fill and line
// taller than about a hundred lines to its worker threads and waits for them;
// a scroll bar beside a table makes dozens of such fills, and on a machine with
// two cores waking the threads costs more than the drawing. Clipped to a band,
// the style draws the same pixels on the calling thread. While the mouse is
// over it or a part of it is held down, Qt paints it itself, with the hovered
// and pressed parts it alone knows.
class BandedScrollBar : public QScrollBar {
public:
    static constexpr int BandHeight = 64;

    explicit BandedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Off: Qt paints it at every paint (the tests compare the two).
    void setBanded(bool banded) { banded_ = banded; }
    // The height of a band, in the widget's pixels: a whole number of screen
    // rows, at most BandHeight of them; 0 where the screen's pixel ratio
    // allows none (Qt then paints the bar).
    int bandHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage band_;  // kept: a picture's first painter costs more than its drawing
    bool banded_ = true;
    bool pressed_ = false;
};

// Gives the area banded scroll bars in place of its own (policies kept).
void useBandedScrollBars(QAbstractScrollArea* area);

}  // namespace raduvaviri
