/*
 * Sets up what a pane needs to run without the application's frame. The constructor points the
 * settings at a temporary folder, creates the tables and fills in a document; a test then adds
 * tracks and layers, and makePane opens the row sets and builds the views from them. Rows
 * therefore have to be added before makePane is called. The document, its host and the row sets
 * belong to the fixture, so it should outlive its panes.
 */
#pragma once
// A small log for the pane tests: a document on the test database with its
// project and configuration rows filled in memory, and the track and layer
// tables seeded with rows the tests choose.
#include "app/kelvane_doc.h"
#include "logview/pane_view.h"
#include "schema/access_sets.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "platform/profile.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <QImage>
#include <QVariant>

#include <memory>

namespace kvtest {

// Stands in for the application around the document: it supplies the database and the user, and
// notes the calls made to it so that tests can check them.
class TestDocHost : public CKelvaneDocHost {
public:
    explicit TestDocHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }
    QString UserId() override { return user; }
    // The fixture copies this into the document when it is built, so a later change here does not
    // reach the document's own user ID.
    QString user = QStringLiteral("GEOLOGIST");
    void EndAnnotationEdit(CLayerView* view) override { endedEdits.push_back(view); }
    void WaitCursor(bool on) override { waitCursors.push_back(on); }
    // Holds addresses only, for comparing; a view may be gone by the time a test looks.
    std::vector<CLayerView*> endedEdits;
    std::vector<bool> waitCursors; // each wait cursor shown (true) and ended (false)

private:
    // Borrowed from the fixture's test database, which is declared before the host and so outlives
    // it.
    CDynaDatabase* db_;
};

struct LayerRow {
    LayerRow(QString id_, double type_ = 4, int seq_ = 1, QString display_ = QStringLiteral("Y"),
             QString uwi_ = QString())
        : id(std::move(id_)), type(type_), seq(seq_), display(std::move(display_)), uwi(std::move(uwi_)) {}
    QString id;
    // A double, so that a test can store a type with a fraction, such as 4.9.
    double type;
    int seq;
    QString display;
    // Empty is stored as NULL, and the layer then belongs to the log's primary well.
    QString uwi;
};

class LogFixture {
public:
    explicit LogFixture(bool vertical = true) : host(&tdb.db()) {
        // The path is shared by the whole process, so it is set before the document exists;
        // whatever a test saves goes to the temporary folder.
        kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
        // The four sets have no database and are never opened; they only tell createTable which
        // tables to make.
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{
                 &trackTable, &layerTable, &aclTable, &fontTable})
            tdb.createTable(*rs);
        doc = std::make_unique<CKelvaneDoc>(host);
        doc->m_pDatabase = &tdb.db();
        doc->m_userId = host.user;
        // The sets are created only where the document has none yet, so existing ones are kept.
        if (!doc->m_pProjectSet)
            doc->m_pProjectSet = new CProjectSet(&tdb.db());
        if (!doc->m_pConfigSet)
            doc->m_pConfigSet = new CLogConfigSet(&tdb.db());
        doc->m_pProjectSet->m_ID = QStringLiteral("LOG A");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_pProjectSet->m_MEASURE_UNITS = QStringLiteral("M");
        CLogConfigSet& c = *doc->m_pConfigSet;
        c.m_PRJ_ID = QStringLiteral("LOG A");
        c.m_ID = QStringLiteral("C1");
        c.m_HEADER_DISPLAY = QStringLiteral("Y");
        c.m_HEADER_LENGTH.SetText(QStringLiteral("1"));
        c.m_GRID_INC_L_WIDTH.SetText(QStringLiteral("1"));
        c.m_GRID_MINOR_L_WIDTH.SetText(QStringLiteral("1"));
        c.m_GRID_MAJOR_L_WIDTH.SetText(QStringLiteral("1"));
        doc->m_isVertical = vertical;
        doc->m_hasAccess = true;
        doc->m_units = QStringLiteral("M");
        // 100 units of depth at 10 pixels each make 1000 pixels, more than the 600 of a default
        // pane.
        doc->m_topDepth = 1000;
        doc->m_bottomDepth = 1100;
        doc->m_pixelsPerUnit = 10;
        doc->m_headerHeight = 96;
        doc->m_accuracyStep = 1;
        doc->m_logScale = 500;
        // Tests that need another depth mode set it themselves, as the editing test does with 3.
        doc->m_depthMode = 2;
    }

    // Runs before the members are destroyed, so the path is cleared while the temporary folder
    // still exists.
    ~LogFixture() { kv::setProfilePath(QString()); }

    void addTrack(const QString& id, const QString& activeLayer, const QString& left = QStringLiteral("Y"),
                  const QString& right = QStringLiteral("Y")) {
        tdb->execute(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, "
                                    "DISPLAY, ACTIVE_LAYER_ID, LEFT_BORDER, RIGHT_BORDER, SHOW_HEADER_BORDER) "
                                    "VALUES ('LOG A', 'C1', ?, 1, 1, 'Y', ?, ?, ?, 'N')"),
                     {id, activeLayer, left, right});
    }
    // Type and sequence are bound as doubles, and an empty well becomes a real NULL, not an empty
    // string.
    void addLayer(const QString& track, const LayerRow& r) {
        tdb->execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, "
                                    "SEQ_NO, DISPLAY, UWI) VALUES ('LOG A', 'C1', ?, ?, ?, ?, ?, ?)"),
                     {track, r.id, double(r.type), double(r.seq), r.display,
                      r.uwi.isEmpty() ? QVariant() : QVariant(r.uwi)});
    }
    // Opens the track row and the configuration's layer rows, ordered as the frame does.
    void openRows(const QString& track) {
        trackSet = std::make_unique<CLogTrackSet>(&tdb.db());
        trackSet->m_filter = QStringLiteral("ID = '%1'").arg(track);
        trackSet->Open();
        layerSet = std::make_unique<CLogLayerSet>(&tdb.db());
        // Takes the layers of all tracks in the configuration, so it is left to CreateLayerViews
        // to pick those of its track. The sort puts each track's layers in sequence order.
        layerSet->m_filter = QStringLiteral("PRJ_ID = 'LOG A' AND LOG_CONFIG_ID = 'C1'");
        layerSet->m_sort = QStringLiteral("TRACK_ID, SEQ_NO");
        layerSet->Open();
    }
    // A pane of the given size built from the seeded track.
    std::unique_ptr<CPaneView> makePane(const QString& track, int w = 100, int h = 600) {
        // Each call replaces the row sets of the call before.
        openRows(track);
        auto pane = std::make_unique<CPaneView>();
        // The size and the document are set first, so both are in place when the views are built.
        pane->resize(w, h);
        pane->SetLogDocument(doc.get());
        pane->CreateLayerViews(*trackSet, *layerSet, 0, 0.0, 0);
        return pane;
    }
    QImage render(CPaneView& pane) {
        QImage img(pane.width(), pane.height(), QImage::Format_RGB32);
        // A new image holds undefined pixels; the white ground makes whatever the pane leaves
        // unpainted predictable.
        img.fill(Qt::white);
        pane.RenderTo(img);
        return img;
    }

    // Members are destroyed from the last to the first, so the row sets and the document go before
    // the host and the database they use. Keep this order when adding members.
    QTemporaryDir settingsDir;
    TestDatabase tdb;
    TestDocHost host;
    CLogTrackSet trackTable{nullptr};
    CLogLayerSet layerTable{nullptr};
    CAccessCtlListSet aclTable{nullptr};
    CRichFontSet fontTable{nullptr};
    std::unique_ptr<CKelvaneDoc> doc;
    std::unique_ptr<CLogTrackSet> trackSet;
    std::unique_ptr<CLogLayerSet> layerSet;
};

} // namespace kvtest
