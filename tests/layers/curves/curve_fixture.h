/*
 * Backs the curve tests with a real table set, so views, dialogs and store functions run against
 * rows rather than mocks. The constructor installs the curve layers, creates the tables, fills the
 * colour dictionary and puts track T in place; a test then adds a layer, samples and scale rows,
 * and calls makePane last, because the pane reads what is stored by then. Layer, curve and scale
 * are tied together by the curve id alone, under well W1. The colour dictionary is a process-wide
 * override, held for the fixture's lifetime.
 */
#pragma once
// A log with one curve track: the curve, scale, display and project tables on
// the test database, a layer row of object type 1 and helpers that store
// samples and scale rows and build the pane.
#include "annotations/db_dictionary.h"
#include "common/xy_binary.h"
#include "data/curve_buffers.h"
#include "layers/curves/curve_view.h"
#include "layers/curves/install.h"
#include "logview/doc_access.h"
#include "logview/log_fixture.h"
#include "schema/digital_curve_sets.h"
#include "schema/log_sets.h"
#include "schema/survey_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"

#include <iterator>

namespace kvtest {

class CurveFixture : public LogFixture {
public:
    explicit CurveFixture(bool vertical = true) : LogFixture(vertical) {
        InstallCurveLayers();
        // The recordsets serve here as table descriptions: createTable takes each one's
        // definition, and their own connection stays null. The tables have to exist before a test
        // stores its first curve or scale row.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&curveTable, &scaleTable, &displayTable,
                                                                          &projectTable, &digitTable, &wellTable, &surveyGroupTable})
            tdb.createTable(*rs);
        // A small colour table (white first: the background of an unset colour);
        // "dark red" keeps its seeded number 17.
        const struct {
            int id;
            const char* name;
            int r, g, b;
        } colors[] = {{7, "white", 255, 255, 255}, {8, "black", 0, 0, 0}, {1, "red", 255, 0, 0}, {3, "blue", 0, 0, 255}, {17, "dark red", 128, 0, 0}};
        // Rows go in before row 0, so the table is built from its end.
        for (auto it = std::rbegin(colors); it != std::rend(colors); ++it) {
            const auto& c = *it;
            auto* row = new CColorTypeData;
            row->m_strId.SetText(QString::number(c.id));
            row->m_strName = QString::fromLatin1(c.name);
            row->m_strRed.SetText(QString::number(c.r));
            row->m_strGreen.SetText(QString::number(c.g));
            row->m_strBlue.SetText(QString::number(c.b));
            dictionary.m_colors.InsertAt(0, row);
        }
        // The override points into this object, so the earlier dictionary is kept and put back in
        // the destructor. The destructor body runs before the members are destroyed, so the
        // override is gone before the dictionary is.
        previousDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);
        addTrack(QStringLiteral("T"), QStringLiteral("GR"), QStringLiteral("N"), QStringLiteral("N"));
    }
    ~CurveFixture() { kv::logview::docx::SetDictionaryOverride(previousDictionary); }

    // A curve layer GR on track T showing curve `curve`.
    void addCurveLayer(const QString& id = QStringLiteral("GR"), const QString& curve = QStringLiteral("GR"),
                       const QString& pattern = QStringLiteral("PtoP"), const QString& gridType = QStringLiteral("Linear")) {
        addLayer(QStringLiteral("T"), {id, 1, 1});
        // An empty curve id is stored as NULL, which gives a layer with no curve bound. The WHERE
        // clause names the id only, so a second layer of the same id would be changed too.
        tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET KV_DIGITAL_CURVE_ID = ?, LINE_PATTERN = ?, X_GRID_TYPE = ?, "
                                    "LINE_WIDTH = 1, LINE_COLOR = 8, LINE_STYLE = 'Solid', X_SCALE_DISPLAY = 'Y' WHERE ID = ?"),
                     {curve.isEmpty() ? QVariant() : QVariant(curve), pattern, gridType, id});
    }
    void setLayer(const QString& column, const QVariant& value, const QString& id = QStringLiteral("GR")) {
        // A column name cannot be a bound parameter, so it is put into the SQL text; pass a
        // literal column name. The value and the id are bound.
        tdb->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET %1 = ? WHERE ID = ?").arg(column), {value, id});
    }
    void addCurve(const QString& name, const CXYBinary& samples, double nullValue = -999.25) {
        tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) "
                                    "VALUES ('W1', ?, 'gapi', 'm', ?, ?)"),
                     {name, nullValue, samples.GetBytes()});
    }
    void addScale(const QString& curve, double top, double left, double right, const QString& backup = QString()) {
        // The bottom depth is stored as 0 for each row, so rows are told apart by their top depth.
        // An empty backup type goes in as NULL, not as an empty text.
        tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                                    "LEFT_SCALE, RIGHT_SCALE, BACKUP_SCALE_TYPE) VALUES ('W1', ?, ?, 0, ?, ?, ?)"),
                     {curve, top, left, right, backup.isEmpty() ? QVariant() : QVariant(backup)});
    }
    CCurveView* curveView(CPaneView& pane, int i = 0) {
        // An index past the last layer throws; a layer of another class gives null.
        return dynamic_cast<CCurveView*>(pane.m_layers.at(size_t(i)).get());
    }
    // Dark pixels (grey below 200) in the box x0..x1, y0..y1 of an image.
    static int darkIn(const QImage& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        // The box is cut to the image, and x1 and y1 are exclusive: 0..10 counts columns 0 to 9. A
        // box wholly outside gives 0.
        for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
                n += qGray(img.pixel(x, y)) < 200 ? 1 : 0;
        return n;
    }
    static CXYBinary samples(std::initializer_list<std::pair<double, double>> pts) {
        CXYBinary xy;
        // Each pair is a depth and its value, appended in the order given without sorting.
        for (auto [x, y] : pts)
            xy.Append(x, y);
        return xy;
    }

    CDigitalCurveSet curveTable{nullptr};
    CDigitalCurveScaleSet scaleTable{nullptr};
    CDigitalCurveDigitSet digitTable{nullptr};
    CLayerDisplaySet displayTable{nullptr};
    CProjectSet projectTable{nullptr};
    CWellSet wellTable{nullptr};
    CMasterDirSurveyGroupSet surveyGroupTable{nullptr};
    CDBDictionary dictionary;
    CDBDictionary* previousDictionary = nullptr;
    ScopedUi ui;
};

} // namespace kvtest
