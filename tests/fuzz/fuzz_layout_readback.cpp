// Feeds arbitrary group-D replies to the read-back on a table of a few rows and checks
// that it never writes outside the table's rows and columns that a read fills, and
// never adds rows beyond the sixteen a reply can name.
#include "editor/stemtablemodel.h"
#include "protocol/layoutreadback.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstdint>

namespace {

constexpr int untouchedColumns[] = {StemTableModel::t_desc,   StemTableModel::t_vk1,
                                    StemTableModel::t_vk2,    StemTableModel::t_index,
                                    StemTableModel::t_format, StemTableModel::t_port};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how many rows the table has before the reply.
    const int rowsBefore = data[0] % 20;
    StemTableModel table;
    for (int row = 0; row < rowsBefore; ++row) {
        table.appendRow();
        for (const int column : untouchedColumns)
            table.setCell(row, column, QStringLiteral("keep"));
    }
    const QByteArray message(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    LayoutReadBack readBack(table);
    readBack.parsevk2(message);

    FUZZ_CHECK(table.rowCount() >= rowsBefore);
    FUZZ_CHECK(table.rowCount() <= std::max(rowsBefore, LayoutReadBack::maxRows));
    for (int row = 0; row < table.rowCount(); ++row) {
        for (const int column : untouchedColumns)
            FUZZ_CHECK(table.cell(row, column) == (row < rowsBefore ? u"keep" : u""));
    }
    // Only the name and track replies add rows, and only up to the row they name.
    if (table.rowCount() > rowsBefore) {
        FUZZ_CHECK(message.size() >= 3);
        const quint8 command = quint8(message.at(1));
        FUZZ_CHECK(command == 0x51 || command == 0x52);
        FUZZ_CHECK(table.rowCount() == quint8(message.at(2)) / 16 + 1);
    }
    return 0;
}
