// Loads arbitrary bytes as the settings file, saves them and loads the saved file in a
// second store: every setting must read the same in both, and saving again must write
// the same file. The file's content stays in memory: the stores read and write exactly
// what their files would hold, many thousand times faster than a disk.
#include "settings/configstore.h"
#include "tests/fuzz/fuzzcheck.h"
#include "text/textlines.h"

#include <QStringList>

#include <cstdint>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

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
constexpr qsizetype keysLookedUp = 8;

// The lines of `text` found one character at a time, the plain way the fast scan must
// agree with.
QStringList referenceLines(const QString &text, qsizetype maxLines)
{
    QStringList lines;
    QString line;
    for (qsizetype at = 0; at < text.size() && lines.size() < maxLines; ++at) {
        const QChar character = text.at(at);
        if (character != u'\r' && character != u'\n') {
            line += character;
            if (at + 1 == text.size())
                lines.append(line);
            continue;
        }
        lines.append(std::exchange(line, QString()));
        if (character == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            ++at;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    ConfigStore first{QString()};
    first.loadContent(input);
    const QByteArray saved = first.content();
    ConfigStore second{QString()};
    second.loadContent(saved);

    // Equal tables answer every key alike: the content check at the end covers all keys,
    // a few lookups by key exercise the search.
    QStringList keys = knownKeys;
    const QString text = QString::fromUtf8(input);
    const QStringList lines = textlines::splitLines(text, ConfigStore::entryCount);
    FUZZ_CHECK(lines == referenceLines(text, ConfigStore::entryCount));
    for (qsizetype line = 0; line < std::min<qsizetype>(lines.size(), 2 * keysLookedUp); line += 2)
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
    FUZZ_CHECK(second.content() == saved);
    return 0;
}
