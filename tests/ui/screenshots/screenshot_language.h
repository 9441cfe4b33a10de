#pragma once

// The language and the text check of the screenshot tests.
//
// RADUVAVIRI_SCREENSHOT_LANGUAGE names a language file (for example
// tests/data/texts/Francais.lng); the screenshots are then rendered in that
// language. Without it they are rendered in the built-in English texts.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QChar>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <string>

#include "texts/language.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri::testing {

inline std::filesystem::path screenshotLanguageFile() {
    return pathFromQ(qEnvironmentVariable("RADUVAVIRI_SCREENSHOT_LANGUAGE"));
}

inline bool translatedScreenshots() { return !screenshotLanguageFile().empty(); }

// Copies the language file into the program folder and returns the settings
// document with that language chosen; the settings unchanged without one.
inline std::string withScreenshotLanguage(const std::filesystem::path& programDir, std::string settings) {
    const std::filesystem::path file = screenshotLanguageFile();
    if (file.empty()) return settings;
    std::filesystem::create_directories(programDir / "LANGUAGE");
    std::filesystem::copy_file(file, programDir / "LANGUAGE" / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string element =
            "<lastlang><language>" + pathText(file.stem()) + "</language></lastlang>";
    if (settings.empty() || settings == "<Conf_Settings/>") settings = "<Conf_Settings></Conf_Settings>";
    settings.insert(settings.rfind("</Conf_Settings>"), element);
    return settings;
}

// For windows made without the configurator: the language loaded into the table.
inline void loadScreenshotLanguage(TextTable& texts) {
    const std::filesystem::path file = screenshotLanguageFile();
    std::string version;
    if (!file.empty()) Load_Lang_File(texts, file, version);
}

// Visible captions of a window that are cut without a sign: a caption that
// needs more room than its control gives it, or one shown shorter than it is
// without "…" at its end or without the whole caption in its tool tip. One
// line each; empty when every caption shows whole or marked.
inline QStringList textsCutWithoutSign(QWidget* window) {
    const QString ellipsis(QChar(0x2026));
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        int room = 0;
        if (auto* flat = qobject_cast<FlatButton*>(w)) {
            room = flat->textRoom();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty()) continue;
            room = label->contentsRect().width() - 2 * label->margin();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            room = button->width() - (button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text()));
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A list that cuts its shown entry names it whole in its tool tip.
            QStyleOptionComboBox option;
            option.initFrom(list);
            option.rect = list->rect();
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            const bool cut = list->fontMetrics().horizontalAdvance(list->currentText()) > field.width() - 2;
            if (cut && elidesEntries(list) && !list->toolTip().startsWith(list->currentText())) {
                problems << QStringLiteral("%1: tool tip \"%2\" lacks \"%3\"").arg(w->objectName(), w->toolTip(), list->currentText());
            }
            continue;
        } else if (!qobject_cast<QGroupBox*>(w)) {
            continue;
        }
        const QString shown = shownText(w);
        const QString whole = fullText(w);
        if (shown.isEmpty()) continue;
        const int needed = QFontMetrics(w->font()).horizontalAdvance(shown);
        if (!qobject_cast<QGroupBox*>(w) && needed > room) {
            problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(w->objectName(), shown).arg(needed).arg(room);
        }
        if (shown != whole) {
            if (!shown.endsWith(ellipsis)) problems << QStringLiteral("%1: \"%2\" cut without \u2026").arg(w->objectName(), shown);
            if (!w->toolTip().startsWith(whole)) {
                problems << QStringLiteral("%1: tool tip \"%2\" lacks \"%3\"").arg(w->objectName(), w->toolTip(), whole);
            }
        }
    }
    return problems;
}

}  // namespace raduvaviri::testing
