// Reads arbitrary text as a layout file, saves the table the way the program does and
// loads that again: whatever a load put in the table survives a save and a load cell
// for cell, with the "Two Protools" option.
#include "editor/layoutfiles.h"
#include "editor/stemtablemodel.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

// The file a save writes, read back as a load reads it.
QString savedText(const StemTableModel &table, bool twoProtools)
{
    const QByteArray file = LayoutFiles::layoutLines(table, twoProtools).join(u'\n').toUtf8();
    return QString::fromUtf8(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    StemTableModel first;
    const bool firstOption = LayoutFiles::readLayout(content, first);

    StemTableModel second;
    const bool secondOption = LayoutFiles::readLayout(savedText(first, firstOption), second);
    FUZZ_CHECK(secondOption == firstOption);
    FUZZ_CHECK(second.rowCount() == first.rowCount());
    for (int row = 0; row < first.rowCount(); ++row)
        FUZZ_CHECK(second.getrow(row) == first.getrow(row));
    return 0;
}
