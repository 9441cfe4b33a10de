/*
 * Saves pictures of windows on request and finds captions wider than their controls. Both work on
 * a window the caller has already built; the text check measures with the current fonts and style,
 * so its result depends on them.
 */
#include "support/screenshot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace raduvaviri::testing {

void saveScreenshot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("RADUVAVIRI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList unclippedTexts(QWidget* window) {
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Wrapped and rich text is skipped because its width on one line says nothing about
            // whether it fits.
            if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty()) continue;
            text = label->text();
            needed = QFontMetrics(label->font()).horizontalAdvance(text) + label->margin() * 2;
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            text = check->text();
            needed = check->sizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            text = button->text();
            needed = button->sizeHint().width();
        } else {
            continue;
        }
        // A label with 90 px of text and margin 2 needs 94 px, so a width of 92 is reported.
        if (needed > w->width()) {
            problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(w->objectName(), text).arg(needed).arg(w->width());
        }
    }
    return problems;
}

}  // namespace raduvaviri::testing
