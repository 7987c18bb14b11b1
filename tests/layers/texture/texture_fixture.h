#pragma once
// A seeded well for the texture layers: the lithology fixture with the
// texture tables' rows the tests choose, the layer's scale set, and a stand-in
// builder the document can hold as its tool dialog.
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lith_fixture.h"
#include "layers/texture/install.h"
#include "layers/texture/grain_size_view.h"
#include "layers/texture/texture_common.h"

#include <QWidget>

namespace kvtest {

class StandInBuilder : public QWidget, public kv::texture::ITextureBuilder {
public:
    explicit StandInBuilder(bool matrix) : matrix_(matrix) {}
    bool IsMatrixMode() const override { return matrix_; }

private:
    bool matrix_;
};

class TextureFixture : public LithFixture {
public:
    explicit TextureFixture(double type, const QString& gridType = QStringLiteral("Linear"),
                            double left = 0, double right = 2)
        : LithFixture(type) {
        kv::texture::InstallTextureLayers();
        kv::texture::ResetCarbRepairs();
        exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITH_LOG_ID = 'GEOLOGIST', X_GRID_TYPE = ?, "
                            "X_GRID_LEFT_SCALE = ?, X_GRID_RIGHT_SCALE = ?"),
             {gridType, left, right});
        auto* row = new CColorTypeData;
        row->m_strId.SetText(QStringLiteral("5"));
        row->m_strName = QStringLiteral("olive");
        row->m_strRed.SetText(QStringLiteral("100"));
        row->m_strGreen.SetText(QStringLiteral("120"));
        row->m_strBlue.SetText(QStringLiteral("40"));
        dict.m_colors.InsertAt(0, row);
    }
    ~TextureFixture() { kv::texture::ResetCarbRepairs(); }

    // A grain-size (or, with `carb`, carbonate-texture) row of the whole-bed
    // component of the bed top..base of rock "ss".
    void texture(double top, double base, double subTop, double subBase, const QString& from,
                 const QString& to, const QString& seq = {}, bool matrix = false, bool carb = false) {
        const QString table = carb ? QStringLiteral("KV_LITH_CARB_TEXTURE") : QStringLiteral("KV_LITH_GRAIN_SIZE");
        const QString mode = carb ? QStringLiteral("MATRIX") : QStringLiteral("PREFIX_CMT");
        exec(QStringLiteral("INSERT INTO %1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                            "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, SCALE_SOURCE, "
                            "TYPE_IND, COARSENING_SEQ, %2) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', "
                            "?, ?, ?, ?, 'wentworth', 'G', ?, ?)")
                 .arg(table, mode),
             {top, base, subTop, subBase, from, to.isEmpty() ? QVariant() : QVariant(to),
              seq.isEmpty() ? QVariant() : QVariant(seq), matrix ? QStringLiteral("y") : QStringLiteral("n")});
    }
    void openBuilder(int kind, bool matrix) {
        log.doc->SetModelessDialog(new StandInBuilder(matrix), kind, nullptr);
    }
    // Stored rows as "top-base:col:col...": the first two columns with two
    // decimals, numbers without trailing zeros, NULL as "-".
    std::vector<QString> rowTexts(const QString& sql) {
        auto fixed = [](const QString& t) {
            return t.isNull() ? QStringLiteral("-") : QString::number(t.toDouble(), 'f', 2);
        };
        std::vector<QString> out;
        for (const QStringList& r : log.tdb->selectTexts(sql)) {
            QString line = fixed(r[0]) + "-" + fixed(r[1]);
            for (int i = 2; i < r.size(); ++i) {
                bool number = false;
                const double v = r[i].toDouble(&number);
                line += ":" + (r[i].isNull() ? QStringLiteral("-") : number ? QString::number(v) : r[i]);
            }
            out.push_back(line);
        }
        return out;
    }
    static QRgb rgb(kv::ColorRef c) { return qRgb(kv::GetRValue(c), kv::GetGValue(c), kv::GetBValue(c)); }
};

} // namespace kvtest
