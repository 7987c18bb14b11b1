// The rich-text annotation layer: drawing, conversion of plain rows, editing
// in place and the commands, on the test database.
#include "annotations/description_click.h"
#include "annotations/description_rtf.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/main_frame.h"
#include "app/undo_redo.h"
#include "data/annotation_write_back.h"
#include "layers/rtf_annotation/anno_font_size_dlg.h"
#include "layers/rtf_annotation/leader_line.h"
#include "layers/rtf_annotation/rtf_annotation_dialogs.h"
#include "app/deferred_reloads.h"
#include "app/log_windows.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"
#include "logview/doc_access.h"
#include "platform/rtf_document.h"
#include "schema/uwi_tables.h"
#include "rtf_fixture.h"
#include "support/test_role.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

namespace {

using kvtest::RtfLog;

const QString kRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs40 WWWW WWWW WWWW\\par}");

class RtfLayer : public RtfLog {
protected:
    void SetUp() override {
        RtfLog::SetUp();
        addLayer(3, QStringLiteral("ANNOTATION_GROUP_ID = 'G1'"));
    }
    void TearDown() override {
        kv::rtfanno::SetFormatRangeAnswer({});
        kv::rtfanno::SetDisplayScaleAnswer({});
        RtfLog::TearDown();
    }
    // A row of the group; `more` are further "COL = value" assignments.
    void addRow(int id, double depth, const QString& text, const QString& more = {}) {
        exec(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                            "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) VALUES ('W1', 'G1', ?, ?, 0.25, ?, 1, 0.5, 'Y', 'Y')"),
             {id, text, depth});
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET ") + more + QStringLiteral(" WHERE ID = ?"), {id});
    }
    QString field(int id, const char* column) {
        return column_(QStringLiteral("SELECT %1 FROM KV_RTF_ANNOTATION WHERE ID = %2").arg(QLatin1String(column)).arg(id));
    }
    QString column_(const QString& sql) { return column(sql).value(0); }
    CExtRichEditView* view() { return layer<CExtRichEditView>(); }
    // Ink inside the box of a row drawn at 1010 m, 0.25 inch from the left, 1 by 0.5 inch.
    int boxInk(const QImage& img, int dpi) {
        const int inset = (dpi / 96) * 6 + 1;
        const int left = int(0.25 * dpi), top = row(1010, dpi);
        return inkInRect(img, left + inset, top + inset, left + dpi - inset, top + dpi / 2 - inset);
    }
};

TEST_F(RtfLayer, DrawsBoxesWithTextFrameAndPlaceholder) {
    addRow(1, 1010, kRtf);
    makePane(200, 800);
    ASSERT_NE(view(), nullptr);
    for (int dpi : {96, 600}) {
        QImage img = kv::makeImage(200 * dpi / 96, 800 * dpi / 96, dpi);
        pane->RenderTo(img);
        EXPECT_GT(boxInk(img, dpi), 20) << dpi;
        // The frame: the inset rectangle's left edge is black.
        const int inset = (dpi / 96) * 6;
        EXPECT_TRUE(dark(img, int(0.25 * dpi) + inset, row(1010, dpi) + dpi / 4)) << dpi;
    }
    // Without text and frame: no ink inside, the grey placeholder on the screen only.
    exec(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET TEXT_DISPLAY = 'N', BOX_DISPLAY = 'n'"));
    view()->Buffer()->LoadWindow(1000, 1100, true, true);
    QImage screen = render();
    EXPECT_EQ(boxInk(screen, 96), 0);
    const int edge = int(0.25 * 96) + 6 - 1;
    auto greyRun = [&](const QImage& img) {
        int n = 0;
        for (int y = row(1010) + 8; y < row(1010) + 40; ++y)
            n += img.pixel(edge, y) == qRgb(200, 200, 200);
        return n;
    };
    EXPECT_EQ(greyRun(screen), 32);
    pane->m_bPrintPass = true;
    QImage paper = render();
    pane->m_bPrintPass = false;
    EXPECT_LT(greyRun(paper), 5);
}

TEST_F(RtfLayer, DisplayScaleAndSystemWells) {
    addRow(1, 1010, kRtf, QStringLiteral("DISPLAY_SCALE = 240"));
    makePane(200, 800);
    // The box's lower half: where only its text can be.
    auto lowerInk = [&](const QImage& img) {
        return inkInRect(img, int(0.25 * 96) + 7, row(1010) + 24, int(1.25 * 96) - 7, row(1010) + 41);
    };
    for (auto [scale, shown] : {std::pair{200, true}, {240, true}, {480, false}}) {
        doc->m_logScale = scale;
        const QImage img = render();
        EXPECT_EQ(lowerInk(img) > 0, shown) << scale;
        // Hidden, it leaves a one-line note at its depth on the screen, none on paper.
        EXPECT_EQ(inkInRect(img, 0, row(1010), 199, row(1010) + 14) > 0, true) << scale;
        if (!shown) {
            pane->m_bPrintPass = true;
            EXPECT_EQ(inkInRect(render(), 0, row(1010) - 2, 199, row(1010) + 30), 0);
            pane->m_bPrintPass = false;
        }
    }
    doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("system (m)");
    doc->m_logScale = 240;
    EXPECT_EQ(boxInk(render(), 96), 0);
}

// A description box shown only at 1:120 lies over a box drawn at 1:240: at
// 1:240 the click goes to the drawn box, and where only the note is drawn no
// box opens; at 1:120 the description is drawn on top and takes the click.
TEST_F(RtfLayer, ABoxHiddenAtTheScaleTakesNoClick) {
    addRow(1, 1010, kRtf, QStringLiteral("DISPLAY_SCALE = 120, TEXT_X = 0, TEXT_RIGHT = 2.5, TEXT_BOTTOM = 3"));
    addRow(2, 1020, kRtf);
    makePane(300, 800);
    CExtRichEditView* v = view();
    auto click = [&](int x, double depth) {
        v->m_ptDown = QPoint(x, row(depth));
        v->OnLayerLButtonUp(0, x, row(depth));
        const int id = v->Editor() ? v->Editor()->m_id : 0;
        v->EndEditing(false);
        return id;
    };
    doc->m_logScale = 240;
    render();
    EXPECT_EQ(click(48, 1021), 2);
    EXPECT_EQ(click(200, 1011), 0);
    doc->m_logScale = 120;
    render();
    EXPECT_EQ(click(48, 1021), 1);
}

TEST_F(RtfLayer, PlainRowsConvertOnceAfterThePaint) {
    addRow(1, 1010, QStringLiteral("Top: sandstone"),
           QStringLiteral("FONT_SIZE = 10, HEADING_BOLD = 'Y', TEXT_X = 0.1, TEXT_RIGHT = 0, TEXT_BOTTOM = 0"));
    addRow(2, 1020, QStringLiteral(":no heading"), QStringLiteral("FONT_SIZE = 0"));
    makePane(200, 800);
    render();
    // Nothing is written inside the paint.
    EXPECT_EQ(field(1, "TEXT_DESC"), "Top: sandstone");
    ASSERT_TRUE(view()->HasPendingWrites());
    view()->RunPendingWrites();
    const QString rtf = field(1, "TEXT_DESC");
    ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
    QTextDocument d;
    kv::rtf::ReadRtf(rtf, &d);
    EXPECT_EQ(kv::rtf::PlainText(&d), "Top: sandstone");
    QTextCursor c(&d);
    c.setPosition(4);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold); // "Top:" is the heading
    c.setPosition(6);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    // (10 - 2 + 3) x 1440 / 96 = 165 twips, in half points; FONT_SIZE 0 gives 195 twips.
    EXPECT_TRUE(rtf.contains("\\fs17")) << rtf.toStdString();
    EXPECT_TRUE(field(2, "TEXT_DESC").contains("\\fs20"));
    QTextDocument noHeading;
    kv::rtf::ReadRtf(field(2, "TEXT_DESC"), &noHeading);
    EXPECT_EQ(QTextCursor(noHeading.findBlock(0)).charFormat().fontWeight(), QFont::Normal);
    // A TEXT_X below 0.25 inch moves to the layer's left edge; a height was measured.
    EXPECT_EQ(field(1, "TEXT_X").toDouble(), 0);
    EXPECT_GT(field(1, "TEXT_BOTTOM").toDouble(), 0);
    // Converted once: a second paint queues nothing.
    render();
    EXPECT_FALSE(view()->HasPendingWrites());
    // The conversion is the program's, not a step of the user's: there is
    // nothing to undo (an undone conversion would only be converted again).
    EXPECT_FALSE(doc->m_pUndoRedo->CanUndo());
}

// A description the program transferred without a size (a sidewall core's,
// in the log's description font): the box measured after the paint holds
// every line of it; nothing is cut at the box's bottom.
TEST_F(RtfLayer, ATransferredDescriptionIsMeasuredWhole) {
    const QString text = QStringLiteral("3182.50m Sandstone: (100%) Sandstone, light grey, fine grained, well sorted, "
                                        "calcareous cement, good visible porosity");
    exec(QStringLiteral("INSERT INTO KV_RCH_FONTS (UWI, TYPE, HEIGHT, EFFECTS, FAMILY, TXT_CLR) "
                        "VALUES ('W1', 'RTF Font', 280, 0, 'Arial', 0)"));
    const QString rtf = kv::annotations::DescriptionRtf(text, kv::logview::docx::DescriptionFont(doc.get()),
                                                        kv::annotations::HeadingScope::EveryLine);
    addRow(1, 1010, rtf, QStringLiteral("TEXT_X = 0.01, TEXT_RIGHT = -1, TEXT_BOTTOM = 1, BOX_DISPLAY = 'N'"));
    makePane(200, 800);
    render();
    ASSERT_TRUE(view()->HasPendingWrites());
    view()->RunPendingWrites();
    const QImage img = render();
    const double w = field(1, "TEXT_RIGHT").toDouble(), h = field(1, "TEXT_BOTTOM").toDouble();
    ASSERT_GT(w, 0);
    // The text drawn alone at the box's width, with room to spare below.
    const int inset = 6, width = int(std::lround(w * 96)) - 2 * inset;
    QImage alone = kv::makeImage(width, 1000, 96);
    {
        QPainter p(&alone);
        kv::annotations::RenderRtf(p, rtf, QRect(0, 0, width, 1000), 96, 96);
    }
    // Rows with dark ink, down to the last line's descenders.
    auto inkedRows = [](const QImage& from, int left, int top, int width, int height) {
        int rows = 0;
        for (int y = top; y < top + height; ++y) {
            bool ink = false;
            for (int x = left; x < left + width && !ink; ++x)
                ink = dark(from, x, y);
            rows += ink ? 1 : 0;
        }
        return rows;
    };
    const int whole = inkedRows(alone, 0, 0, width, alone.height());
    ASSERT_GT(whole, 40) << "four lines or more";
    // Inside the box's inset (its frame aside), 0.01 inch from the track's left.
    EXPECT_EQ(inkedRows(img, 1 + inset, row(1010) + inset, width, int(std::lround(h * 96)) - 2 * inset), whole)
        << "box " << w << " x " << h;
}

// A box without a size first met on paper (a transferred description off
// the screen's window, printed at 600 dpi) prints in that first print, and is
// stored at the width the screen gives it: screen inches, not printer pixels.
TEST_F(RtfLayer, ABoxFirstDrawnOnPaperPrintsAndIsStoredInScreenInches) {
    const QString rtf = kv::annotations::DescriptionRtf(
        QStringLiteral("1010.00m Sandstone: light grey, fine grained, well sorted"),
        kv::logview::docx::DescriptionFont(doc.get()), kv::annotations::HeadingScope::EveryLine);
    addRow(1, 1010, rtf, QStringLiteral("TEXT_X = 0.01, TEXT_RIGHT = -1, TEXT_BOTTOM = 1, BOX_DISPLAY = 'N'"));
    addRow(2, 1060, rtf, QStringLiteral("TEXT_X = 0.01, TEXT_RIGHT = -1, TEXT_BOTTOM = 1, BOX_DISPLAY = 'N'"));
    makePane(200, 800);
    constexpr int dpi = 600;
    QImage paper = kv::makeImage(200 * dpi / 96, 800 * dpi / 96, dpi);
    // The track laid out in the printer's pixels, as a print lays it out.
    pane->m_rcClient = kv::Rect(0, 0, paper.width(), paper.height());
    pane->m_bPrintPass = true;
    pane->RenderTo(paper);
    pane->m_bPrintPass = false;
    EXPECT_GT(inkInRect(paper, 0, row(1010, dpi), paper.width(), row(1010, dpi) + dpi / 4), 50)
        << "the description in its first print";
    ASSERT_TRUE(view()->HasPendingWrites());
    view()->RunPendingWrites();
    const double printed = field(1, "TEXT_RIGHT").toDouble();
    // The same box measured on the screen.
    exec(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET TEXT_RIGHT = -1 WHERE ID = 2"));
    view()->Buffer()->LoadWindow(1000, 1100, true, true);
    render();
    view()->RunPendingWrites();
    const double screen = field(2, "TEXT_RIGHT").toDouble();
    ASSERT_GT(screen, 1.5);
    EXPECT_NEAR(printed, screen, 0.02);
    EXPECT_NEAR(field(1, "TEXT_BOTTOM").toDouble(), field(2, "TEXT_BOTTOM").toDouble(), 0.02);
}

// The track's grid under a box: on the screen as on paper the box keeps
// its own ground, so no grid line runs through its text.
TEST_F(RtfLayer, TheGridDoesNotRunThroughABoxsText) {
    addRow(1, 1010, kRtf);
    exec(QStringLiteral("UPDATE KV_LOG_LAYER SET X_GRID_TYPE = 'Linear', X_INC_CYCLE = 16"));
    makePane(200, 800);
    auto draw = [&](bool grid, bool paper) {
        view()->m_pLayer->m_X_GRID_DISPLAY = grid ? QStringLiteral("Y") : QStringLiteral("N");
        pane->m_bPrintPass = paper;
        QImage img = render();
        pane->m_bPrintPass = false;
        return img;
    };
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        const QImage bare = draw(false, paper), gridded = draw(true, paper);
        // The grid is drawn beside the box.
        EXPECT_GT(darkInRow(gridded, row(1050)), darkInRow(bare, row(1050)));
        // Inside the box's inset (1 by 0.5 inch, 0.25 inch from the left), the same.
        const int left = 24 + 7, top = row(1010) + 7;
        int differ = 0;
        for (int y = top; y < top + 48 - 14; ++y)
            for (int x = left; x < left + 96 - 14; ++x)
                differ += bare.pixel(x, y) != gridded.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0);
    }
}

// A login whose database rights only read sees a plain box as a writer's
// conversion would draw it, on the screen and on paper; nothing is stored
// and nothing is queued for it.
TEST_F(RtfLayer, AReadOnlyLoginSeesPlainRowsConvertedWithoutStoringThem) {
    if (!tdb.isPostgres())
        GTEST_SKIP() << "SQLite has no rights of its own";
    addRow(1, 1010, QStringLiteral("Top: sandstone WWWW WWWW WWWW"), QStringLiteral("FONT_SIZE = 16"));
    kvtest::TestRole reader(tdb, "reader", kvtest::TestRole::Kind::ReadOnly);
    reader.grantWell("W1");
    doc->m_pDatabase = &reader.db();
    makePane(200, 800);
    ASSERT_NE(view(), nullptr);
    for (int dpi : {96, 600}) {
        QImage img = kv::makeImage(200 * dpi / 96, 800 * dpi / 96, dpi);
        pane->RenderTo(img);
        EXPECT_GT(boxInk(img, dpi), 20) << dpi;
    }
    view()->RunPendingWrites();
    EXPECT_EQ(field(1, "TEXT_DESC"), "Top: sandstone WWWW WWWW WWWW");
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    // The stored row's flags hold for the drawn conversion: hidden text and frame draw nothing.
    exec(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET TEXT_DISPLAY = 'N', BOX_DISPLAY = 'N'"));
    view()->Buffer()->LoadWindow(1000, 1100, true, true);
    EXPECT_EQ(boxInk(render(), 96), 0);
    doc->m_pDatabase = &tdb.db();
}

// Undo and redo give back what each step changed, the text of a deleted box
// under its own ID included, and the menu names each step both ways.
TEST_F(RtfLayer, UndoAndRedoGiveBackEachStepWithItsText) {
    auto rtf = [](const QString& plain) { return "{\\rtf1\\ansi\\pard " + plain + "\\par}"; };
    addRow(1, 1010, rtf("Box A: sandstone"));
    addRow(2, 1030, rtf("Box B: fracture zone, check plugs"));
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    if (v->HasPendingWrites())
        v->RunPendingWrites();
    auto plain = [&](int id) { return kv::annotations::RtfToPlain(field(id, "TEXT_DESC")).trimmed(); };
    auto open = [&](double depth) {
        v->m_ptDown = QPoint(48, row(depth + 1));
        v->OnLayerLButtonUp(0, 48, row(depth + 1));
        return v->Editor();
    };
    const auto initial = rows(QStringLiteral("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY ID"));
    ASSERT_NE(open(1010), nullptr);
    v->Editor()->setPlainText(QStringLiteral("Box A: sandstone, edited"));
    v->EndEditing(true);
    ASSERT_EQ(plain(1), "Box A: sandstone, edited");
    ASSERT_NE(open(1030), nullptr);
    ASSERT_EQ(v->Editor()->m_id, 2);
    rui->answers = {kv::IdYes};
    v->Editor()->OnCommand(10401);
    ASSERT_EQ(column(QStringLiteral("SELECT ID FROM KV_RTF_ANNOTATION")), QStringList{"1"});
    const auto edited = rows(QStringLiteral("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY ID"));
    auto paint = [&] {
        render();
        if (v->HasPendingWrites())
            v->RunPendingWrites();
    };
    CUndoRedo& u = *doc->m_pUndoRedo;
    QString label;
    paint();
    ASSERT_TRUE(u.CanUndo(&label));
    EXPECT_EQ(label, "Delete Annotation");
    doc->OnUndo();
    paint();
    EXPECT_EQ(plain(2), "Box B: fracture zone, check plugs") << "the box comes back with its text, under its ID";
    ASSERT_TRUE(u.CanRedo(&label));
    EXPECT_EQ(label, "Delete Annotation");
    ASSERT_TRUE(u.CanUndo(&label));
    EXPECT_EQ(label, "Edit Annotation");
    doc->OnUndo();
    paint();
    EXPECT_EQ(plain(1), "Box A: sandstone");
    EXPECT_FALSE(u.CanUndo()) << "nothing further to undo";
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY ID")), initial);
    ASSERT_TRUE(u.CanRedo(&label));
    EXPECT_EQ(label, "Edit Annotation");
    doc->OnRedo();
    paint();
    doc->OnRedo();
    paint();
    EXPECT_FALSE(u.CanRedo());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY ID")), edited);
    EXPECT_TRUE(rui->boxes.empty() || rui->boxes.size() == 1u) << "only the delete's own question";
}

TEST_F(RtfLayer, NewBoxByDraggingAndEditingInPlace) {
    makePane(200, 800);
    CExtRichEditView* v = view();
    // Five pixels are a click, not a box.
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 25, row(1030) + 5);
    v->OnLayerDragSelect(0, 25, row(1030) + 5);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
    // Six make a new row, written at once with an empty text.
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    ASSERT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "1");
    const int id = column_("SELECT ID FROM KV_RTF_ANNOTATION").toInt();
    EXPECT_EQ(field(id, "TEXT_Y").toDouble(), 1030);
    EXPECT_EQ(field(id, "LINE_STYLE"), "Straight");
    EXPECT_EQ(field(id, "LINE_THICKNESS").toDouble(), 1);
    EXPECT_NEAR(field(id, "TEXT_RIGHT").toDouble(), 1.0, 0.011);
    ASSERT_NE(v->Editor(), nullptr);
    EXPECT_TRUE(IsRtfEditorOpen(doc.get()));
    // Typing, then a click outside every box stores text and geometry.
    v->Editor()->insertPlainText(QStringLiteral("Fault"));
    v->Editor()->move(v->Editor()->x(), row(1040));
    v->Editor()->m_onMoved(); // the end of the move by the frame
    v->m_ptDown = QPoint(150, row(1090));
    v->OnLayerLButtonUp(0, 150, row(1090));
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(kv::annotations::RtfToPlain(field(id, "TEXT_DESC")), "Fault");
    EXPECT_EQ(field(id, "TEXT_Y").toDouble(), 1040);
}

TEST_F(RtfLayer, OnlyTheEditedRowOfADepthChanges) {
    addRow(1, 1010, kRtf);
    addRow(2, 1010, kRtf, QStringLiteral("TEXT_X = 1.5"));
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    v->m_ptDown = QPoint(int(1.6 * 96), row(1011));
    v->OnLayerLButtonUp(0, int(1.6 * 96), row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    EXPECT_EQ(v->Editor()->m_id, 2);
    v->Editor()->setPlainText(QStringLiteral("second"));
    v->EndEditing(true);
    EXPECT_EQ(kv::annotations::RtfToPlain(field(2, "TEXT_DESC")), "second");
    EXPECT_EQ(field(1, "TEXT_DESC"), kRtf);
    // Delete answered No keeps the row; Yes removes only the edited one.
    v->m_ptDown = QPoint(int(1.6 * 96), row(1011));
    v->OnLayerLButtonUp(0, int(1.6 * 96), row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    rui->answers = {kv::IdNo};
    v->Editor()->OnCommand(10401);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "2");
    rui->answers = {kv::IdYes};
    v->Editor()->OnCommand(10401);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_RTF_ANNOTATION")), QStringList{"1"});
    EXPECT_EQ(v->Editor(), nullptr);
    doc->OnUndo();
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "2");
}

// Two geologists in one description box, each on a login of their own: anna
// saves her words while ben's box is open (his log read them, or not yet).
// His save asks; No keeps hers and puts his words on the clipboard, Yes
// writes his. A move of the box from his older read keeps her text.
TEST_F(RtfLayer, AColleaguesWordsInAnOpenBoxAreNotWrittenOverUnasked) {
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    auto rtf = [](const QString& plain) { return "{\\rtf1\\ansi\\pard " + plain + "\\par}"; };
    auto annaWrites = [&](const QString& plain) {
        CRTFAnnoBuffer hers(&anna.db());
        hers.m_strUWI = "W1";
        hers.m_strGroupId = "G1";
        hers.Load(900, 1100);
        ASSERT_EQ(hers.GetCount(), 1);
        CRTFAnnoData before;
        before.CopyFrom(*hers.RowAt(0));
        before.m_cStatus = 'u';
        auto* after = (new CRTFAnnoData())->CopyFrom(*hers.RowAt(0));
        after->m_strTextDesc = rtf(plain);
        after->m_cStatus = 'u';
        QString error;
        ASSERT_TRUE(hers.CommitChange(&before, after, &error, "Edit Annotation", true)) << error.toStdString();
    };
    auto stored = [&] { return kv::annotations::RtfToPlain(field(1, "TEXT_DESC")).trimmed(); };
    addRow(1, 1010, rtf("ben-2"));
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    for (const bool readAgain : {false, true}) {
        for (const int answer : {int(kv::IdNo), int(kv::IdYes)}) {
            SCOPED_TRACE(QString("%1 %2").arg(readAgain).arg(answer).toStdString());
            exec("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ?", {rtf("ben-2")});
            v->Buffer()->Reload();
            v->m_ptDown = QPoint(48, row(1011));
            v->OnLayerLButtonUp(0, 48, row(1011));
            ASSERT_NE(v->Editor(), nullptr);
            annaWrites("ben-2 anna-3");
            if (readAgain)
                v->Buffer()->Reload();
            v->Editor()->setPlainText("ben-2 ben-3");
            rui->boxes.clear();
            rui->answers = {answer};
            v->EndEditing(true);
            ASSERT_EQ(rui->boxes.size(), 1u);
            EXPECT_EQ(rui->boxes[0].text, "Another user has changed this description since you opened it.\n\n"
                                          "Stored now:\tben-2 anna-3\nYour text:\tben-2 ben-3\n\nYes writes your "
                                          "text over theirs. No keeps theirs and puts your text on the clipboard, to "
                                          "paste where you want it.");
            EXPECT_EQ(stored(), answer == kv::IdYes ? "ben-2 ben-3" : "ben-2 anna-3");
            if (answer == kv::IdNo)
                EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), "ben-2 ben-3");
            EXPECT_EQ(v->Editor(), nullptr);
        }
    }
    // His own words saved again, unchanged by anyone: no question.
    v->m_ptDown = QPoint(48, row(1011));
    v->OnLayerLButtonUp(0, 48, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    v->Editor()->setPlainText("ben-4");
    rui->boxes.clear();
    v->EndEditing(true);
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_EQ(stored(), "ben-4");
    // A move from the older read: the box moves, her words stay.
    annaWrites("ben-4 anna-5");
    CRTFAnnoData before;
    before.CopyFrom(*v->Buffer()->RowAt(0));
    auto* moved = (new CRTFAnnoData())->CopyFrom(before);
    moved->m_strTextY = CNumberText(1020.0, 2);
    before.m_cStatus = moved->m_cStatus = 'u';
    QString error;
    ASSERT_TRUE(v->Buffer()->CommitChange(&before, moved, &error, "Move Annotation")) << error.toStdString();
    EXPECT_EQ(field(1, "TEXT_Y").toDouble(), 1020);
    EXPECT_EQ(stored(), "ben-4 anna-5");
}

// A colleague deletes the log while a box of it is open with typing: the
// delete takes the log's boxes, and the typing goes to the clipboard with a
// word, never into a row no log shows; a box dragged afterwards is not stored.
TEST_F(RtfLayer, TypingForALogAnotherUserDeletedStoresNothing) {
    addRow(1, 1010, kRtf);
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    // ben drags a box (stored at once) and types in it.
    v->m_ptDown = QPoint(20, row(1050));
    v->OnDragRect(0, 20, row(1050), 116, row(1050) + 48);
    v->OnLayerDragSelect(0, 116, row(1050) + 48);
    ASSERT_NE(v->Editor(), nullptr);
    ASSERT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "2");
    v->Editor()->insertPlainText("ben-1");
    DeleteLogRows(tdb.db(), "W1", "LOG A");
    exec("DELETE FROM KV_PROJECT WHERE ID = 'LOG A'");
    ASSERT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
    rui->boxes.clear();
    v->EndEditing(true);
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes[0].text.startsWith("Another user has deleted or renamed the log LOG A: what was typed in "
                                              "the text box at"))
        << rui->boxes[0].text.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), "ben-1");
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
    rui->boxes.clear();
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
}

TEST_F(RtfLayer, NothingOpensInTheHeadingOrWithAnOffset) {
    addRow(1, 1000, kRtf, QStringLiteral("TEXT_BOTTOM = 3"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    v->OnLayerLButtonUp(0, 40, 50); // the heading
    EXPECT_EQ(v->Editor(), nullptr);
    doc->m_depthMode = 3; // TVD
    v->OnLayerLButtonUp(0, 40, row(1001));
    EXPECT_EQ(v->Editor(), nullptr);
    doc->m_depthMode = 2;
    v->OnLayerLButtonUp(0, 40, row(1001));
    EXPECT_NE(v->Editor(), nullptr);
}

// On a log the login may not change, a click opens no box for typing and a
// drag makes none; the log's line is said on the status bar, not in a box.
TEST_F(RtfLayer, NoBoxOpensForTypingOnALogTheLoginMayNotChange) {
    addRow(1, 1000, kRtf, QStringLiteral("TEXT_BOTTOM = 3"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    kv::SetLogReadOnly(doc.get(), QStringLiteral("You (GEO) may read the well W1 but not change it."), QString(),
                       false);
    ASSERT_FALSE(kv::ReadOnlyLineOf(doc.get()).isEmpty());
    v->OnLayerLButtonUp(0, 40, row(1001));
    EXPECT_EQ(v->Editor(), nullptr);
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "1");
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_NE(std::find(rui->statusTexts.begin(), rui->statusTexts.end(),
                        QStringLiteral("You (GEO) may read the well W1 but not change it.")),
              rui->statusTexts.end());
    kv::SetLogReadOnly(doc.get(), QString(), QString(), false);
    v->OnLayerLButtonUp(0, 40, row(1001));
    ASSERT_NE(v->Editor(), nullptr);

    // An untouched box open at a revoke holds no typing: closing the log or
    // a rebuild lets it go unasked.
    kv::SetLogReadOnly(doc.get(), QStringLiteral("You (GEO) have no access to the well W1: nothing is saved here."),
                       QString(), false);
    rui->boxes.clear();
    EXPECT_FALSE(kv::WindowHoldsWork(v->Editor()));
    EXPECT_TRUE(kv::OfferToSaveWork(v->Editor(), true));
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    ASSERT_NE(v->Editor(), nullptr);
    kv::SetLogReadOnly(doc.get(), QString(), QString(), false);

    // Typing in a box open when the well turns read-only (a revoke) stays on
    // view: no end of editing writes it, and a click outside asks before the
    // box lets it go.
    const QString stored = field(1, "TEXT_DESC");
    v->Editor()->insertPlainText(QStringLiteral("typed before the revoke"));
    kv::SetLogReadOnly(doc.get(), QStringLiteral("You (GEO) have no access to the well W1: nothing is saved here."),
                       QString(), false);
    EXPECT_FALSE(v->EndEditing(true));
    rui->answers = {kv::IdNo};
    v->m_ptDown = QPoint(150, row(1090));
    v->OnLayerLButtonUp(0, 150, row(1090));
    ASSERT_NE(v->Editor(), nullptr);
    EXPECT_TRUE(v->Editor()->toPlainText().contains("typed before the revoke"));
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes.front().text.contains("cannot be saved")) << rui->boxes.front().text.toStdString();
    rui->answers = {kv::IdYes};
    v->OnLayerLButtonUp(0, 150, row(1090));
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(field(1, "TEXT_DESC"), stored);
    kv::SetLogReadOnly(doc.get(), QString(), QString(), false);
}

TEST_F(RtfLayer, TogglesAndDisplayScaleCombo) {
    addRow(1, 1010, kRtf, QStringLiteral("DISPLAY_SCALE = 96"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    doc->m_logScale = 96; // where the box is drawn
    render();
    v->OnLayerLButtonUp(0, 40, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    v->OnCommand(214);
    EXPECT_EQ(field(1, "BOX_DISPLAY"), "N");
    EXPECT_FALSE(v->GetCommandCheck(45008));
    v->OnCommand(45010);
    EXPECT_EQ(field(1, "LINE_HEAD_ARROW"), "Y");
    EXPECT_TRUE(v->GetCommandCheck(45010));
    EXPECT_EQ(v->DisplayScaleItem(), "1:96");
    // Refused entries keep the stored scale.
    EXPECT_FALSE(v->ApplyDisplayScale(QStringLiteral("1:4")));
    EXPECT_FALSE(v->ApplyDisplayScale(QStringLiteral("1:6000")));
    EXPECT_EQ(field(1, "DISPLAY_SCALE").toDouble(), 96);
    EXPECT_TRUE(v->ApplyDisplayScale(QStringLiteral("1:240")));
    EXPECT_EQ(field(1, "DISPLAY_SCALE").toDouble(), 240);
    EXPECT_TRUE(v->ApplyDisplayScale(QStringLiteral("All Scales")));
    EXPECT_EQ(field(1, "DISPLAY_SCALE"), "");
    v->ApplyLineStyle(QStringLiteral("Wavy"));
    EXPECT_EQ(field(1, "LINE_STYLE"), "Wavy");
    // Aligned to the right edge of the layer.
    v->AlignEdited(3);
    EXPECT_EQ(field(1, "BOX_ALIGNMENT"), "r");
    EXPECT_NEAR(field(1, "TEXT_X").toDouble(), (200.0 - 96) / 96, 0.011);
}

TEST_F(RtfLayer, RangeCommandsReachTheWholeGroup) {
    addRow(1, 1010, kRtf);
    addRow(2, 5000, kRtf); // far outside the loaded window
    addRow(3, 1050, QStringLiteral("plain"), QStringLiteral("TEXT_RIGHT = 1"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    render();
    v->SetDisplayScaleRange(QStringLiteral("240"), 0, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT DISPLAY_SCALE FROM KV_RTF_ANNOTATION ORDER BY ID")),
              (QStringList{"240", "240", "240"}));
    v->AlignRange(1, 1000, 1020);
    EXPECT_EQ(field(1, "BOX_ALIGNMENT"), "l");
    EXPECT_EQ(field(2, "BOX_ALIGNMENT"), "");
    kv::RichCharFormat red;
    red.mask = kv::cfm::Color;
    red.textColor = kv::RGB(255, 0, 0);
    v->FontRange(red, 0, 0);
    EXPECT_TRUE(field(2, "TEXT_DESC").contains("\\red255\\green0\\blue0"));
    EXPECT_EQ(field(3, "TEXT_DESC"), "plain"); // plain rows are not RTF
    v->ResizeToTrack(0, 0);
    EXPECT_NEAR(field(2, "TEXT_RIGHT").toDouble(), 200.0 / 96, 0.011);
    // Through the command and its dialogs.
    kv::rtfanno::SetFormatRangeAnswer([](double* a, double* b) {
        *a = 1000;
        *b = 1020;
        return true;
    });
    kv::rtfanno::SetDisplayScaleAnswer([](const QStringList& items, QString* item) {
        *item = items.value(items.indexOf(QStringLiteral("1:480")));
        return true;
    });
    v->OnCommand(305);
    EXPECT_EQ(field(1, "DISPLAY_SCALE").toDouble(), 480);
    EXPECT_EQ(field(2, "DISPLAY_SCALE").toDouble(), 240);
}

// Anna, on her own login, rewrites a box after this log read it; a range font
// change then puts the font on her words, not on the words this log read.
TEST_F(RtfLayer, ARangeFontChangeKeepsAColleaguesNewerWords) {
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    addRow(1, 1010, QStringLiteral("{\\rtf1\\ansi\\pard old words\\par}"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    render();
    anna.db().execute(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ? WHERE ID = 1"),
                      {QStringLiteral("{\\rtf1\\ansi\\pard anna's newer words\\par}")});
    kv::RichCharFormat red;
    red.mask = kv::cfm::Color;
    red.textColor = kv::RGB(255, 0, 0);
    v->FontRange(red, 1000, 1020);
    EXPECT_EQ(kv::annotations::RtfToPlain(field(1, "TEXT_DESC")).trimmed(), QStringLiteral("anna's newer words"));
    EXPECT_TRUE(field(1, "TEXT_DESC").contains("\\red255\\green0\\blue0"));
}

TEST_F(RtfLayer, ListDeletesOnlyTheChosenAnnotation) {
    addRow(1, 1010, kRtf);
    addRow(2, 1010, QStringLiteral("plain O'Brien"));
    addRow(3, 3000, kRtf);
    makePane(200, 800);
    render();
    CRTFListDlg dlg(nullptr, &tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), doc.get(), true);
    ASSERT_EQ(dlg.List()->count(), 3);
    EXPECT_EQ(dlg.List()->itemText(1), "1010     plain O'Brien");
    EXPECT_TRUE(dlg.List()->itemText(0).endsWith("WWWW WWWW WWWW"));
    EXPECT_TRUE(dlg.MoveToButton()->isEnabled());
    dlg.List()->setCurrentIndex(1);
    EXPECT_EQ(dlg.Preview()->GetPlainText(), "plain O'Brien");
    dlg.OnDelete();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_RTF_ANNOTATION ORDER BY ID")), (QStringList{"1", "3"}));
    EXPECT_EQ(dlg.List()->count(), 2);
    EXPECT_EQ(dlg.List()->currentIndex(), 1);
    // A row outside the loaded window goes too, and only it.
    dlg.OnDelete();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_RTF_ANNOTATION")), QStringList{"1"});
    // Move To is off while an editor is open.
    view()->OnLayerLButtonUp(0, 40, row(1011));
    ASSERT_NE(view()->Editor(), nullptr);
    CRTFListDlg during(nullptr, &tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), doc.get(), false);
    EXPECT_FALSE(during.MoveToButton()->isEnabled());
}

TEST(RtfScaleItems, RatioAndInchLists) {
    EXPECT_EQ(kv::rtfanno::DisplayScaleItems(true).value(11), "1:240");
    EXPECT_EQ(kv::rtfanno::DisplayScaleItems(false).value(5), "5\"");
    EXPECT_EQ(kv::rtfanno::ScaleOfItem("1:240", true), "240");
    EXPECT_EQ(kv::rtfanno::ScaleOfItem("2\"", false), "2");
    EXPECT_EQ(kv::rtfanno::ScaleOfItem("All Scales", false), "");
    kv::rtfanno::SetDisplayScaleAnswer([](const QStringList&, QString* item) {
        *item = QStringLiteral("5\"");
        return true;
    });
    QString scale;
    ASSERT_TRUE(kv::rtfanno::AskDisplayScale(false, &scale));
    EXPECT_EQ(scale, "240");
    kv::rtfanno::SetDisplayScaleAnswer({});
}

// Leader lines on a white image: ink counts along and across.
class LeaderLines : public ::testing::Test {
protected:
    QImage draw(QPoint a, QPoint b, const kv::rtfanno::LeaderStyle& s, int dpi = 96) {
        QImage img = kv::makeImage(300 * dpi / 96, 300 * dpi / 96, dpi);
        QPainter p(&img);
        kv::DC dc(&p, &img);
        kv::rtfanno::DrawLeaderLine(dc, a, b, s);
        p.end();
        return img;
    }
    static int ink(const QImage& img, QRect r) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(r.bottom(), img.height() - 1); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(r.right(), img.width() - 1); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    }
};

TEST_F(LeaderLines, StylesArrowsAndEndMarks) {
    kv::rtfanno::LeaderStyle s;
    // Straight: one pixel wide along the row.
    QImage straight = draw({20, 100}, {220, 100}, s);
    EXPECT_EQ(ink(straight, QRect(20, 95, 200, 11)), ink(straight, QRect(20, 100, 200, 1)));
    // A wave leaves the row; a lower-case name draws straight.
    s.style = QStringLiteral("Wavy");
    QImage wave = draw({20, 100}, {220, 100}, s);
    EXPECT_GT(ink(wave, QRect(20, 95, 200, 11)) - ink(wave, QRect(20, 100, 200, 1)), 20);
    s.style = QStringLiteral("wavy");
    EXPECT_EQ(draw({20, 100}, {220, 100}, s), straight);
    // End marks only come with an arrow flag.
    s.style.clear();
    s.headEnd = true;
    EXPECT_EQ(draw({20, 100}, {220, 100}, s), straight);
    // Arrows: thickness 1 and 3 the same size, 4 twice as large.
    s.headEnd = false;
    s.headArrow = true;
    auto arrowInk = [&](double t) {
        s.thickness = t;
        QImage img = draw({20, 150}, {220, 150}, s);
        return ink(img, QRect(190, 120, 40, 27)) + ink(img, QRect(190, 154, 40, 27));
    };
    const int one = arrowInk(1);
    EXPECT_GT(one, 5);
    EXPECT_EQ(arrowInk(3), one);
    EXPECT_GT(arrowInk(4), 3 * one);
    // A wave with a head arrow stops 10 pixels before the tail.
    s.thickness = 1;
    QImage stopped = kv::makeImage(300, 300, 96);
    {
        QPainter p(&stopped);
        kv::DC dc(&p, &stopped);
        kv::rtfanno::DrawWave(dc, {20, 100}, {220, 100}, s, 4, 1, 42);
    }
    EXPECT_GT(ink(stopped, QRect(20, 90, 190, 20)), 100);
    EXPECT_EQ(ink(stopped, QRect(212, 90, 20, 20)), 0);
}

} // namespace

namespace {

using kv::rtfanno::AnnoFontSettings;

class AnnoFontDialog : public RtfLayer {};

TEST_F(AnnoFontDialog, IntervalsRefusalsAndQuotes) {
    addRow(1, 1010, QStringLiteral("a"));
    addRow(2, 1050, QStringLiteral("b"));
    exec(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y) VALUES ('W1', 'G''2', 5, 1010)"));
    AnnoFontSettings s;
    s.fontSize = QStringLiteral("12");
    s.textBold = true;
    s.indicator = QStringLiteral("O'");
    s.displayScaleIndex = 6;
    // 0 to 0: the whole group, never another group.
    ASSERT_TRUE(kv::rtfanno::ApplyAnnoFontSettings(tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), s));
    EXPECT_EQ(column(QStringLiteral("SELECT FONT_SIZE FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'G1' ORDER BY ID")),
              (QStringList{"12", "12"}));
    EXPECT_EQ(field(1, "HEADING_IND"), "O'");
    EXPECT_EQ(field(1, "TEXT_BOLD"), "Y");
    EXPECT_EQ(field(1, "DISPLAY_SCALE").toDouble(), 240);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'G''2' AND FONT_SIZE IS NOT NULL"), "0");
    // An interval: its rows only; a group holding a quote.
    s.from = QStringLiteral("1000");
    s.to = QStringLiteral("1020");
    s.fontSize = QStringLiteral("8");
    ASSERT_TRUE(kv::rtfanno::ApplyAnnoFontSettings(tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), s));
    EXPECT_EQ(column(QStringLiteral("SELECT FONT_SIZE FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'G1' ORDER BY ID")),
              (QStringList{"8", "12"}));
    ASSERT_TRUE(kv::rtfanno::ApplyAnnoFontSettings(tdb.db(), QStringLiteral("W1"), QStringLiteral("G'2"), s));
    EXPECT_EQ(column_("SELECT FONT_SIZE FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'G''2'"), "8");
    // 100 to 50 is refused; an empty size too.
    s.from = QStringLiteral("100");
    s.to = QStringLiteral("50");
    rui->boxes.clear();
    EXPECT_FALSE(kv::rtfanno::ApplyAnnoFontSettings(tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), s));
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, "A must be greater than or equal to B.");
    s.from = QStringLiteral("0");
    s.to = QStringLiteral("0");
    s.fontSize.clear();
    EXPECT_FALSE(kv::rtfanno::ApplyAnnoFontSettings(tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"), s));
    EXPECT_EQ(rui->boxes.back().text, "Mandatory field cannot be empty.");
}

TEST_F(AnnoFontDialog, AFailingUpdateRollsBackAndStaysOpen) {
    addRow(1, 1010, QStringLiteral("a"));
    kvtest::ForceFailure(tdb, QStringLiteral("KV_RTF_ANNOTATION"), QStringLiteral("UPDATE"));
    CAnnoFontSizeDlg dlg(nullptr, &tdb.db(), QStringLiteral("W1"), QStringLiteral("G1"));
    dlg.show();
    dlg.OnChange();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().caption, "Database Error");
    EXPECT_EQ(field(1, "FONT_SIZE"), "");
}

// A stand-in for the description transfer dialog: records what a click hands over.
class TransferProbe : public QWidget, public kv::annotations::IDescriptionTransfer {
public:
    QRect layer;
    QPoint click;
    QStringList calls;
    void SetClickPlace(const QRect& layerRect, const QPoint& at, double) override {
        layer = layerRect;
        click = at;
    }
    bool TransferDescriptions(const QString& uwi, const QString& group, const QString& depth) override {
        calls << uwi + QLatin1Char('|') + group + QLatin1Char('|') + depth;
        return false;
    }
};

TEST_F(RtfLayer, AClickHandsTheCursorDepthToTheTransferDialog) {
    makePane();
    CExtRichEditView* v = view();
    ASSERT_NE(v, nullptr);
    auto* probe = new TransferProbe;
    doc->m_cursorDepth = CNumberText(1012.5, 2);
    v->OnLayerClick(0, 30, row(1012.5));
    EXPECT_TRUE(probe->calls.isEmpty());
    doc->SetModelessDialog(probe, 13, nullptr);
    v->OnLayerClick(0, 30, row(1012.5));
    EXPECT_EQ(probe->calls, QStringList{"W1|G1|1012.500000"});
    EXPECT_EQ(probe->click, QPoint(30, row(1012.5)));
    EXPECT_EQ(doc->m_pCurrentLayerView, v);
    // A click on the header (it makes the layer active) is at no depth: it
    // places nothing, in a vertical log and in a horizontal one.
    v->OnLayerClick(0, 30, 40);
    doc->m_isVertical = false;
    v->OnLayerClick(0, 40, row(1012.5));
    doc->m_isVertical = true;
    EXPECT_EQ(probe->calls.size(), 1);
    // Another kind of modeless dialog gets nothing.
    doc->m_modelessKind = 38;
    v->OnLayerClick(0, 30, row(1012.5));
    EXPECT_EQ(probe->calls.size(), 1);
}

TEST_F(RtfLayer, ThePanesClickReachesTheTransferDialog) {
    makePane();
    CExtRichEditView* v = view();
    ASSERT_NE(v, nullptr);
    auto* probe = new TransferProbe;
    doc->SetModelessDialog(probe, 13, nullptr);
    pane->m_pActiveLayer = v;
    pane->OnLButtonDown(1, 30, row(1020));
    pane->OnLButtonUp(0, 30, row(1020));
    pane->m_mouseLeft.FlushPending();
    ASSERT_EQ(probe->calls.size(), 1);
    EXPECT_TRUE(probe->calls.front().startsWith("W1|G1|1020.0")) << probe->calls.front().toStdString();
}

// The main frame's "Line Toolbar" and "RTF Toolbar" while a box is edited.
class RtfBars : public RtfLayer {
protected:
    void SetUp() override {
        RtfLayer::SetUp();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->OnCreate());
        frame->FillUnitLists(QStringLiteral("M"));
        host->mainFrame = frame.get();
        for (int bar : {int(ID_VIEW_LINE_TOOLBAR), int(ID_VIEW_RTF_TOOLBAR)})
            if (frame->IsBarVisible(bar))
                frame->ToggleBar(bar);
    }
    void TearDown() override {
        pane.reset();
        host->mainFrame = nullptr;
        frame.reset();
        RtfLayer::TearDown();
    }
    bool barsShown() const {
        return frame->IsBarVisible(ID_VIEW_LINE_TOOLBAR) && frame->IsBarVisible(ID_VIEW_RTF_TOOLBAR);
    }
    bool barsHidden() const {
        return !frame->IsBarVisible(ID_VIEW_LINE_TOOLBAR) && !frame->IsBarVisible(ID_VIEW_RTF_TOOLBAR);
    }
    void choose(int id, const QString& text) {
        QComboBox* box = frame->SelectionList(id);
        box->setCurrentIndex(box->findText(text));
        ASSERT_EQ(box->currentText(), text);
        EXPECT_TRUE(pane->dispatchCommand(id));
    }
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(RtfBars, ShownWhileEditingWithTheRowInTheirCombos) {
    addRow(1, 1010, kRtf, QStringLiteral("DISPLAY_SCALE = 240, LINE_STYLE = 'Wavy', LINE_THICKNESS = 3"));
    makePane(200, 800);
    CExtRichEditView* v = view();
    pane->m_pActiveLayer = v;
    render();
    EXPECT_TRUE(barsHidden());
    v->OnLayerLButtonUp(0, 40, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    EXPECT_TRUE(barsShown());
    EXPECT_EQ(frame->SelectionList(IDC_LINE_SCALES)->currentText(), "1:240");
    EXPECT_EQ(frame->SelectionList(IDC_LINE_STYLE)->currentText(), "Wavy");
    EXPECT_EQ(frame->SelectionList(IDC_LINE_SIZE)->currentText(), "3");
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"), QStringLiteral("Show Line Tool Bar")), "y");

    // A choice in a combo reaches the edited row through the pane.
    choose(IDC_LINE_STYLE, QStringLiteral("Sine Wave"));
    EXPECT_EQ(field(1, "LINE_STYLE"), "Sine Wave");
    choose(IDC_LINE_SIZE, QStringLiteral("5"));
    EXPECT_EQ(field(1, "LINE_THICKNESS").toDouble(), 5);
    choose(IDC_LINE_SCALES, QStringLiteral("1:480"));
    EXPECT_EQ(field(1, "DISPLAY_SCALE").toDouble(), 480);
    choose(IDC_LINE_SCALES, QStringLiteral("All Scales"));
    EXPECT_EQ(field(1, "DISPLAY_SCALE"), "");

    // The bar buttons and their check marks go to the layer too.
    kv::CmdUI box(45008);
    ASSERT_TRUE(pane->dispatchUpdate(box));
    EXPECT_EQ(box.check().value_or(-1), 1);
    EXPECT_TRUE(pane->dispatchCommand(45008));
    EXPECT_EQ(field(1, "BOX_DISPLAY"), "N");
    // Formatting commands go to the editor.
    v->Editor()->selectAll();
    EXPECT_TRUE(pane->dispatchCommand(32792)); // Bold
    kv::CmdUI bold(32792);
    ASSERT_TRUE(pane->dispatchUpdate(bold));
    EXPECT_EQ(bold.check().value_or(-1), 1);

    // Leaving the box hides both bars.
    v->m_ptDown = QPoint(150, row(1090));
    v->OnLayerLButtonUp(0, 150, row(1090));
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_TRUE(barsHidden());
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"), QStringLiteral("Show RTF Tool Bar")), "n");
    // Without an editor the formatting commands are not the layer's.
    kv::CmdUI idle(32792);
    EXPECT_FALSE(pane->dispatchUpdate(idle));
}

TEST_F(RtfLayer, RubberBandsArePaneOverlays) {
    addRow(1, 1010, kRtf);
    makePane(200, 800);
    CExtRichEditView* v = view();
    render();
    // Dragging a new box shows its focus rectangle over the pane.
    v->OnTrackRect(0, 20, row(1030), 120, row(1036), 20, row(1030), 120, row(1036));
    EXPECT_EQ(v->m_rcBox, kv::Rect(20, row(1030), 120, row(1036))); // the band is the box to be
    ASSERT_TRUE(pane->HasRubberRect());
    EXPECT_EQ(pane->RubberRect(), kv::Rect(20, row(1030), 120, row(1036)));
    EXPECT_GT(darkInRow(pane->grab().toImage(), row(1030), 22, 118), 10) << "the rectangle's top edge";
    EXPECT_EQ(darkInRow(render(), row(1030), 22, 118), 0) << "nothing is drawn into the log";
    // The band's depths are marked across the layer, and the band is the box to be.
    EXPECT_EQ(v->m_rcMarker, kv::Rect(v->m_rcLayer.left, row(1030), v->m_rcLayer.right, row(1036)));
    {
        const QImage shown = pane->grab().toImage();
        const QRgb red = shown.pixel(v->m_rcLayer.right - 2, row(1033));
        EXPECT_TRUE(qRed(red) > 200 && qGreen(red) < 80) << "the marker's outline";
    }

    // While editing, the leader line to be, dragged from the box's edge,
    // follows the held button.
    v->OnLayerLButtonUp(0, 40, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    EXPECT_FALSE(pane->HasRubberRect());
    const QPoint start(130, row(1014)), end(130, row(1060));
    v->OnLayerLButtonDown(1, start.x(), start.y());
    v->m_ptDown = start;
    pane->m_mouseLeft.m_state = CMouseTracking::Pressed;
    v->OnLayerMouseMove(1, 130, row(1050));
    v->OnLayerMouseMove(1, end.x(), end.y());
    ASSERT_TRUE(pane->HasRubberLine());
    EXPECT_EQ(pane->RubberLine(), QLine(start, end));
    const QImage shown = pane->grab().toImage();
    int ink = 0;
    for (int y = row(1045); y < row(1058); ++y)
        ink += dark(shown, 130, y) ? 1 : 0;
    EXPECT_GT(ink, 20);
    // Without the button nothing follows.
    pane->ClearRubber();
    v->OnLayerMouseMove(0, 130, row(1070));
    EXPECT_FALSE(pane->HasRubberLine());
    // The drag's end stores the line and takes the rubber line away.
    pane->SetRubberLine(start, end);
    v->OnLayerDragSelect(0, end.x(), end.y());
    EXPECT_FALSE(pane->HasRubberLine());
    EXPECT_EQ(field(1, "LINE_HEAD_Y").toDouble(), 1014);
    EXPECT_EQ(field(1, "LINE_TAIL_Y").toDouble(), 1060);
    pane->m_mouseLeft.m_state = CMouseTracking::Idle;
}

// A horizontal log: depth runs along x, TEXT_X is inches up from the layer's
// bottom and "left" aligns against the bottom.
TEST_F(RtfLayer, HorizontalLogsPlaceEditAndAlignAcrossTheBottom) {
    doc->m_isVertical = false;
    addRow(1, 1010, kRtf, QStringLiteral("TEXT_X = 0.75"));
    makePane(800, 300);
    CExtRichEditView* v = view();
    render();
    const kv::Rect layerRect = v->GetLayerRect();
    ASSERT_FALSE(layerRect.isEmpty());
    const int bottom = layerRect.bottom;

    // The box: left at the depth, top 0.75 inch above the layer's bottom.
    QImage img = render();
    const int top = bottom - 72;
    EXPECT_GT(inkInRect(img, row(1010) + 8, top + 8, row(1010) + 88, top + 40), 20);
    EXPECT_EQ(inkInRect(img, row(1010) + 8, bottom - 18, row(1010) + 88, bottom - 2), 0);

    std::vector<LayerMenuItem> menu;
    v->AddContextMenuItems(menu);
    QStringList words;
    for (const LayerMenuItem& item : menu.at(0).children.at(2).children)
        words << item.text;
    EXPECT_EQ(words, (QStringList{"Bottom", "Center", "Top"}));

    // A dragged rectangle becomes a row with its depth from the left edge.
    const int rtop = bottom - 150, rbottom = bottom - 102;
    v->m_ptDown = QPoint(row(1050), rtop);
    v->OnDragRect(0, row(1050), rtop, row(1050) + 96, rbottom);
    v->OnLayerDragSelect(0, row(1050) + 96, rbottom);
    const int id = column_("SELECT MAX(ID) FROM KV_RTF_ANNOTATION").toInt();
    ASSERT_NE(id, 1);
    EXPECT_EQ(field(id, "TEXT_Y").toDouble(), 1050);
    EXPECT_NEAR(field(id, "TEXT_X").toDouble(), 102.0 / 96, 0.011);
    EXPECT_NEAR(field(id, "TEXT_RIGHT").toDouble(), 1.0, 0.011);
    EXPECT_NEAR(field(id, "TEXT_BOTTOM").toDouble(), 0.5, 0.011);
    ASSERT_NE(v->Editor(), nullptr);
    // Saving takes the depth from the editor's left edge.
    v->Editor()->insertPlainText(QStringLiteral("Fault"));
    v->Editor()->move(row(1060), v->Editor()->y());
    v->Editor()->m_onMoved();
    v->EndEditing(true);
    EXPECT_EQ(field(id, "TEXT_Y").toDouble(), 1060);

    // Aligning the edited box: 211 against the bottom, 213 against the top.
    v->OnLayerLButtonUp(0, row(1012), top + 20);
    ASSERT_NE(v->Editor(), nullptr);
    ASSERT_EQ(v->Editor()->m_id, 1);
    v->OnCommand(211);
    EXPECT_EQ(field(1, "BOX_ALIGNMENT"), "l");
    EXPECT_EQ(field(1, "TEXT_X").toDouble(), 1);
    v->OnCommand(213);
    EXPECT_EQ(field(1, "BOX_ALIGNMENT"), "r");
    EXPECT_NEAR(field(1, "TEXT_X").toDouble(), layerRect.height() / 96.0, 0.011);
    v->EndEditing(false);

    // The range alignments: "l" puts TEXT_X at the box height, "r" at the layer's top.
    v->AlignRange(1, 0, 0);
    EXPECT_NEAR(field(1, "TEXT_X").toDouble(), 0.5, 0.001);
    v->AlignRange(3, 0, 0);
    EXPECT_NEAR(field(1, "TEXT_X").toDouble(), bottom / 96.0, 0.011);
    v->AlignRange(2, 0, 0);
    EXPECT_NEAR(field(1, "TEXT_X").toDouble(), (layerRect.height() / 2 + 24) / 96.0, 0.011);
    EXPECT_EQ(field(1, "BOX_ALIGNMENT"), "c");
}

} // namespace

namespace {

// A box opened and left untouched while a colleague's words arrive: ending
// the edit keeps them, whether this log read them again or not; a box opened
// and typed in asks, and the end of the same edit posted while the question is
// up waits for it.
TEST_F(RtfLayer, AnUntouchedOpenBoxKeepsAColleaguesWords) {
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W1");
    auto rtf = [](const QString& plain) { return "{\\rtf1\\ansi\\pard " + plain + "\\par}"; };
    auto stored = [&] { return kv::annotations::RtfToPlain(field(1, "TEXT_DESC")).trimmed(); };
    addRow(1, 1010, rtf("ben-1"));
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    for (const bool readAgain : {false, true}) {
        SCOPED_TRACE(readAgain);
        exec("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ?", {rtf("ben-1")});
        v->Buffer()->Reload();
        v->m_ptDown = QPoint(48, row(1011));
        v->OnLayerLButtonUp(0, 48, row(1011));
        ASSERT_NE(v->Editor(), nullptr);
        anna.db().execute("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ? WHERE ID = 1", {rtf("anna-2")});
        if (readAgain)
            v->Buffer()->Reload();
        rui->boxes.clear();
        v->m_ptDown = QPoint(250, row(1050));
        v->OnLayerLButtonUp(0, 250, row(1050)); // a click outside the box
        EXPECT_EQ(v->Editor(), nullptr);
        EXPECT_TRUE(rui->boxes.empty());
        EXPECT_EQ(stored(), "anna-2");
    }
    // Typed in: the question; an end of the edit arriving inside it is not run twice.
    v->m_ptDown = QPoint(48, row(1011));
    v->OnLayerLButtonUp(0, 48, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    anna.db().execute("UPDATE KV_RTF_ANNOTATION SET TEXT_DESC = ? WHERE ID = 1", {rtf("anna-3")});
    v->Editor()->setPlainText("ben-3");
    rui->boxes.clear();
    rui->answers = {kv::IdYes, kv::IdYes};
    rui->whileShown = [&](const kvtest::ShownBox&) { v->EndEditing(true); };
    v->EndEditing(true);
    rui->whileShown = nullptr;
    EXPECT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(stored(), "ben-3");
}

// A box clicked once, the log scrolled under it (End), then a click outside:
// the box stays at its depth. A move by its frame is written at once.
TEST_F(RtfLayer, ABoxMovesOnlyWhenTheUserMovesIt) {
    addRow(1, 1010, kRtf);
    makePane(300, 800);
    CExtRichEditView* v = view();
    render();
    v->m_ptDown = QPoint(48, row(1011));
    v->OnLayerLButtonUp(0, 48, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    doc->m_topDepth += 3; // the log scrolled, the open box did not
    render();
    v->m_ptDown = QPoint(250, row(1050));
    v->OnLayerLButtonUp(0, 250, row(1050));
    ASSERT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(field(1, "TEXT_Y").toDouble(), 1010);
    EXPECT_EQ(field(1, "TEXT_X").toDouble(), 0.25);
    doc->m_topDepth -= 3;
    render();
    // Moved by its frame 2 m down: written at the end of the move.
    v->m_ptDown = QPoint(48, row(1011));
    v->OnLayerLButtonUp(0, 48, row(1011));
    ASSERT_NE(v->Editor(), nullptr);
    v->Editor()->move(v->Editor()->x(), v->Editor()->y() + int(2 * pixelsPerUnit));
    v->Editor()->m_onMoved();
    EXPECT_NEAR(field(1, "TEXT_Y").toDouble(), 1012, 0.2);
    v->EndEditing(true);
    EXPECT_NEAR(field(1, "TEXT_Y").toDouble(), 1012, 0.2);
    EXPECT_EQ(field(1, "TEXT_DESC"), kRtf);
}

// Two boxes drawn, typed, one edited again, the other moved; every step
// undone, then redone. The paint's own writes of a new box (its rich text,
// its size) are this user's: no redo takes them for a colleague's change.
TEST_F(RtfLayer, RedoingEveryStepAsksNothing) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    auto paint = [&] {
        render();
        if (v->HasPendingWrites())
            v->RunPendingWrites();
    };
    auto clickAt = [&](int x, double depth) {
        v->m_ptDown = QPoint(x, row(depth));
        v->OnLayerLButtonUp(0, x, row(depth));
        paint();
    };
    auto drawBox = [&](double depth, const QString& text) {
        v->m_ptDown = QPoint(20, row(depth));
        v->OnDragRect(0, 20, row(depth), 116, row(depth) + 48);
        v->OnLayerDragSelect(0, 116, row(depth) + 48);
        ASSERT_NE(v->Editor(), nullptr);
        v->Editor()->insertPlainText(text);
        clickAt(250, 1090);
    };
    drawBox(1010, QStringLiteral("Box A"));
    drawBox(1040, QStringLiteral("Box B"));
    clickAt(48, 1011);
    ASSERT_NE(v->Editor(), nullptr);
    v->Editor()->insertPlainText(QStringLiteral(", sandstone"));
    clickAt(250, 1090);
    clickAt(48, 1041);
    ASSERT_NE(v->Editor(), nullptr);
    v->Editor()->move(v->Editor()->x(), v->Editor()->y() + int(3 * pixelsPerUnit));
    v->Editor()->m_onMoved();
    clickAt(250, 1090);
    const QString all = QStringLiteral("SELECT ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, TEXT_BOTTOM, TEXT_DISPLAY, "
                                       "DISPLAY_SCALE FROM KV_RTF_ANNOTATION ORDER BY ID");
    const auto done = rows(all);
    CUndoRedo& u = *doc->m_pUndoRedo;
    int steps = 0;
    for (; u.CanUndo(); ++steps) {
        doc->OnUndo();
        paint();
    }
    ASSERT_EQ(steps, 4) << "each new box and its first words, a later typing, a move";
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
    while (u.CanRedo()) {
        doc->OnRedo();
        paint();
    }
    for (const auto& b : rui->boxes)
        ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(rows(all), done);
}

// Edit > Undo with a text box open asks about the box's typing first, as a
// rebuild of the panes does. Cancel undoes nothing and keeps the box as
// typed; No lets the typing go and the box's own adding is undone; Yes
// stores the typing, which is then the newest change, and says that nothing
// was undone. An untouched box is asked nothing and goes with its row.
TEST_F(RtfLayer, UndoWithABoxOpenAsksAboutItsTypingFirst) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    CUndoRedo& u = *doc->m_pUndoRedo;
    const auto count = [&] { return column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"); };
    const auto drawBox = [&](const QString& typed) {
        v->m_ptDown = QPoint(20, row(1030));
        v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
        v->OnLayerDragSelect(0, 116, row(1030) + 48);
        if (v->Editor() && !typed.isEmpty())
            QTest::keyClicks(v->Editor(), typed);
        return v->Editor() != nullptr;
    };
    ASSERT_TRUE(drawBox({}));
    rui->boxes.clear();
    doc->OnUndo();
    EXPECT_TRUE(rui->boxes.empty()) << "an untouched box was asked about";
    EXPECT_EQ(count(), "0");
    EXPECT_EQ(v->Editor(), nullptr) << "the box stayed open over no row";

    ASSERT_TRUE(drawBox(QStringLiteral("Fault")));
    rui->answers = {kv::IdCancel};
    doc->OnUndo();
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_TRUE(rui->boxes[0].text.startsWith(QStringLiteral("Save what was typed in the text box at")))
        << rui->boxes[0].text.toStdString();
    EXPECT_EQ(rui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNoCancel);
    ASSERT_NE(v->Editor(), nullptr) << "Cancel closed the box";
    EXPECT_EQ(v->Editor()->toPlainText(), QStringLiteral("Fault"));
    EXPECT_EQ(count(), "1") << "Cancel undid";

    rui->boxes.clear();
    rui->answers = {kv::IdNo};
    doc->OnUndo();
    EXPECT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(count(), "0");

    ASSERT_TRUE(drawBox(QStringLiteral("Fault")));
    rui->boxes.clear();
    rui->answers = {kv::IdYes, kv::IdOk};
    doc->OnUndo();
    EXPECT_EQ(v->Editor(), nullptr);
    ASSERT_EQ(count(), "1") << "the box the answer saved was undone";
    EXPECT_EQ(kv::annotations::RtfToPlain(column_("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION")).trimmed(), "Fault");
    ASSERT_EQ(rui->boxes.size(), 2u);
    EXPECT_TRUE(rui->boxes[1].text.contains(QStringLiteral("nothing was undone"))) << rui->boxes[1].text.toStdString();
    QString label;
    ASSERT_TRUE(u.CanUndo(&label));
    EXPECT_EQ(label, "Edit Annotation");
}

// A new box left without words is not stored: Escape on it, or a click
// beside it, takes back its row, and no undo step brings it back. A box
// typed in stays.
TEST_F(RtfLayer, ANewBoxLeftEmptyIsNotStored) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    CUndoRedo& u = *doc->m_pUndoRedo;
    const auto count = [&] { return column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"); };
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "a click beside it");
        v->m_ptDown = QPoint(20, row(1030));
        v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
        v->OnLayerDragSelect(0, 116, row(1030) + 48);
        ASSERT_NE(v->Editor(), nullptr);
        ASSERT_EQ(count(), "1");
        if (escape) {
            QTest::keyClick(v->Editor(), Qt::Key_Escape);
        } else {
            v->m_ptDown = QPoint(250, row(1090));
            v->OnLayerLButtonUp(0, 250, row(1090));
        }
        EXPECT_EQ(v->Editor(), nullptr);
        EXPECT_EQ(count(), "0") << "an empty box was stored";
        EXPECT_FALSE(u.CanUndo()) << "an undo step of the empty box was left";
    }
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    ASSERT_NE(v->Editor(), nullptr);
    QTest::keyClicks(v->Editor(), QStringLiteral("Shale"));
    QTest::keyClick(v->Editor(), Qt::Key_Escape);
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(count(), "1");
    EXPECT_EQ(kv::annotations::RtfToPlain(column_("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION")).trimmed(), "Shale");
    EXPECT_TRUE(rui->boxes.empty());
}

// A box dragged out and typed into, then, without a click beside it, a
// second box dragged lower down (or after a click inside another box): the
// drag ends the first box as a click beside it would, storing its words,
// and makes the second. Both typings are stored; the first gets no line.
TEST_F(RtfLayer, ASecondBoxDraggedWhileOneIsOpenKeepsBothTypings) {
    addRow(9, 1045, kRtf); // another box, clicked inside in the second round
    makePane(300, 800);
    CExtRichEditView* v = view();
    pane->m_pActiveLayer = v;
    render();
    const auto drag = [&](QPoint from, QPoint to) {
        pane->OnLButtonDown(1, from.x(), from.y());
        for (int k = 1; k <= 4; ++k)
            pane->OnMouseMove(1, from.x() + (to.x() - from.x()) * k / 4,
                              from.y() + (to.y() - from.y()) * k / 4);
        pane->OnLButtonUp(0, to.x(), to.y());
        pane->m_mouseLeft.FlushPending();
    };
    const auto click = [&](QPoint at) {
        pane->OnLButtonDown(1, at.x(), at.y());
        pane->OnLButtonUp(0, at.x(), at.y());
        pane->m_mouseLeft.FlushPending();
    };
    for (const bool clickInsideFirst : {false, true}) {
        SCOPED_TRACE(clickInsideFirst ? "after a click inside another box" : "at once");
        const double j = clickInsideFirst ? 1010 : 1002, k = clickInsideFirst ? 1030 : 1022;
        drag(QPoint(20, row(j)), QPoint(116, row(j + 4)));
        ASSERT_NE(v->Editor(), nullptr) << "the first drag made no box";
        QTest::keyClicks(v->Editor(), QStringLiteral("Box J"));
        if (clickInsideFirst) {
            click(QPoint(60, row(1047)));
            ASSERT_NE(v->Editor(), nullptr);
        }
        drag(QPoint(20, row(k)), QPoint(116, row(k + 4)));
        ASSERT_NE(v->Editor(), nullptr) << "the second drag made no box";
        QTest::keyClicks(v->Editor(), QStringLiteral("Box K"));
        click(QPoint(250, row(1040)));
        EXPECT_EQ(v->Editor(), nullptr);
        const auto stored =
            rows(QStringLiteral("SELECT TEXT_Y, TEXT_DESC, LINE_HEAD_Y, LINE_TAIL_Y FROM "
                                "KV_RTF_ANNOTATION WHERE TEXT_Y IN (?, ?) ORDER BY TEXT_Y"),
                 {j, k});
        ASSERT_EQ(stored.size(), 2u) << "a box was lost";
        EXPECT_EQ(kv::annotations::RtfToPlain(stored[0].value(1)).trimmed(), "Box J");
        EXPECT_TRUE(stored[0].value(2).isEmpty() && stored[0].value(3).isEmpty())
            << "the drag gave the first box a line";
        EXPECT_EQ(kv::annotations::RtfToPlain(stored[1].value(1)).trimmed(), "Box K");
    }
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "5");
    // A drag that starts at the open box's edge is still its leader line.
    drag(QPoint(20, row(1055)), QPoint(116, row(1059)));
    ASSERT_NE(v->Editor(), nullptr);
    QTest::keyClicks(v->Editor(), QStringLiteral("Box L"));
    const int id = column_("SELECT ID FROM KV_RTF_ANNOTATION WHERE TEXT_Y = 1055").toInt();
    drag(QPoint(v->Editor()->geometry().right() + 4, row(1057)), QPoint(200, row(1068)));
    ASSERT_NE(v->Editor(), nullptr) << "the leader drag ended the box";
    EXPECT_EQ(field(id, "LINE_TAIL_Y").toDouble(), 1068);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "6");
}

// A new box given a frame, or a leader line shown, keeps its row when the
// user clicks beside it without writing in it; Undo takes the steps back one
// by one, the box last. Only a box left exactly as it was made goes.
TEST_F(RtfLayer, ANewBoxWithAFrameOrALineButNoWordsIsKept) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    CUndoRedo& u = *doc->m_pUndoRedo;
    const auto count = [&] { return column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"); };
    for (const bool line : {false, true}) {
        SCOPED_TRACE(line ? "Display Line" : "Display Box");
        v->m_ptDown = QPoint(20, row(1030));
        v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
        v->OnLayerDragSelect(0, 116, row(1030) + 48);
        ASSERT_NE(v->Editor(), nullptr);
        if (line) {
            // The leader dragged from the box's edge, then shown.
            const QPoint start(v->Editor()->geometry().right() + 4, row(1032));
            v->m_ptDown = start;
            v->OnLayerLButtonUp(0, 200, row(1040));
            v->OnDragRect(0, start.x(), start.y(), 200, row(1040));
            v->OnLayerDragSelect(0, 200, row(1040));
            ASSERT_NE(v->Editor(), nullptr);
            EXPECT_TRUE(v->OnCommand(216));
        } else {
            EXPECT_TRUE(v->OnCommand(214));
        }
        v->m_ptDown = QPoint(250, row(1090));
        v->OnLayerLButtonUp(0, 250, row(1090));
        EXPECT_EQ(v->Editor(), nullptr);
        ASSERT_EQ(count(), "1") << "the box was dropped";
        EXPECT_EQ(column_(line ? "SELECT LINE_DISPLAY FROM KV_RTF_ANNOTATION"
                               : "SELECT BOX_DISPLAY FROM KV_RTF_ANNOTATION"),
                  "Y");
        int undone = 0;
        while (count() != "0" && u.CanUndo() && undone < 5) {
            doc->OnUndo();
            ++undone;
        }
        EXPECT_EQ(count(), "0") << "Undo did not take the box back";
        EXPECT_EQ(undone, line ? 3 : 2);
    }
}

// An untouched new box whose adding Edit > Undo took back: Redo does not
// bring back a box nobody wrote in.
TEST_F(RtfLayer, RedoDoesNotBringBackAnEmptyNewBox) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    CUndoRedo& u = *doc->m_pUndoRedo;
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    ASSERT_NE(v->Editor(), nullptr);
    doc->OnUndo();
    EXPECT_EQ(v->Editor(), nullptr);
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0");
    EXPECT_FALSE(u.CanRedo());
    doc->OnRedo();
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0")
        << "Redo stored the empty box";
}

// A new box and the words first typed into it are one step: Undo takes the
// box, leaving no empty box stored, and Redo gives it back with its words.
// A later typing into the stored box is a step of its own.
TEST_F(RtfLayer, UndoOfANewBoxsFirstWordsTakesTheBox) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    CUndoRedo& u = *doc->m_pUndoRedo;
    const QString all = QStringLiteral("SELECT ID, TEXT_DESC, TEXT_Y FROM KV_RTF_ANNOTATION ORDER BY ID");
    const auto clickBeside = [&] {
        v->m_ptDown = QPoint(250, row(1090));
        v->OnLayerLButtonUp(0, 250, row(1090));
    };
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    ASSERT_NE(v->Editor(), nullptr);
    QTest::keyClicks(v->Editor(), QStringLiteral("Cavings"));
    clickBeside();
    ASSERT_EQ(v->Editor(), nullptr);
    const auto typed = rows(all);
    ASSERT_EQ(typed.size(), 1u);
    const int id = typed[0].value(0).toInt();

    v->m_ptDown = QPoint(48, row(1031));
    v->OnLayerLButtonUp(0, 48, row(1031));
    ASSERT_NE(v->Editor(), nullptr);
    QTest::keyClicks(v->Editor(), QStringLiteral(" of shale"));
    clickBeside();
    ASSERT_EQ(kv::annotations::RtfToPlain(field(id, "TEXT_DESC")).trimmed(), "Cavings of shale");
    const auto retyped = rows(all);

    doc->OnUndo();
    EXPECT_EQ(rows(all), typed) << "the later typing's undo";
    doc->OnUndo();
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0") << "an empty box was left stored";
    EXPECT_FALSE(u.CanUndo());
    doc->OnRedo();
    EXPECT_EQ(rows(all), typed) << "Redo gave back the box without its words";
    doc->OnRedo();
    EXPECT_EQ(rows(all), retyped);
    EXPECT_FALSE(u.CanRedo());
    for (const auto& b : rui->boxes)
        ADD_FAILURE() << b.text.toStdString();
}

// A pane rebuilt (its views go) or a layer refreshed under an untouched new
// box: the box is not kept, nor its steps.
TEST_F(RtfLayer, AnUntouchedNewBoxGoesWithItsPane) {
    makePane(300, 800);
    CExtRichEditView* v = view();
    v->m_ptDown = QPoint(20, row(1030));
    v->OnDragRect(0, 20, row(1030), 116, row(1030) + 48);
    v->OnLayerDragSelect(0, 116, row(1030) + 48);
    ASSERT_NE(v->Editor(), nullptr);
    ASSERT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "1");
    pane.reset();
    EXPECT_EQ(column_("SELECT COUNT(*) FROM KV_RTF_ANNOTATION"), "0") << "the empty box was stored";
    EXPECT_FALSE(doc->m_pUndoRedo->CanUndo());
}

} // namespace
