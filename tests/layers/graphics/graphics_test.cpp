// The graphics layer on a log drawn offscreen: pictures placed at their depths
// and scales, inserted from files, and edited, deleted and saved by their own
// group's row only.
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "data/annotation_buffers.h"
#include "layers/graphics/graphics_dlgs.h"
#include "layers/graphics/graphics_view.h"
#include "layers/graphics/install.h"
#include "logview/install.h"
#include "logview/pane_view.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "support/layer_log.h"
#include "platform/metafile_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kvtest::RecordingUi;

// A PNG of one colour, w x h pixels at 96 dots per inch.
QByteArray Png(int w, int h, QColor color) {
    // Format_RGB32 has no alpha, so a decoded pixel compares equal to a plain qRgb value, which is
    // what count() relies on.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // 3780 dots per metre times 0.0254 is 96.01 dots per inch, the density of the log's own
    // pixels. A 100 x 200 picture is therefore about as many log pixels at scale 1.00, with no
    // extra resolution factor in the expected numbers.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Window 800 .. 900 m at 20 pixels a metre below a one-inch header: depth d on
// pixel row 96 + 20 (d - 800).
class GraphicsLog : public kvtest::LayerLog {
protected:
    // The window needs 96 + 100 x 20 = 2096 rows, which fits the default pane height of 2200 in
    // makePane. A track width of 2 matches its default width of 192 pixels at 96 to the inch.
    // Change these together, because the tests work with fixed pixel columns and depths.
    GraphicsLog() {
        top = 800;
        base = 900;
        pixelsPerUnit = 20;
        trackWidth = 2;
    }
    // The makers are registered once per process and not once per fixture: the static local runs
    // its initialiser on the first call only, while gtest builds a new fixture object for each
    // test.
    void InstallMakers() override {
        static const bool installed = [] {
            kv::logview::InstallLogViewPanes();
            InstallGraphicsLayers();
            return true;
        }();
        (void)installed;
    }
    // The base SetUp goes first, and the home directory entry is written after it. Home/Graphics
    // is created because the insert test writes its picture files there and QFile does not create
    // missing folders.
    void SetUp() override {
        LayerLog::SetUp();
        QDir(dir.path()).mkpath(QStringLiteral("home/Graphics"));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  dir.filePath(QStringLiteral("home/")));
    }

    // Rows go in at scale 100, at the left edge of the track (GRAPHICS_POSX 0) and with the bottom
    // locked. The parameters top and base hide the fixture members of the same name, so passing
    // depths here leaves the log window alone. Call it before makePane, which loads the buffer.
    void addPicture(const QString& group, double top, double base, const QByteArray& bytes, int lock = 1,
                    const QString& remark = {}) {
        exec(QStringLiteral("INSERT INTO KV_GRAPHICS (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SCALE, ALIGNMENT, LOCK_ASPECT, "
                            "LOCK_BOTTOM, REMARK, GRAPHICS_POSX, GRAPHIC) VALUES ('W1', ?, ?, ?, 100, 0, ?, 1, ?, 0, ?)"),
             {group, top, base, lock, remark, bytes});
    }
    // Adds the layer row that ties track T1 to the picture group, then has the base build the pane
    // and looks up the view. The ids are fixed, so a test can make one pane only. The result is
    // null when no graphics view was built, hence the ASSERT_NE after each call.
    CGraphicView* makePane(const QString& group, int w = 192, int h = 2200) {
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                            "GRAPHICS_ID) VALUES ('LOG A', 'C1', 'T1', 'L1', 30, 1, 'Y', ?)"),
             {group});
        LayerLog::makePane(w, h);
        // The explicit load covers 0 to 10000, far wider than the drawn 800 to 900, so a picture
        // that is missing from the image was not left out because of the buffer's range.
        auto* v = layer<CGraphicView>();
        if (v && v->m_pBuffer)
            v->m_pBuffer->LoadWindow(0, 10000, true, true);
        return v;
    }
    // Counts exact matches in the half-open box x0 <= x < x1, y0 <= y < y1. A blended or smoothed
    // edge pixel does not match, so the callers allow a margin. The default x1 of 190 stops two
    // pixels short of the 192-pixel pane.
    static int count(const QImage& img, QRgb c, int y0, int y1, int x0 = 0, int x1 = 190) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.pixel(x, y) == c ? 1 : 0;
        return n;
    }

    // Another name for the base's temporary directory, so the picture files and the settings lie
    // in one place and go away together.
    QTemporaryDir& dir = settingsDir;
};

// Lengths are passed explicitly where the data holds zero bytes, since a QByteArray built from a
// bare C string would end at the first of them. The row with an empty array covers input too short
// to hold any signature.
TEST(PictureFileType, ByLeadingBytes) {
    struct Case {
        QByteArray bytes;
        const char* type;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), "jpg"},
        {QByteArray("BM\x36\x00\x00\x00", 6), "bmp"},
        {QByteArray("GIF89a\x00BM", 9), "gif"},
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "png"},
        {QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6), "wmf"},
        // "BM" later in the data is no bitmap; an unknown file is offered as gif.
        {QByteArray("xyBMzz"), "gif"},
        {QByteArray(), "gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::graphics::PictureFileType(c.bytes), QString::fromLatin1(c.type));
}

// The expected base follows from the picture's height: 200 pixels at 20 pixels a metre are 10 m,
// so a picture put at 850 ends at 860 with scale 1.00.
TEST_F(GraphicsLog, InsertAtTheCursorEndsAPictureHeightBelow) {
    CGraphicView* v = makePane(QStringLiteral("photos"));
    ASSERT_NE(v, nullptr);
    const QString file = dir.filePath(QStringLiteral("home/Graphics/core.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = Png(100, 200, Qt::red);
    f.write(bytes);
    f.close();
    // The cursor depth becomes the top of the inserted picture. It is set before each insert that
    // should succeed, as 850 here and 870 for the metafile.
    doc->m_cursorDepth = CNumberText(850.0, 2);
    rui->fileNames = {file};
    QString shownBase, shownScale, shownSize;
    // The driver answers the modal dialogs in place of a user. It reads what the options dialog
    // proposes before pressing OK, and cancels other dialogs so that none waits for input. It
    // stays installed, so the later inserts in this test go through it too.
    kv::setModalDriver([&](QDialog& d) {
        if (auto* o = dynamic_cast<CGraphicsOptionsDlg*>(&d)) {
            shownBase = o->itemText(CGraphicsOptionsDlg::IdBase);
            shownScale = o->itemText(CGraphicsOptionsDlg::IdScale);
            shownSize = o->itemText(CGraphicsOptionsDlg::IdSize);
            o->setItemText(CGraphicsOptionsDlg::IdRemark, QStringLiteral("core 1"));
            o->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    v->OnInsert();
    // Compared as a number, so the count of decimals in the field does not matter; the scale on
    // the next line is compared as text because its two decimals are part of the check.
    EXPECT_EQ(shownBase.toDouble(), 860.0);
    EXPECT_EQ(shownScale, QStringLiteral("1.00"));
    EXPECT_EQ(shownSize, QStringLiteral("Size: ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GRAPHICS")), QStringList{"850"});
    EXPECT_EQ(column(QStringLiteral("SELECT BASE_DEPTH FROM KV_GRAPHICS")), QStringList{"860"});
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_ID FROM KV_GRAPHICS")), QStringList{"photos"});
    EXPECT_EQ(column(QStringLiteral("SELECT REMARK FROM KV_GRAPHICS")), QStringList{"core 1"});
    {
        CGraphicsSet rs(&tdb.db());
        rs.Open(CGraphicsSet::snapshot, {}, CGraphicsSet::readOnly);
        ASSERT_FALSE(rs.IsEOF());
        // The stored blob must be the file's bytes unchanged. Decoding and encoding the picture
        // again could give the same image with other bytes and would fail here.
        EXPECT_EQ(rs.m_GRAPHIC, bytes);
        rs.Close();
    }
    // An enhanced metafile is taken as it is and played on the log; a file
    // that is no picture is refused.
    QFile emf(dir.filePath(QStringLiteral("home/Graphics/x.emf")));
    ASSERT_TRUE(emf.open(QIODevice::WriteOnly));
    const QByteArray emfBytes = kvfix::emfPolygons();
    emf.write(emfBytes);
    emf.close();
    EXPECT_EQ(kv::graphics::PictureFileType(emfBytes), QStringLiteral("emf"));
    // The first picture is removed so that the single-value comparisons below see the metafile's
    // row alone.
    exec(QStringLiteral("DELETE FROM KV_GRAPHICS"));
    doc->m_cursorDepth = CNumberText(870.0, 2);
    rui->fileNames = {emf.fileName()};
    // Boxes recorded so far are dropped, so an empty list afterwards means that this insert raised
    // no message.
    rui->boxes.clear();
    v->OnInsert();
    EXPECT_TRUE(rui->boxes.empty()) << (rui->boxes.empty() ? std::string() : rui->boxes[0].text.toStdString());
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GRAPHICS")), QStringList{"870"});
    {
        CGraphicsSet rs(&tdb.db());
        rs.Open(CGraphicsSet::snapshot, {}, CGraphicsSet::readOnly);
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs.m_GRAPHIC, emfBytes);
        rs.Close();
    }
    // The row was added after makePane filled the buffer, so the data and the layer are refreshed
    // and the window is loaded again before drawing.
    doc->RefreshData(-1);
    v->RefreshLayer();
    if (v->m_pBuffer)
        v->m_pBuffer->LoadWindow(0, 10000, true, true);
    const QImage img = render();
    // Depth 870 lies on row 96 + 20 x 70 = 1496. The 400 rows searched below reach 1896, still
    // inside the image.
    const int top = 96 + 20 * (870 - 800);
    // The two counts are added, so the check asks only that the metafile left a visible amount of
    // pure green or pure red and does not fix its exact shape.
    EXPECT_GT(count(img, qRgb(0, 255, 0), top, top + 400) + count(img, qRgb(255, 0, 0), top, top + 400), 50);
    QFile junk(dir.filePath(QStringLiteral("home/Graphics/junk.emf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The name ends in .emf but the content is all zeros, so accepting the file by its suffix
    // would fail this part.
    junk.write(QByteArray(88, '\0'));
    junk.close();
    rui->fileNames = {junk.fileName()};
    rui->boxes.clear();
    v->OnInsert();
    // A fatal check, because the next line indexes the first box.
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes[0].text.startsWith(QStringLiteral("Failed to load Array pic ")));
    // The one row left is the metafile's from before: a refused file adds nothing.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_GRAPHICS")), QStringList{"1"});
}

// Five metres at 20 pixels a metre give a 100-pixel span, set against 200 pixels of picture. The
// vertical log expresses the ratio as the fraction 0.5 and the horizontal one as 50.0, so code
// reading m_dScale has to know the orientation.
TEST_F(GraphicsLog, DisplayScaleOnBothOrientations) {
    addPicture(QStringLiteral("g"), 850, 855, Png(100, 200, Qt::red));
    CGraphicView* v = makePane(QStringLiteral("g"));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->m_pBuffer->GetCount(), 1);
    auto* r = static_cast<CGraphicData*>(v->m_pBuffer->GetAt(0));
    v->ComputeDisplayScale(*r); // 100 pixels over a picture 200 high
    EXPECT_DOUBLE_EQ(r->m_Item.m_dScale, 0.5);
    // Only the orientation and the raw width change from here. On a horizontal log depth runs
    // across, so the picture's width is what gets compared with the span.
    doc->m_isVertical = false;
    r->m_Picture.m_nRawWidth = 5291; // 200 pixels wide
    v->ComputeDisplayScale(*r);
    EXPECT_DOUBLE_EQ(r->m_Item.m_dScale, 50.0);
}

// The picture of the other group lies at 870 to 875, inside the drawn window, so the absence of
// blue shows that the group filter works and not that the picture fell outside the pane.
TEST_F(GraphicsLog, DrawsTheGroupsPicturesWithRemarksOnly) {
    addPicture(QStringLiteral("g"), 850, 855, Png(100, 200, QColor(255, 0, 0)), 1, QStringLiteral("plug 3"));
    addPicture(QStringLiteral("other"), 870, 875, Png(100, 200, QColor(0, 0, 255)));
    CGraphicView* v = makePane(QStringLiteral("g"));
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    // Scaled to its 100-pixel span (aspect locked: 50 wide), from 850 m down.
    EXPECT_GT(count(img, qRgb(255, 0, 0), row(850) + 2, row(855) - 2, 0, 48), 40 * 90);
    // Nothing of the picture may run past its base depth; row 1196 itself is left out because the
    // edge may round onto it.
    EXPECT_EQ(count(img, qRgb(255, 0, 0), row(855) + 1, row(856)), 0);
    EXPECT_EQ(count(img, qRgb(0, 0, 255), 0, img.height()), 0);
    ASSERT_EQ(v->m_drawnRemarks.size(), 1u);
    ASSERT_EQ(v->m_drawn.size(), 1u);
    EXPECT_NEAR(v->m_drawn[0].second.bottom, row(855), 1);
    // The remark starts two pixels below the drawn bottom, so it follows the picture's drawn
    // rectangle and not the stored base depth.
    EXPECT_EQ(v->m_drawnRemarks[0].at.y(), v->m_drawn[0].second.bottom + 2);
    EXPECT_EQ(v->m_drawnRemarks[0].text, QStringLiteral("plug 3"));
    // A template log shows no pictures.
    doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM (M)");
    // Only the project id changed since the first render, so the pane still holds its loaded
    // picture and the check for a template is made while drawing.
    const QImage empty = render();
    EXPECT_EQ(count(empty, qRgb(255, 0, 0), 0, empty.height()), 0);
}

// Both rows cover 850 to 860, and the other group's is inserted first. An edit, save or delete
// that looked for its row by well and depth alone could hit the wrong one.
TEST_F(GraphicsLog, ModifyDeleteAndSaveActOnTheLayerGroupsRowOnly) {
    const QByteArray mine = Png(10, 20, Qt::red), theirs = Png(10, 20, Qt::blue);
    addPicture(QStringLiteral("other"), 850, 860, theirs);
    // The apostrophe in the group name breaks any statement that pastes the name into its text
    // without doubling the quote.
    addPicture(QStringLiteral("o'brien"), 850, 860, mine);
    CGraphicView* v = makePane(QStringLiteral("o'brien"));
    ASSERT_NE(v, nullptr);
    // Depth 855 lies in both pictures. It also stays inside the edited one after its top moves to
    // 851, so the save and the delete below find the row without the cursor being moved.
    doc->m_cursorDepth = CNumberText(855.0, 2);
    kv::setModalDriver([](QDialog& d) {
        if (auto* o = dynamic_cast<CGraphicsOptionsDlg*>(&d)) {
            o->setItemText(CGraphicsOptionsDlg::IdTop, QStringLiteral("851"));
            o->setItemText(CGraphicsOptionsDlg::IdRemark, QStringLiteral("moved"));
            o->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    v->OnModify();
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GRAPHICS WHERE GROUP_ID = 'other'")), QStringList{"850"});
    // The doubled quote is how SQL writes an apostrophe inside a literal; the stored group is
    // still o'brien.
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GRAPHICS WHERE GROUP_ID = 'o''brien'")), QStringList{"851"});
    EXPECT_EQ(column(QStringLiteral("SELECT REMARK FROM KV_GRAPHICS WHERE GROUP_ID = 'o''brien'")), QStringList{"moved"});
    // Save writes the layer's own picture.
    const QString out = dir.filePath(QStringLiteral("saved.png"));
    rui->fileNames = {out};
    v->OnSaveFile();
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Both files are 10 x 20 pixels and differ in colour only, so comparing the bytes is what
    // tells the two groups apart.
    EXPECT_EQ(saved.readAll(), mine);
    // Delete takes the layer's row away, the other group's stays.
    rui->answers = {kv::IdYes};
    // The confirmation is answered from the queue filled just above, which has to happen before
    // the call because the question is asked inside it.
    v->OnDelete();
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_ID FROM KV_GRAPHICS")), QStringList{"other"});
}

// The layer starts on group x, which has no pictures. The picker lists only the group that owns a
// picture, and in lower case: Cores appears as cores. A typed name is kept as typed.
TEST_F(GraphicsLog, ChangeGroupStoresTheTypedGroup) {
    addPicture(QStringLiteral("Cores"), 850, 860, Png(10, 20, Qt::red));
    CGraphicView* v = makePane(QStringLiteral("x"));
    ASSERT_NE(v, nullptr);
    QStringList listed;
    kv::setModalDriver([&](QDialog& d) {
        if (auto* g = dynamic_cast<CGraphicsGroupsDlg*>(&d)) {
            for (int i = 0; i < g->count(CGraphicsGroupsDlg::IdGroup); ++i)
                listed << g->stringAt(CGraphicsGroupsDlg::IdGroup, i);
            // Confirming an empty name raises the message and leaves the dialog open, so the same
            // driver call can type a name and confirm again.
            g->setItemText(CGraphicsGroupsDlg::IdGroup, QString());
            g->clickButton(kv::IdOk); // refused: no group
            g->setItemText(CGraphicsGroupsDlg::IdGroup, QStringLiteral("new'one"));
            g->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    EXPECT_TRUE(v->OnChangeGroup());
    EXPECT_EQ(listed, QStringList{"cores"});
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, QStringLiteral("Please choose or add a Graphics Group"));
    // The new group must reach both the layer's row in the database and the layer object in
    // memory, checked on the next line; otherwise the pane and a reopened log would disagree.
    EXPECT_EQ(column(QStringLiteral("SELECT GRAPHICS_ID FROM KV_LOG_LAYER WHERE ID = 'L1'")), QStringList{"new'one"});
    EXPECT_EQ(v->m_pLayer->m_GRAPHICS_ID, QStringLiteral("new'one"));
}

// Group h has a picture at the same depths and the same starting place, so an update that did not
// name the group would move both.
TEST_F(GraphicsLog, DraggingAcrossTheTrackStoresThePlace) {
    addPicture(QStringLiteral("g"), 850, 855, Png(100, 200, Qt::red));
    addPicture(QStringLiteral("h"), 850, 855, Png(100, 200, Qt::blue));
    CGraphicView* v = makePane(QStringLiteral("g"));
    ASSERT_NE(v, nullptr);
    v->m_bActive = true;
    // Drawing comes before the click: the render is what records the picture's place in m_drawn,
    // and the mouse position below is chosen to fall inside it.
    render();
    ASSERT_EQ(v->m_drawn.size(), 1u);
    const int y = row(852);
    // The press is at column 20 of a picture 50 pixels wide, on row 96 + 20 x 52 = 1136, within
    // its rows 1096 to 1196.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 20, y));
    ASSERT_TRUE(v->m_pTracker && v->m_pTracker->IsTracking());
    // From column 20 to 68 is 48 pixels, half an inch at 96 to the inch, hence the stored 0.5. The
    // 40 rows down would be 2 m if depth followed the mouse.
    v->m_pTracker->OnMouseMove(68, y + 40); // the depth stays: only across
    v->m_pTracker->OnButtonUp(68, y + 40);
    EXPECT_EQ(column(QStringLiteral("SELECT GRAPHICS_POSX FROM KV_GRAPHICS WHERE GROUP_ID = 'g'")), QStringList{"0.5"});
    EXPECT_EQ(column(QStringLiteral("SELECT GRAPHICS_POSX FROM KV_GRAPHICS WHERE GROUP_ID = 'h'")), QStringList{"0"});
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GRAPHICS WHERE GROUP_ID = 'g'")), QStringList{"850"});
    // Drawn again half an inch into the track.
    const QImage img = render();
    // The picture now covers columns 48 to about 98, so column 20, where it was grabbed, is white
    // and column 60 is red.
    EXPECT_EQ(img.pixel(20, y), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(60, y), qRgb(255, 0, 0));
}

} // namespace
