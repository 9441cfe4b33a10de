#include "ui/widgets/qt_user_interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "ui/widgets/dialog_look.h"
#include "texts/utf8_path.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

namespace {

QWidget* activeParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString filterText(const std::vector<std::string>& filters) {
    QStringList list;
    for (const std::string& filter : filters) list << toQ(filter);
    return list.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> chosen(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    return pathFromUtf8(fromQ(file));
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

std::optional<std::filesystem::path> QtUserInteraction::chooseFileToSave(const std::string& title,
                                                                         const std::filesystem::path& suggested,
                                                                         const std::vector<std::string>& filters) {
    return chosen(QFileDialog::getSaveFileName(activeParent(), toQ(title), toQ(pathText(suggested)), filterText(filters)));
}

std::optional<std::filesystem::path> QtUserInteraction::chooseFileToOpen(const std::string& title,
                                                                         const std::filesystem::path& folder,
                                                                         const std::vector<std::string>& filters) {
    return chosen(QFileDialog::getOpenFileName(activeParent(), toQ(title), toQ(pathText(folder)), filterText(filters)));
}

}  // namespace raduvaviri
