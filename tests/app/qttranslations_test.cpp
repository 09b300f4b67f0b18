/*
 * Checks that qttranslations::install loads Qt's own translation for a locale from a given folder.
 * It uses a German translation file that the helpers assemble byte by byte, from tagged,
 * length-prefixed sections, in a temporary folder. LanguageChanges counts the LanguageChange
 * events the application receives, and cancel() looks up the single translated string. Each case
 * checks the returned flag, the event count and the lookup. It then checks that the lookup falls
 * back to the source text once the translator is destroyed.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the application's language changes, which installing a translator announces.
class LanguageChanges final : public QObject
{
public:
    // Needs a QCoreApplication to exist already, since the filter is installed on it and removed
    // again on destruction.
    LanguageChanges() { QCoreApplication::instance()->installEventFilter(this); }
    ~LanguageChanges() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        // Returning false lets the event still reach the application.
        return false;
    }
    int count = 0;
};

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    // The most significant byte goes first: 0x01020304 becomes the bytes 01 02 03 04.
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

QByteArray section(char tag, const QByteArray &data)
{
    // A tag byte, then the data's length as four big-endian bytes, then the data; section(6,
    // "Cancel") is 1 + 4 + 6 = 11 bytes.
    return tag + bigEndian(quint32(data.size())) + data;
}

// The hash by which a translation file finds a source text.
quint32 sourceHash(const QByteArray &text)
{
    quint32 hash = 0;
    for (const char character : text) {
        // For the text "A" this gives (0 << 4) + 65 = 65 with no high bits set, so the hash is 65.
        hash = (hash << 4) + quint8(character);
        const quint32 high = hash & 0xf0000000;
        if (high != 0)
            hash ^= high >> 24;
        hash &= ~high;
    }
    // A zero result, as an empty text gives, becomes 1, so the hash is never zero.
    return hash == 0 ? 1 : hash;
}

// A translation file as lrelease writes one, with Qt's "Cancel" in German.
void writeGermanTranslation(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString translation = u"Abbrechen"_s;
    QByteArray translated;
    for (const QChar character : translation)
        translated += char(character.unicode() >> 8) + QByteArray(1, char(character.unicode()));
    const QByteArray message = section(3, translated) + section(6, "Cancel") +
                               section(7, "QPlatformTheme") + QByteArray(1, 1);
    file.write(QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd") + section(char(0xa7), "de") +
               section(0x42, bigEndian(sourceHash("Cancel")) + bigEndian(0)) +
               section(0x69, message));
}

QString cancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslations, AreInstalledOnlyWhereTheFolderHoldsTheLocalesLanguage)
{
    QTemporaryDir withGerman;
    // The file name names only the language, which the Austria case relies on to still find it.
    writeGermanTranslation(QDir(withGerman.path()).filePath(u"qtbase_de.qm"_s));
    QTemporaryDir empty;
    const struct
    {
        const char *what;
        QLocale locale;
        QString folder;
        bool installed;
    } cases[] = {
        {"German in Germany", QLocale(QLocale::German, QLocale::Germany), withGerman.path(), true},
        {"German in Austria", QLocale(QLocale::German, QLocale::Austria), withGerman.path(), true},
        {"French", QLocale(QLocale::French, QLocale::France), withGerman.path(), false},
        {"a folder without translations", QLocale(QLocale::German, QLocale::Germany), empty.path(),
         false},
        {"a folder that is not there", QLocale(QLocale::German, QLocale::Germany),
         QDir(empty.path()).filePath(u"gone"_s), false},
        {"no folder at all", QLocale(QLocale::German, QLocale::Germany), QString(), false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Made afresh for each case, so every count starts at 0.
        LanguageChanges changes;
        {
            QTranslator translator;
            EXPECT_EQ(qttranslations::install(translator, testCase.locale, testCase.folder),
                      testCase.installed);
            // Exactly one language change is expected when install succeeds, and none when it
            // declines.
            EXPECT_EQ(changes.count, testCase.installed ? 1 : 0);
            EXPECT_EQ(cancel(), testCase.installed ? u"Abbrechen"_s : u"Cancel"_s);
        }
        // The translator leaves the application as it goes.
        EXPECT_EQ(cancel(), u"Cancel"_s);
    }
}

} // namespace
