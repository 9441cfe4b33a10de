#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace raduvaviri {

// The look every window of the program shares.
inline QColor windowColour() { return QColor(248, 247, 237); }

// Verdana at the given pixel size; DejaVu Sans stands in where Verdana is missing.
QFont programFont(int pixelSize, bool bold = false);

// The text (foreground) colour of a widget.
void setTextColour(QWidget* widget, const QColor& colour);

// Background colour and font of a window.
void applyWindowLook(QWidget* window);

// The title area of a dialog: a panel 69 px high across the top with the
// product code in large grey type at 16, 8 and the bold description at 16, 42.
struct TitlePanel {
    QWidget* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
};
TitlePanel makeTitlePanel(QWidget* dialog, int width);

}  // namespace raduvaviri
