// The detailed rock type builder: clicks cycle through beds lying in each
// other, lines and over-long beds are refused, a new bed is the current one
// at once, and saves and deletes undo exactly.
#include "app/kelvane_doc.h"
#include "data/det_lithology_buffer.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_rock_builder.h"
#include "logview/doc_access.h"
#include "fills_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture for a log whose only scale row puts group D1 at 0 to 100. Here the builder b is a plain
// object, not the document's tool window, so tests that save or select must call open() first to
// give it a document and a bed buffer.
class DetBuilder : public ::testing::Test {
protected:
    DetBuilder() : f(25) {
        f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("D1"));
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, "
                              "RIGHT_SCALE) VALUES ('W1', 'D1', 0, 0, 0, 100)"));
    }
    // Writes straight to the database, so a loaded buffer knows nothing of the row until its next
    // LoadWindow. Call it before open(). The corners go in as top-left, top-right, base-left,
    // base-right, with sequence 0.
    void bed(double t, double b, double l, double r, const QString& rock) {
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, "
                              "MD_4, TVD_4, MAJOR_ROCK_TYPE, SEQ_NO) VALUES ('W1', 'D1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
               {t, l, t, r, b, l, b, r, rock});
    }
    void open() {
        pane = f.pane();
        auto* v = dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
        ASSERT_TRUE(v && v->m_pBedBuffer);
        b.m_pDoc = f.log.doc.get();
        b.m_pBedBuffer = v->m_pBedBuffer;
        // Reads the beds inserted so far.
        b.m_pBedBuffer->LoadWindow(0, 3000, true, true);
    }
    // Reads the database rather than the buffer, so it shows what was really written. Each row
    // becomes top-base:rock/sequence, as in 1000-1020:ls/0. Sorting makes the result independent
    // of row order, and an empty table gives an empty string.
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT MD_1, MD_4, MAJOR_ROCK_TYPE, SEQ_NO FROM KV_DET_LITHOLOGY")))
            out << QStringLiteral("%1-%2:%3/%4").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2]).arg(r[3].toDouble());
        out.sort();
        return out.join(QLatin1Char(' '));
    }
    void corners(double t, double b, double l, double r) {
        b_set(1, t, l);
        b_set(2, t, r);
        b_set(3, b, l);
        b_set(4, b, r);
    }
    // In corners() the parameter b hides the builder member b, so the calls to the builder go
    // through this helper.
    void b_set(int c, double md, double tvd) { b.SetCorner(md, tvd, c); }
    // Declared before pane and b and so destroyed after them, which keeps the document alive while
    // they go.
    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CDetRockTypeBuilderDlg b;
};

} // namespace

TEST_F(DetBuilder, ClicksCycleThroughNestedBeds) {
    bed(1000, 1020, 0, 50, QStringLiteral("ss"));
    bed(1005, 1015, 10, 40, QStringLiteral("ls"));
    open();
    // The point lies in both beds, 1000-1020 by 0-50 and 1005-1015 by 10-40. Repeating the same
    // click moves on to the next bed that holds it and wraps round: 0, 1, 0.
    const int first = b.SelectBedAt(b.m_pBedBuffer, 1010, 20);
    const int second = b.SelectBedAt(b.m_pBedBuffer, 1010, 20);
    const int third = b.SelectBedAt(b.m_pBedBuffer, 1010, 20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(b.m_strRockType, QStringLiteral("ss"));
    // 80 is beyond both right edges (50 and 40). A miss also drops the earlier selection.
    EXPECT_EQ(b.SelectBedAt(b.m_pBedBuffer, 1010, 80), -1) << "outside both";
    EXPECT_FALSE(b.m_bBedSelected);
}

TEST_F(DetBuilder, LinesAndLongBedsAreRefused) {
    open();
    struct Case {
        double t, bse, l, r;
        const char* message;
    } cases[] = {{1000, 1000, 0, 10, "Area defined cannot be a line."},
                 {1000, 1010, 5, 5, "Area defined cannot be a line."},
                 {1000, 2000.01, 0, 10, "Bed defined cannot be larger than 1000m."}};
    for (const Case& c : cases) {
        b.ResetBed();
        corners(c.t, c.bse, c.l, c.r);
        EXPECT_FALSE(b.OnSave());
        EXPECT_EQ(f.ui->boxes.back().text, QString::fromLatin1(c.message));
    }
    // None of the refused beds left a row behind.
    EXPECT_EQ(table(), QString());
    // Exactly 1000 is allowed; in feet the limit is 3000.
    b.ResetBed();
    corners(1000, 2000, 0, 10);
    b.m_strRockType = QStringLiteral("ss [Sandstone]");
    EXPECT_TRUE(b.OnSave());
    f.log.doc->m_units = QStringLiteral("I");
    b.ResetBed();
    // 2000.5 long: over the metric limit but within the 3000 for feet, so this passes only if the
    // unit is taken into account. The next bed, 3000.5 long, is refused.
    corners(3000, 5000.5, 0, 10);
    EXPECT_TRUE(b.OnSave());
    b.ResetBed();
    corners(3000, 6000.5, 0, 10);
    EXPECT_FALSE(b.OnSave());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Bed defined cannot be larger than 3000ft."));
}

TEST_F(DetBuilder, NewBedIsCurrentAtOnceAndUndoes) {
    open();
    // Corners drawn base first: sorted by MD before saving.
    b.SetCorner(1020, 0, 1);
    b.SetCorner(1000, 0, 2);
    b.SetCorner(1020, 30, 3);
    b.SetCorner(1000, 30, 4);
    b.m_strRockType = QStringLiteral("ls [Limestone]");
    ASSERT_TRUE(b.FinishBed());
    // Only the short form before the bracket is stored, and MD_1 holds the smaller depth although
    // the corners were given base first.
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/0"));
    ASSERT_NE(b.GetCurrentBed(), nullptr) << "the saved bed is current without a click";
    b.m_nStackingSeq = 4;
    // With the new bed current, this save changes its row instead of adding a second one.
    ASSERT_TRUE(b.OnSave());
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/4"));
    f.ui->answers = {kv::IdNo};
    EXPECT_FALSE(b.OnDelete());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Do you really want to DELETE ls [Limestone]?"));
    // Without the confirmation no question is asked, so no further answer is queued.
    b.m_bConfirmDelete = false;
    ASSERT_TRUE(b.OnDelete());
    EXPECT_EQ(table(), QString());
    // Each step is undone singly, newest first: the delete, then the change of sequence from 0 to
    // 4. The redo then repeats only the change of sequence.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/4"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/0"));
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/4"));
}

TEST(DetBuilderSettings, IncrementsFromTheSettings) {
    QTemporaryDir dir;
    kv::setProfilePath(dir.filePath(QStringLiteral("k.ini")));
    CDetRockTypeBuilderDlg b;
    b.LoadIncrements();
    EXPECT_DOUBLE_EQ(b.m_ntMdInc.GetValue(0), 1);
    EXPECT_DOUBLE_EQ(b.m_ntTvdInc.GetValue(0), 1);
    // The setting is an index into the increment list, not a value: index 0 stands for 0.1.
    kv::profile().writeString(QStringLiteral("Det Lith Inc Settings"), QStringLiteral("MD INC"), QStringLiteral("0"));
    b.LoadIncrements();
    EXPECT_DOUBLE_EQ(b.m_ntMdInc.GetValue(0), 0.1);
    b.m_ntTvdInc.SetValue(5);
    b.SaveIncrements();
    // This 5 is also a list index, which for the increment 5 happens to equal the value; an
    // increment of 2 is kept as 4.
    EXPECT_EQ(kv::profile().readString(QStringLiteral("Det Lith Inc Settings"), QStringLiteral("TVD INC"), {}),
              QStringLiteral("5"));
    // The profile path is global, and dir deletes its folder when the test ends, so the path must
    // not stay set.
    kv::setProfilePath(QString());
}

TEST_F(DetBuilder, LayerGesturesDrawBeds) {
    pane = f.pane();
    auto* v = dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    // The rock list of the open window holds the library's sandstone.
    CDBDictionary* previous = kv::logview::docx::SetDictionaryOverride(&f.dict);
    f.tile(QStringLiteral("ss rock"), kv::RGB(230, 200, 0));
    f.dict.m_choices.m_pRows = new CRowArray;
    auto* choice = new CChoiceData;
    choice->m_strCategory = QStringLiteral("rock");
    choice->m_strShortForm = QStringLiteral("ss");
    choice->m_strLongForm = QStringLiteral("sandstone");
    f.dict.m_choices.m_pRows->push_back(choice);
    // No bed exists yet, so the double-click only opens the builder. The test uses this window
    // from here on, not the fixture's b.
    v->OnLayerDoubleClick(0, 50, f.y(1010));
    ASSERT_FALSE(v->m_pBuilder.isNull());
    v->m_pBuilder->SelectRockType(QStringLiteral("rock:ss"));
    // Ctrl drag: an axis-parallel area, snapped to the increments of 1.
    v->BedGesture(0x8, 1000.2, 10.4, 1010.3, 30.6);
    // One drag gives all four corners, so the bed is saved at once, with depths 1000.2 and 1010.3
    // snapped to 1000 and 1010.
    EXPECT_EQ(table(), QStringLiteral("1000-1010:ss/0"));
    // Two strokes: the long sides of a slanted bed.
    v->BedGesture(0, 1020, 0, 1030, 10);
    EXPECT_EQ(v->m_pBuilder->m_nStrokes, 1);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:ss/0")) << "nothing saved after the first stroke";
    // The second stroke runs parallel to the first, 20 further along in TVD. Together their ends
    // are the four corners, and the bed is saved.
    v->BedGesture(0, 1020, 20, 1030, 30);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:ss/0 1020-1030:ss/0"));
    // A click selects the bed under the point.
    v->m_pBuilder->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    EXPECT_GE(v->m_pBuilder->SelectBedAt(v->m_pBedBuffer, 1005, 20), 0);
    EXPECT_EQ(v->m_pBuilder->m_strRockType, QStringLiteral("ss"));
    f.log.doc->CloseModelessDialog();
    // The override is global and f.dict dies with the fixture, so the former dictionary is put
    // back, after the builder that used f.dict is closed.
    kv::logview::docx::SetDictionaryOverride(previous);
}
