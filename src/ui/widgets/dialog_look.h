#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QStyle;
class QWidget;

namespace raduvaviri {

// The look every window of the program shares.
inline QColor windowColour() { return QColor(248, 247, 237); }

// Whether a style draws through the system (the native Windows style): it
// ignores the model's colours for header sections, and what it paints into a
// transparent picture keeps no alpha.
bool isNativeWindowsStyle(const QStyle* style);

// Verdana where it is installed, otherwise DejaVu Sans, otherwise the family
// the system draws in their place; found once.
QString programFontFamily();

// The program's family at the given pixel size.
QFont programFont(int pixelSize, bool bold = false);

// A label that shows its text as the text it is, never as markup: labels show
// texts of language files, project and file names, a device's words. The two
// link labels turn rich text on themselves, and compose their markup escaped.
QLabel* plainLabel(QWidget* parent, const QString& text = {});

// The text (foreground) colour of a widget.
void setTextColour(QWidget* widget, const QColor& colour);

// The program's name, the caption of its message boxes.
QString programName();

// Names the application. Only its name: a display name would be appended by
// the window system to every window caption (" — Raduvaviri"), and each
// window's caption must be its own text exactly. Gives every window the
// program's icon.
void applyProgramIdentity();

// Background colour and font of a window.
void applyWindowLook(QWidget* window);

// The title area of a dialog: a panel 69 px high across the top with the
// product code in large grey type at 16, 8 and the bold description at 16, 42.
// Dialogs hold it as a base, so that its parts keep their names.
struct TitlePanel {
    QWidget* P_Title = nullptr;
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;

    void createTitlePanel(QWidget* dialog, int width);
};
TitlePanel makeTitlePanel(QWidget* dialog, int width);

// The button area of a dialog: a panel 40 px high and width wide, named
// P_Button, at the dialog's top left until the dialog places it.
constexpr int Button_Panel_Height = 40;
QWidget* makeButtonPanel(QWidget* dialog, int width);

}  // namespace raduvaviri
