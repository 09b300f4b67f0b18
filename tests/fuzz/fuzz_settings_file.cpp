// Loads arbitrary bytes as the settings file, saves them and loads the saved file in a
// second store: every setting must read the same in both, and saving again must write
// the same file.
#include "configstore.h"
#include "fuzzcheck.h"
#include "textlines.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const QString settingsName = u"vk-2"_s;

// Keys the program reads; the store does not list its keys, so the rest come from the
// key lines of the input itself.
const QStringList knownKeys{u"fmtindex"_s,
                            u"main_left"_s,
                            u"main_top"_s,
                            u"main_width"_s,
                            u"main_height"_s,
                            u"cbstemname0"_s,
                            u"cbstemname0lastindex"_s,
                            u"vk1x2"_s,
                            u"mcnformat"_s,
                            u"oprefix"_s,
                            u"oqty"_s,
                            u"zrt_absolutepath"_s};

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for the whole run; the store only ever reads and writes one file in it.
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(folder.filePath(settingsName + u".ini"_s));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(input) == input.size());
    }

    ConfigStore first(folder.path());
    FUZZ_CHECK(first.initconfig(settingsName) == ConfigStore::LoadResult::Loaded);
    first.saveconfig();
    const QByteArray saved = fileContent(first.filePath());

    ConfigStore second(folder.path());
    FUZZ_CHECK(second.initconfig(settingsName) == ConfigStore::LoadResult::Loaded);

    QStringList keys = knownKeys;
    const QStringList lines = textlines::splitLines(QString::fromUtf8(input));
    for (qsizetype line = 0; line < std::min<qsizetype>(lines.size(), ConfigStore::entryCount);
         line += 2)
        keys.append(lines.at(line));
    for (const QString &key : std::as_const(keys)) {
        const QString value = first.getstring(key);
        const bool found = first.cfound();
        FUZZ_CHECK(second.getstring(key) == value);
        FUZZ_CHECK(second.cfound() == found);
    }

    // The first pair is always reachable by its own key.
    if (!lines.isEmpty() && !lines.constFirst().isEmpty()) {
        FUZZ_CHECK(first.getstring(lines.constFirst()) ==
                   (lines.size() > 1 ? lines.at(1) : QString()));
        FUZZ_CHECK(first.cfound());
    }

    // A file the store wrote itself loads and saves back unchanged.
    second.saveconfig();
    FUZZ_CHECK(fileContent(second.filePath()) == saved);
    return 0;
}
