#pragma once

#include <string>

#include <QString>
#include <QStringList>

namespace raduvaviri {

// Qt's own texts (the buttons of message boxes, the menus of edit fields)
// follow the interface language: the translation of the toolkit for the text
// table's locale is installed in the application, the one before removed.
// Nothing is installed for English, an empty locale or a locale whose
// translation is not found; those texts then stay English.

// The folders a toolkit translation is looked for in: translations/ beside
// the program (the Windows packages), then the folder Qt was built for (on
// Debian, /usr/share/qt6/translations from qt6-translations-l10n).
QStringList toolkitTranslationFolders();

// Installs the translation for locale; returns the file it loaded, empty when none.
QString applyToolkitTranslations(const std::string& locale);

}  // namespace raduvaviri
