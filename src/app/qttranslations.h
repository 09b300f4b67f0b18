#pragma once

#include <QString>

class QLocale;
class QTranslator;

// Qt's own texts in the user's language: the buttons of the file and message dialogs,
// the print preview's tools. The program's own texts stay as they are.
namespace qttranslations {

// Loads the "qtbase" translation for `locale` from `folder` into `translator` and
// installs it in the application; false, with nothing installed, when the folder holds
// none for that language, which is no error: Qt's texts then stay in English.
bool install(QTranslator &translator, const QLocale &locale, const QString &folder);

// Where the system keeps Qt's translations.
QString systemFolder();

} // namespace qttranslations
