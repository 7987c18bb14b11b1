#pragma once
// Symbols and beds of the layer benchmarks: a symbol is a filled rectangle
// metafile written into the scratch folder and put into the dictionary under
// its key; a bed is one lithology interval with one whole-bed rock.
#include "annotations/db_dictionary.h"
#include "common/dyna_database.h"
#include "platform/wmf.h"
#include "symbols/symbol.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace kvbench {

// A rectangle from (-1, -1) to (10, bottom) in colour c, on an 8 x 8 frame.
inline QByteArray SquareMetafile(kv::ColorRef c, int bottom = 10) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(c)));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, c)));
    const QPoint pts[4] = {{-1, -1}, {10, -1}, {10, bottom}, {-1, bottom}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(96, 8, 8) + rec.finish();
}

// Writes the metafile as <key>.wmf (blanks as '_') and enters the symbol.
inline void AddSymbol(CDBDictionary& dict, const QTemporaryDir& dir, const QString& key, const QByteArray& wmf) {
    const QString f = dir.filePath(QString(key).replace(' ', '_') + QStringLiteral(".wmf"));
    QFile out(f);
    out.open(QIODevice::WriteOnly);
    out.write(wmf);
    out.close();
    auto s = std::make_unique<kv::CSymbol>();
    s->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false, false, kv::kWhite, {}, {}, {});
    dict.m_symbols[key] = std::move(s);
}

// One bed of well W1, log GEOLOGIST: its interval and its whole-bed rock.
inline void InsertWholeBed(CDynaDatabase& db, double top, double base, const QString& rock = QStringLiteral("ss"),
                           const QString& baseContact = QString()) {
    db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 'GEOLOGIST', ?, ?)",
               {top, base});
    db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
               "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO, BASE_BEDDING_CONTACT) VALUES ('W1', 'GEOLOGIST', ?, ?, ?, "
               "'whole bed', 100, 1, ?)",
               {top, base, rock, baseContact.isEmpty() ? QVariant() : QVariant(baseContact)});
}

} // namespace kvbench
