// Writes the seed corpus of the archive fuzz target: for every table layout a
// block of two rows as the exporter writes them (the layout's index, the
// current data version, the Jet dialect, then the block).
//   make_archive_seeds <corpus folder>
#include "schema/archive_layout.h"

#include <QFile>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    using namespace kv::archive;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::vector<TableLayout>& layouts = AllLayouts();
    for (size_t i = 0; i < layouts.size(); ++i) {
        const TableLayout& l = layouts[i];
        kv::ArchiveWriter w;
        w.writeU8(std::uint8_t(i));
        w.writeU8(12); // the newest version of the target's list
        w.writeU8(0);
        w.writeString(QStringLiteral("[TABLE]"));
        w.writeString(l.table);
        w.writeString(QStringLiteral("DELETE FROM ") + l.table + QStringLiteral(" WHERE UWI = 'W1'"));
        w.writeString(QStringLiteral("INSERT"));
        w.writeCount(2);
        for (int row = 0; row < 2; ++row) {
            if (l.special == Special::FillTypes) {
                w.writeString(QString());
                w.writeString(QString());
            }
            for (int c : l.order) {
                switch (l.columns[size_t(c)].kind) {
                case ColKind::Timestamp:
                    w.writeTimestamp(row ? kv::DbTimestamp{} : kv::DbTimestamp::fromDate(2004, 6, 5));
                    break;
                case ColKind::LongBinary:
                    w.writeLongBinary(QByteArray(32, char(row)));
                    break;
                default:
                    w.writeString(row ? QStringLiteral("O'Brien \u00e9") : QStringLiteral("12.5"));
                }
            }
            if (l.special == Special::Links)
                w.writeByteArray("link");
            if (l.special == Special::Symbol || l.special == Special::WellSymbol ||
                l.special == Special::WellSymbolStaging) {
                w.writeByteArray("wmf");
                w.writeByteArray("wmfm");
            }
        }
        QFile f(dir + QStringLiteral("/%1.exp").arg(l.table));
        if (f.open(QIODevice::WriteOnly))
            f.write(w.bytes());
    }
    return 0;
}
