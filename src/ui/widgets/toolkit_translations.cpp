#include "ui/widgets/toolkit_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

namespace {

// The one translation installed, for the application's whole run.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

QStringList toolkitTranslationFolders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString applyToolkitTranslations(const std::string& locale) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (locale.empty() || locale == "en") return {};
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_pt_BR" falls back to "qtbase_pt" when there is no file for the region.
    const QString name = QStringLiteral("qtbase_") + toQ(locale);
    for (const QString& folder : toolkitTranslationFolders()) {
        if (folder.isEmpty() || !translator->load(name, folder)) continue;
        QCoreApplication::installTranslator(translator.get());
        const QString file = translator->filePath();
        current = std::move(translator);
        return file;
    }
    return {};
}

}  // namespace raduvaviri
