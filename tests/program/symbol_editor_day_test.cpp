// A user symbol drawn: a new rock added as Add New Symbol adds it (its
// picture a copy of the category's template), then the real symbol editor
// run on it with an SVG drawing while the program serves its refresh topic.
// The open log draws the new picture without the user doing anything more.
#include "program_fixture.h"
#include "app/reloads_settled.h"

#include "app/kelvane_app.h"
#include "app/log_frame.h"
#include "logview/pane_view.h"
#include "print/pane_print.h"
#include "schema/log_sets.h"
#include "platform/local_service.h"
#include "platform/wmf.h"
#include "symbols/user_symbols.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using kvtest::ProgramTest;

namespace {

bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
bool Blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }

int Count(const QImage& img, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// A placeable metafile of one solid square: the rock template's picture.
QByteArray SolidTile(kv::ColorRef colour) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(colour)));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, colour)));
    const QPoint pts[] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(254, 50, 50) + rec.finish();
}

class SymbolEditorDay : public ProgramTest {
protected:
    // The lithology pane's picture.
    QImage LithologyPicture(CSplitFrame* frame) {
        QCoreApplication::processEvents();
        for (CPaneView* p : TrackPanesOf(*frame->GetDocument()))
            if (p->m_pTrack && p->m_pTrack->m_ID == QLatin1String("T2"))
                return p->grab().toImage();
        ADD_FAILURE() << "no lithology pane";
        return {};
    }
};

TEST_F(SymbolEditorDay, TheLogDrawsTheSymbolTheEditorMadeFromADrawing) {
    CMainFrame* main = OpenSeededLog(QStringLiteral("M"), [](CDynaDatabase& db) {
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                   "LITH_LOG_ID) VALUES ('LOG1', 'C1', 'T2', 'Lithology', 12, 1, 'Y', 'GEOLOGIST')");
        db.execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'Lithology' WHERE ID = 'T2'");
        db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                   "VALUES ('W1', 'GEOLOGIST', 1000, 1200)");
        db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                   "VALUES ('W1', 'GEOLOGIST', 1000, 1200, 'redrk', 'whole bed', 100, 1)");
    });
    ASSERT_NE(main, nullptr);
    auto* frame = dynamic_cast<CSplitFrame*>(main->activeChild());
    ASSERT_NE(frame, nullptr);
    CKelvaneApp& app = *theApp();

    // Add New Symbol: the rock's picture is the template's, blue here.
    const QString home = dir_.path() + "/home";
    QDir().mkpath(home + "/symbol");
    QFile tmplt(home + "/symbol/tmpltrock.wmf");
    ASSERT_TRUE(tmplt.open(QIODevice::WriteOnly));
    tmplt.write(SolidTile(kv::RGB(0, 0, 255)));
    tmplt.close();
    QString metafile;
    ASSERT_EQ(kv::AddUserSymbol(db_.db(), {"rock", "", "redrk", "Red Rock"}, {"rock"}, &metafile),
              kv::AddSymbolResult::Added);
    app.RefreshSymbols(); // what Refresh Symbols and OK of Metafile Options do
    ASSERT_TRUE(kvtest::ReloadsSettled());
    QImage before = LithologyPicture(frame);
    ASSERT_GT(Count(before, Blue), 500) << "the template's picture is drawn";
    EXPECT_EQ(Count(before, Red), 0);

    // The program serves its refresh topic where the editor looks for it.
    const QString runtime = dir_.path() + "/run";
    QDir().mkpath(runtime);
    ASSERT_TRUE(main->StartDdeService(runtime + "/" + QString::fromLatin1(kv::kProgramServiceName)));

    const QString svg = dir_.path() + "/red.svg";
    QFile drawing(svg);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 54.125 54.125\">"
                  "<rect x=\"0\" y=\"0\" width=\"54.125\" height=\"54.125\" fill=\"#ff0000\"/></svg>");
    drawing.close();

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(KV_BIN_DIR "/korvelan-symboleditor"), {metafile, "--from", svg, "--home", home});
    ASSERT_TRUE(editor.waitForStarted(10000));
    // The program answers the editor's request on its event loop.
    QElapsedTimer clock;
    clock.start();
    while (editor.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        editor.waitForFinished(20);
    }
    const QString said = QString::fromUtf8(editor.readAllStandardOutput() + editor.readAllStandardError());
    ASSERT_EQ(editor.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains("No running program was told")) << said.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/symbolm/redrk_rock.wmf"));
    ASSERT_TRUE(kvtest::ReloadsSettled());

    const QImage after = LithologyPicture(frame);
    EXPECT_GT(Count(after, Red), 500) << "the log draws the new picture";
    EXPECT_EQ(Count(after, Blue), 0);
}

} // namespace
