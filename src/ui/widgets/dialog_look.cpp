#include "ui/widgets/dialog_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "model/product.h"
#include "ui/widgets/program_icon.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

QString programFontFamily() {
    // An installed family named outright is found in Qt's own font list; a
    // list that starts with a missing family costs a fontconfig fallback search
    // (a sort of every installed font) for each style made from it.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}) {
            if (installed.contains(name, Qt::CaseInsensitive)) return name;
        }
        // Neither: whatever the system draws in their place.
        QFont wanted;
        wanted.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
        return QFontInfo(wanted).family();
    }();
    return family;
}

QLabel* plainLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont programFont(int pixelSize, bool bold) {
    QFont font(programFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString programName() { return QStringLiteral("Raduvaviri"); }

void applyProgramIdentity() {
    QApplication::setApplicationName(programName());
    // Every window's icon, which the window system shows in task bars and
    // window lists (_NET_WM_ICON on X11).
    QApplication::setWindowIcon(programIcon());
    // The .desktop file's name, by which a Wayland compositor finds its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("raduvaviri"));
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void applyWindowLook(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, windowColour());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(programFont(11));
}

TitlePanel makeTitlePanel(QWidget* dialog, int width) {
    TitlePanel t;
    t.P_Title = new QWidget(dialog);
    t.P_Title->setObjectName(QStringLiteral("P_Title"));
    t.P_Title->setGeometry(0, 0, width, 69);
    t.L_SW_Code = plainLabel(t.P_Title, toQ(std::string(SW_Code)));
    t.L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    t.L_SW_Code->setFont(programFont(32));
    setTextColour(t.L_SW_Code, Qt::gray);
    t.L_SW_Code->move(16, 4);
    t.L_SW_Code->adjustSize();
    t.L_SW_Desc = plainLabel(t.P_Title);
    t.L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    t.L_SW_Desc->setFont(programFont(11, true));
    setTextColour(t.L_SW_Desc, Qt::gray);
    t.L_SW_Desc->setGeometry(16, 46, width - 24, 16);
    return t;
}

void TitlePanel::createTitlePanel(QWidget* dialog, int width) { *this = makeTitlePanel(dialog, width); }

QWidget* makeButtonPanel(QWidget* dialog, int width) {
    auto* panel = new QWidget(dialog);
    panel->setObjectName(QStringLiteral("P_Button"));
    panel->setFixedHeight(Button_Panel_Height);
    panel->resize(width, Button_Panel_Height);
    return panel;
}

bool isNativeWindowsStyle(const QStyle* style) {
    return style && style->name().compare(QStringLiteral("windowsvista"), Qt::CaseInsensitive) == 0;
}

}  // namespace raduvaviri
