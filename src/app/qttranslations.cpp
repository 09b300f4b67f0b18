/*
 * Installs Qt's own "qtbase" translation for a locale, loaded from a given folder, and reports the
 * folder where the Qt library keeps its translations.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace qttranslations {

bool install(QTranslator &translator, const QLocale &locale, const QString &folder)
{
    // An empty folder is refused before any load is tried, so nothing is installed and the result
    // is false.
    if (folder.isEmpty() || !translator.load(locale, u"qtbase"_s, u"_"_s, folder))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

QString systemFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

} // namespace qttranslations
