// Time from File > Open of a log to its first complete paint, offscreen, with
// the whole program installed: the project and well are read, the frame and
// its panes are built and every pane paints once. The log (3,000 m at 1:240)
// has one layer of every family, on a database set up as korvelan-setup sets
// one up (seed rows and the symbol library), with beds, a curve, annotations
// and formation tops through the window.
#include "bench_app.h"
#include "common/message_box.h"
#include "common/xy_binary.h"
#include "platform/dialog.h"
#include "platform/docview.h"

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// One layer of each family: its track, object type and settings.
struct LayerOfFamily {
    const char* track;
    int type;
    const char* settings;
};
constexpr LayerOfFamily kLayers[] = {
    {"Curves", 1, "KV_DIGITAL_CURVE_ID = 'GR', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 150, "
                  "LINE_WIDTH = 1, LINE_STYLE = 'Solid', LINE_COLOR = 8, LINE_PATTERN = 'PtoP'"},
    {"Curves", 28, "KV_DIGITAL_CURVE_ID = 'GR'"},           // curve fill
    {"Depth", 4, nullptr},                                   // the depth track
    {"Lithology", 12, nullptr},                              // lithology
    {"Texture", 13, nullptr},                                // grain size
    {"Texture", 47, "LITHO_FACIES_ID = 'Bench fills'"},      // generic category (fills)
    {"Symbols", 29, nullptr},                                // sedimentary structures
    {"Symbols", 17, nullptr},                                // oil shows
    {"Well", 23, nullptr},                                   // formations
    {"Well", 65, nullptr},                                   // casing (drilling)
    {"Core", 60, nullptr},                                   // core plugs
    {"Core", 70, nullptr},                                   // core analysis
    {"Core", 30, nullptr},                                   // graphics
    {"Description", 3, "ANNOTATION_GROUP_ID = 'Notes1'"},    // annotations
};
constexpr const char* kTracks[] = {"Curves", "Depth", "Lithology", "Texture", "Symbols", "Well", "Core", "Description"};

struct Fixture : kvbench::AppFixture {
    bool Start() {
        return AppFixture::Start(QStringLiteral("KVFIRSTPAINT"), [this](CDynaDatabase&) { Seed(); });
    }

    void Seed() {
        CDynaDatabase& d = *db;
        d.execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('W1', 'Bench', 'M')");
        d.execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('BENCH', 'W1', 'vert')");
        d.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        d.execute("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, TOP_DEPTH, "
                  "BASE_DEPTH, HEADER_DISPLAY, HEADER_LENGTH, ACTIVE_TRACK_ID, FG_COLOR, BG_COLOR, Y_GRID_TYPE, "
                  "Y_GRID_INC, Y_GRID_MINOR, Y_GRID_MAJOR) VALUES ('BENCH', 'C1', 1, 240, 1, 1500, 0, 3000, 'Y', 1.5, "
                  "'Curves', 8, 7, 'Linear', 1, 5, 10)");
        int seq = 1;
        for (const char* t : kTracks)
            d.execute("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
                      "('BENCH', 'C1', ?, ?, 1.5, 'Y')",
                      {QString::fromLatin1(t), seq++});
        seq = 1;
        for (const LayerOfFamily& l : kLayers) {
            const QString id = QStringLiteral("L%1").arg(seq);
            d.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) VALUES "
                      "('BENCH', 'C1', ?, ?, ?, ?, 'Y')",
                      {QString::fromLatin1(l.track), id, l.type, seq});
            if (l.settings)
                d.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET %1 WHERE ID = ?").arg(QLatin1String(l.settings)), {id});
            ++seq;
        }
        // Beds of 3 m through the whole log, of three rocks in turn.
        const char* rocks[] = {"ss", "sh", "ls"};
        for (int i = 0; i < 1000; ++i) {
            const double top = i * 3.0, base = top + 3.0;
            d.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', "
                      "'GEOLOGIST', ?, ?)",
                      {top, base});
            d.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                      "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, ?, ?, "
                      "'whole bed', 100, 1)",
                      {top, base, QString::fromLatin1(rocks[i % 3])});
        }
        // A gamma ray every 0.1 m.
        CXYBinary gr;
        for (int i = 0; i <= 30000; ++i)
            gr.Append(i * 0.1, 60 + 50 * ((i / 7) % 3 - 1));
        d.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES ('W1', 'GR', "
                  "'gapi', 'm', -999.25, ?)",
                  {gr.GetBytes()});
        d.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                  "RIGHT_SCALE) VALUES ('W1', 'GR', 0, 0, 0, 150)");
        // Formation tops every 50 m and a description every 2 m.
        for (int i = 0; i < 60; ++i)
            d.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT) VALUES ('W1', ?, ?, ?, "
                      "'l')",
                      {i + 1, QStringLiteral("Formation %1").arg(i), i * 50.0 + 5});
        for (int i = 0; i < 1500; ++i)
            d.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                      "TEXT_BOTTOM, TEXT_DISPLAY, TEXT_COLOR, HEADING_COLOR, HEADING_IND, FONT_SIZE, BOX_DISPLAY, "
                      "BOX_ALIGNMENT) VALUES ('W1', 'Notes1', ?, ?, 0.1, ?, 1.3, 0.25, 'Y', 3, 1, ':', 8, 'Y', '1')",
                      {i + 1, QStringLiteral("{\\rtf1\\ansi Sandstone %1: light grey, fine grained}").arg(i), i * 2.0});
    }
};

Fixture* TheFixture() {
    // One database and application for every run and repetition.
    static Fixture* f = [] {
        auto* made = new Fixture;
        if (!made->Start()) {
            delete made;
            return static_cast<Fixture*>(nullptr);
        }
        return made;
    }();
    return f;
}

void BM_FirstPaint(benchmark::State& state) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("the application did not start");
        return;
    }
    kvbench::TimeLogOpen(state, *f->app);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunAppBenchmarks(argc, argv);
}
