/*
 * Prepares a database and the layer registration once per test, then lets each test add only the
 * rows it needs. Tests first store curves and records through the helpers, then build a pane that
 * reads them. The helpers write plain SQL for the well W1, so a record and a layer meet only
 * through matching ids: DATASET for fills, MULTI_ID for groups.
 */
#pragma once
// The curve fixture with the program's other tables, a curve-fill layer and
// helpers that store fill records, multi-array groups and V-shale layers.
#include "../curves/curve_fixture.h"

#include "layers/curve_derived/install.h"
#include "logview/deferred_report.h"
#include "support/schema/program_tables.h"

namespace kvtest {

class DerivedFixture : public CurveFixture {
public:
    // The base class is built first, so tdb exists when the tables are created. The paint reports
    // live outside the fixture, so they are reset here and again in the destructor to keep one
    // test's reports out of the next.
    explicit DerivedFixture(bool vertical = true) : CurveFixture(vertical) {
        CreateProgramTables(tdb, false);
        InstallCurveDerivedLayers();
        kv::logview::ResetPaintReports();
    }
    ~DerivedFixture() { kv::logview::ResetPaintReports(); }

    // The layer row must exist before the UPDATE can find it by ID. An empty dataset is stored as
    // NULL, which leaves the layer without a fill record.
    void addFillLayer(const QString& id = QStringLiteral("FILL"),
                      const QString& dataset = QStringLiteral("1")) {
        addLayer(QStringLiteral("T"), {id, 28, 1});
        tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DATASET = ?, LINE_PATTERN = 'PtoP', "
                                    "X_GRID_TYPE = 'Linear' WHERE ID = ?"),
                     {dataset.isEmpty() ? QVariant() : QVariant(dataset), id});
    }
    struct Fill {
        QString curve1 = QStringLiteral("A"), curve2 = QStringLiteral("B");
        QString method = QStringLiteral("SOLID"), mode = QStringLiteral("BOTH");
        int fg = 1, bg = 7;
        double value = 0.0, width = 0.0;
        QString rock;
        int id = 1;
    };
    // An empty second curve or rock type goes in as NULL, not as an empty text.
    void addFill(const Fill& f) {
        tdb->execute(
            QStringLiteral(
                "INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, CURVE_2_ID, ANALYSIS_METHOD, "
                "ANALYSIS_MODE, AREA_FILL_FG_COLOR, AREA_FILL_BG_COLOR, FILL_TO_VALUE, "
                "SURROUND_CURVE_WIDTH, AREA_FILL_MAJOR_ROCK_TYPE) "
                "VALUES ('W1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {double(f.id), f.curve1, f.curve2.isEmpty() ? QVariant() : QVariant(f.curve2), f.method,
             f.mode, double(f.fg), double(f.bg), f.value, f.width,
             f.rock.isEmpty() ? QVariant() : QVariant(f.rock)});
    }

    // A multi-array group with its curves (in the order given) and a layer of type 62 showing it.
    void addGroup(const QString& group, const QStringList& curves, double left, double right,
                  QVariant from, QVariant mid, QVariant to) {
        tdb->execute(
            QStringLiteral(
                "INSERT INTO KV_MULTICURVE_ARRAY_GROUP (UWI, GROUP_ID, LEFT_SCALE, RIGHT_SCALE, "
                "UNITS, FROM_RGB, MID_RGB, TO_RGB) VALUES ('W1', ?, ?, ?, 'units', ?, ?, ?)"),
            {group, left, right, from, mid, to});
        // SEQ counts from 1 in list order, so {"C1", "C2"} gives C1 = 1 and C2 = 2.
        int seq = 1;
        for (const QString& c : curves)
            tdb->execute(
                QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID, SEQ) "
                               "VALUES ('W1', ?, ?, ?)"),
                {group, c, double(seq++)});
    }
    // The layer id is always IMG, and a default cycles argument stores NULL.
    void addImageLayer(const QString& group, const QString& gridType = QStringLiteral("Linear"),
                       QVariant cycles = QVariant()) {
        addLayer(QStringLiteral("T"), {QStringLiteral("IMG"), 62, 1});
        tdb->execute(QStringLiteral(
                         "UPDATE KV_LOG_LAYER SET MULTI_ID = ?, X_GRID_TYPE = ?, X_GRID_CYCLE = ? "
                         "WHERE ID = 'IMG'"),
                     {group, gridType, cycles});
    }
};

// The limits leave room for blending at edges, so a pixel need not be exactly 255, 0, 0.
inline bool IsRed(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

} // namespace kvtest
