#include "ui/widgets/qt_user_interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "ui/widgets/dialog_look.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

namespace {

QWidget* activeParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

void QtUserInteraction::showMessage(Icon icon, const std::string& text) {
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    const QString title = programName();
    switch (icon) {
    case Icon::Error: boxIcon = QMessageBox::Critical; break;
    case Icon::Warning: boxIcon = QMessageBox::Warning; break;
    case Icon::Information: boxIcon = QMessageBox::Information; break;
    }
    QMessageBox box(boxIcon, title, toQ(text), QMessageBox::Ok, activeParent());
    // A message may hold a device's reason, a file name or a system error:
    // shown as the text it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtUserInteraction::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, programName(), toQ(text),
                    QMessageBox::Yes | QMessageBox::No, activeParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUserInteraction::openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(toQ(url)));
}

}  // namespace raduvaviri
