// Writes the seed corpus of the archive fuzz target: for every table layout a
// block of two rows as the exporter writes them (the layout's index, the
// current data version, the Jet dialect, then the block); for the tables
// with reading rules, blocks as older versions hold them with the values the
// rules rewrite; and an EXP file around a block.
//   make_archive_seeds <corpus folder>
#include "schema/archive_layout.h"
#include "transfer/exp_file.h"

#include <QFile>

namespace {

// Indexes into the fuzz target's version list.
constexpr std::uint8_t kNewest = 12;
const std::pair<std::uint8_t, const char*> kOldVersions[] = {{3, "3.2"}, {18, "4.9"}, {5, "5.1.1"}, {13, "5.1.2"}, {14, "6.9"}};

void Save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A row of the layout: the columns `version` holds (all when empty).
void WriteRow(kv::ArchiveWriter& w, const kv::archive::TableLayout& l, const QString& version, int row) {
    using namespace kv::archive;
    const std::vector<bool> reads = version.isEmpty() ? std::vector<bool>(l.order.size(), true) : ReadPositions(l, version);
    if (l.special == Special::FillTypes) {
        w.writeString(QString());
        w.writeString(QString());
    }
    for (size_t p = 0; p < l.order.size(); ++p) {
        if (!reads[p])
            continue;
        const LayoutColumn& c = l.columns[size_t(l.order[p])];
        switch (c.kind) {
        case ColKind::Timestamp:
            w.writeTimestamp(row ? kv::DbTimestamp{} : kv::DbTimestamp::fromDate(2004, 6, 5));
            break;
        case ColKind::LongBinary:
            w.writeLongBinary(QByteArray(32, char(row)));
            break;
        default:
            if (!version.isEmpty()) // what the reading rules look for
                w.writeString(c.name == "OBJ_TYPE" ? (row ? "26" : "sh m cold")
                              : c.name == "MAJOR_ROCK_TYPE" ? (row ? "clyst" : "SH")
                              : c.name == "COLOR" ? (row ? "brn" : "vcol")
                              : row ? QString() : QStringLiteral("gn"));
            else
                w.writeString(row ? QStringLiteral("O'Brien \u00e9") : QStringLiteral("12.5"));
        }
    }
    if (l.special == Special::Links)
        w.writeByteArray("link");
    if (l.special == Special::Symbol || l.special == Special::WellSymbol || l.special == Special::WellSymbolStaging) {
        w.writeByteArray("wmf");
        w.writeByteArray("wmfm");
    }
}

QByteArray Block(const kv::archive::TableLayout& l, const QString& version) {
    kv::ArchiveWriter w;
    w.writeString(QStringLiteral("[TABLE]"));
    w.writeString(l.table);
    w.writeString(QStringLiteral("DELETE FROM ") + l.table + QStringLiteral(" WHERE UWI = 'W1'"));
    w.writeString(QStringLiteral("INSERT"));
    w.writeCount(2);
    for (int row = 0; row < 2; ++row)
        WriteRow(w, l, version, row);
    return w.bytes();
}

QByteArray Seed(std::uint8_t layout, std::uint8_t version, std::uint8_t options, const QByteArray& body) {
    QByteArray seed;
    seed.append(char(layout)).append(char(version)).append(char(options));
    return seed + body;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    using namespace kv::archive;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const std::vector<TableLayout>& layouts = AllLayouts();
    for (size_t i = 0; i < layouts.size(); ++i) {
        const TableLayout& l = layouts[i];
        Save(dir + QStringLiteral("/%1.exp").arg(l.table), Seed(std::uint8_t(i), kNewest, 0, Block(l, QString())));
        if (l.afterLoad == AfterLoad::None)
            continue;
        // Older versions, with an imperial target and a horizontal log (option bits 4 and 8).
        for (const auto& [index, version] : kOldVersions)
            Save(dir + QStringLiteral("/%1-%2.exp").arg(l.table, QString::fromLatin1(version)),
                 Seed(std::uint8_t(i), index, 4 | 8, Block(l, QString::fromLatin1(version))));
    }
    // An EXP file of one well around the well block.
    for (size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].special == Special::Well) {
            kv::transfer::ExpFile file{QStringLiteral("2016.0.2.0"), QStringLiteral("WELL"), QString(),
                                       {kv::transfer::ExpSection{QStringLiteral("W1"), QStringLiteral("Well"),
                                                                 {QStringLiteral("LOG1")}, Block(layouts[i], QString())}}};
            Save(dir + QStringLiteral("/file.exp"), Seed(std::uint8_t(i), kNewest, 0, kv::transfer::WriteExpFile(file)));
        }
    return 0;
}
