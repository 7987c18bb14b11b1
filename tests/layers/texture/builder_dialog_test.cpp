// The builders' own controls: the entire and sub-interval lines with their
// mandatory fields, the undo texts of a save, sequences, the porosity
// pattern and hatch colour, the sizes kept in the settings, and the layers'
// menus that drive them (percent steps, codes, type pictures).
#include "app/depth_window.h"
#include "app/pane_rebuilds.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "app/undo_redo.h"
#include "app/well_cache.h"
#include "layers/texture/builders.h"
#include "layers/texture/category_views.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "texture_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using kvtest::TextureFixture;
namespace tx = kv::texture;

namespace {


// One log with a single "ss" bed from 1000 to 1020 and one rendered pane for a layer of the given
// type. A test opens a builder on it with open(), drives it directly or through the layer's menu
// commands, and then reads back the table rows, the undo text and the fixture's recorded message
// boxes. Declare the builder's holder after this object, so that the dialog goes before the
// document it works on.
struct BuilderLog {
    explicit BuilderLog(int type) : f(type) {
        f.bed(1000, 1020, QStringLiteral("ss"));
        pane = f.pane();
        f.render(*pane);
    }
    CKelvaneDoc* doc() { return f.log.doc.get(); }
    // The window 900 to 1100 encloses the whole bed, so the bed is the entry at index 0. The
    // window is loaded again at each call.
    CLithIntervalBuffer* buffer() {
        QString log = QStringLiteral("GEOLOGIST");
        CLithIntervalBuffer* b = doc()->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
        b->LoadWindow(900, 1100, true, false);
        return b;
    }
    // The document may close its tool dialog itself (an undo does).
    template <class T>
    struct Held {
        // Becomes null when the dialog is destroyed elsewhere, so the destructor then deletes a
        // null pointer, which does nothing, instead of deleting the dialog twice.
        QPointer<T> p;
        ~Held() { delete p.data(); }
        T* operator->() const { return p.data(); }
        T* get() const { return p.data(); }
    };
    // T must be the class that CreateBuilder makes for this kind, or a base of it, because the
    // cast result is used at once. The settings test passes the common base CTextureBuilderDlg for
    // several kinds.
    template <class T>
    std::unique_ptr<Held<T>> open(int kind, bool matrix = false) {
        auto* b = dynamic_cast<T*>(tx::CreateBuilder(doc(), buffer(), kind, matrix));
        b->Register();
        auto h = std::make_unique<Held<T>>();
        h->p = b;
        return h;
    }
    // Menu commands carry no depth of their own. They act at the cursor depth, so a test places
    // the cursor before it sends one.
    void cursor(double depth) { kv::logview::docx::UpdateCursorDepth(doc(), f.y(depth)); }
    // The text of the step that the next undo would take back, or "(none)" when there is no undo
    // list or nothing on it.
    QString undoText() {
        QString d;
        return doc()->m_pUndoRedo && doc()->m_pUndoRedo->CanUndo(&d) ? d : QStringLiteral("(none)");
    }
    // The first two columns come back as one depth range and the others follow after colons, as in
    // "1004.00-1006.00:w rdd:-:rnd". The "-" stands where no class or sequence was set.
    std::vector<QString> rows(const QString& sql) { return f.rowTexts(sql); }
    CLayerView& layer() { return *pane->m_layers[0]; }
    // Builds the list anew at each call, so check marks show the state after the last command.
    std::vector<LayerMenuItem> menu() {
        std::vector<LayerMenuItem> items;
        layer().AddContextMenuItems(items);
        return items;
    }
    // Declared before the pane, so the pane is destroyed first, while the document still exists.
    TextureFixture f;
    std::unique_ptr<CPaneView> pane;
};

// Eight columns give seven parts in an expected text, since the two depths are joined. The order
// puts the entire row at 1000 before a sub-interval at 1004.
const char* kGrainRows = "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, SCALE_SOURCE, TYPE_IND, "
                         "COARSENING_SEQ, PREFIX_CMT FROM KV_LITH_GRAIN_SIZE ORDER BY SUB_TOP_DEPTH, SUB_BASE_DEPTH";

// Lists only the entries handed in, not their children. An entry that just opens a popup shows id
// 0, as in "0 Entire Interval Sequence".
QStringList texts(const std::vector<LayerMenuItem>& items) {
    QStringList out;
    for (const LayerMenuItem& i : items)
        out << QString::number(i.id) + " " + i.text;
    return out;
}

} // namespace

TEST(BuilderDialogs, GrainSizeEntireLineAndSequences) {
    BuilderLog m(13);
    auto held = m.open<CGrainSizeBuilderDlg>(tx::kToolGrainSize);
    CGrainSizeBuilderDlg* b = held->get();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Grain Size Builder"));
    // The saves below go to the bed selected here, so the test ends if there is none.
    ASSERT_GE(b->SelectInterval(1010), 0);
    EXPECT_EQ(b->m_pBedText->text(), QStringLiteral("1000.00 to 1020.00"));
    // Save needs a size class.
    EXPECT_FALSE(b->SaveEntireInterval());
    ASSERT_EQ(m.f.ui->boxes.size(), 1u);
    EXPECT_EQ(m.f.ui->boxes[0].text, QStringLiteral("Mandatory field cannot be empty."));
    EXPECT_TRUE(m.rows(QLatin1String(kGrainRows)).empty());
    // A new entire-interval row, then its sequence; the cache holds what was written.
    b->SetEntireSizes(QStringLiteral("c snd"), QStringLiteral("vc snd"));
    ASSERT_TRUE(b->SaveEntireInterval());
    EXPECT_EQ(m.undoText(), QStringLiteral("Grain Size Interval"));
    // The first argument picks the entire line (true) or the sub-interval (false), and the second
    // gives F when true and C when false. The carbonate test below covers the sub-interval side.
    ASSERT_TRUE(b->SetSequence(true, true, false));
    EXPECT_EQ(m.undoText(), QStringLiteral("Grain Size Sequence"));
    EXPECT_EQ(m.rows(QLatin1String(kGrainRows)),
              std::vector<QString>{"1000.00-1020.00:c snd:vc snd:wentworth:G:F:n"});
    // Looks the row up by the bed's own top and base, 1000 and 1020, which is what makes it the
    // entire row. The scale source was never set here, so the builder must have filled it in.
    const LithSubRow* cached = tx::FindEntireRow(*m.buffer()->GetWholeBedComponent(m.buffer()->GetAt(0)),
                                                 b->m_editor.m_family, 1000, 1020);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->col("SCALE_SOURCE"), QStringLiteral("wentworth"));
    EXPECT_EQ(cached->col("COARSENING_SEQ"), QStringLiteral("F"));
    // A sub-interval from the sub line, then its sequence from the menu command.
    b->SetSubInterval(4, QStringLiteral("f snd"), QStringLiteral("m snd"));
    ASSERT_TRUE(b->AddSubIntervalOfSize(1004));
    // 1006 lies inside 1004 to 1008, so command 242 gives that row its C and leaves the F of the
    // entire row alone.
    m.cursor(1006);
    ASSERT_TRUE(m.layer().OnCommand(242));
    EXPECT_EQ(m.rows(QLatin1String(kGrainRows)),
              (std::vector<QString>{"1000.00-1020.00:c snd:vc snd:wentworth:G:F:n",
                                    "1004.00-1008.00:f snd:m snd:wentworth:G:C:n"}));
    // Del removes only the entire-interval row.
    b->m_pDelete->click();
    EXPECT_EQ(m.rows(QLatin1String(kGrainRows)), std::vector<QString>{"1004.00-1008.00:f snd:m snd:wentworth:G:C:n"});
    EXPECT_EQ(m.undoText(), QStringLiteral("Grain Size Delete Entire"));
    EXPECT_EQ(b->m_pBedText->text(), QStringLiteral("Not Exists"));
    // The menu offers both sequence popups and the scale settings.
    const QStringList menu = texts(m.menu());
    EXPECT_TRUE(menu.contains(QStringLiteral("0 Entire Interval Sequence")));
    EXPECT_TRUE(menu.contains(QStringLiteral("262 Change Scale")));
}

// "SubInterval Sequence" on a bed that has only sub-intervals: the sub row
// takes its sequence, and only the entire line's save is refused.
TEST(BuilderDialogs, CarbonateSubSequenceIsStoredWithoutAnEntireLine) {
    BuilderLog m(39);
    // Stores only a row for 1004 to 1008. No row covers the bed from 1000 to 1020, so the
    // builder's entire line has no class to save.
    m.f.texture(1000, 1020, 1004, 1008, QStringLiteral("pkst"), QStringLiteral("grst"), {}, false, true);
    auto held = m.open<CCarbonateTextureBuilderDlg>(tx::kToolCarbTexture);
    CCarbonateTextureBuilderDlg* b = held->get();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Carbonate Texture Builder"));
    const QString sql = QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, COARSENING_SEQ, MATRIX FROM KV_LITH_CARB_TEXTURE");
    m.cursor(1006);
    // False reports the refused entire line, not that nothing was written: the sub row already has
    // its F and its own undo step.
    EXPECT_FALSE(b->SetSequence(false, true, false));
    EXPECT_EQ(m.rows(sql), std::vector<QString>{"1004.00-1008.00:F:n"});
    ASSERT_EQ(m.f.ui->boxes.size(), 1u);
    EXPECT_EQ(m.f.ui->boxes[0].text, QStringLiteral("Mandatory field cannot be empty."));
    EXPECT_EQ(m.undoText(), QStringLiteral("Carbonate Tex. Sub Sequence"));
    // With an entire class both lines are written; undo takes back the save first.
    b->SetEntireSizes(QStringLiteral("wkest"), QString());
    // One call makes two undo steps, the sub sequence first and the interval save on top of it.
    // The first undo therefore removes the entire row, and the second turns C back into F.
    ASSERT_TRUE(b->SetSequence(false, false, false));
    EXPECT_EQ(m.rows(sql + QStringLiteral(" ORDER BY SUB_TOP_DEPTH")),
              (std::vector<QString>{"1000.00-1020.00:-:n", "1004.00-1008.00:C:n"}));
    EXPECT_EQ(m.undoText(), QStringLiteral("Carbonate Tex. Interval"));
    // An undo may close the builder, so b is not used from here on.
    m.doc()->OnUndo();
    EXPECT_EQ(m.undoText(), QStringLiteral("Carbonate Tex. Sub Sequence"));
    m.doc()->OnUndo();
    EXPECT_EQ(m.rows(sql), std::vector<QString>{"1004.00-1008.00:F:n"});
}

// The size is kept as a whole number of hundredths and read back by the next builder. A size of 0
// is replaced by a default that depends on the kind.
TEST(BuilderDialogs, SubIntervalSizesKeptInTheSettings) {
    struct Case {
        int type, kind;
        // Grain size and porosity grade use a different key from framework and rounding.
        const char* key;
        double size;
        int stored;
    };
    // Zero becomes 1.00 (stored as 100) for grain size but 0.25 (stored as 25) for framework. The
    // size 0.29 checks rounding: 0.29 * 100 is slightly below 29 in floating point, so plain
    // truncation would store 28.
    const Case cases[] = {
        {13, tx::kToolGrainSize, "Subinterval Size 2", 0.25, 25},
        {13, tx::kToolGrainSize, "Subinterval Size 2", 0, 100},
        {14, tx::kToolPorosityGrade, "Subinterval Size 2", 0.29, 29},
        {16, tx::kToolFramework, "Subinterval Size", 0, 25},
        {18, tx::kToolRounding, "Subinterval Size", 2.5, 250},
    };
    for (const Case& c : cases) {
        BuilderLog m(c.type);
        {
            // The first builder is gone at the end of this block, so the second one can only know
            // the size from the settings.
            auto held = m.open<CTextureBuilderDlg>(c.kind);
            CTextureBuilderDlg* b = held->get();
            b->SetSubIntervalSize(c.size);
        }
        // The fallback of -1 matches none of the expected values, so a key that was never written
        // fails the check.
        EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QLatin1String(c.key), -1), c.stored) << c.kind;
        auto againHeld = m.open<CTextureBuilderDlg>(c.kind);
        CTextureBuilderDlg* again = againHeld->get();
        EXPECT_DOUBLE_EQ(again->SubIntervalSize(), c.stored / 100.0) << c.kind;
    }
}

TEST(BuilderDialogs, PorosityPatternAndHatchColour) {
    BuilderLog m(14);
    // A second grade layer, so that the query below covers more than one. Its DISTINCT gives a
    // single row only if both layers took the same pattern.
    m.f.log.addLayer(QStringLiteral("T"), {QStringLiteral("G2"), 14, 2});
    auto held = m.open<CPorosityBuilderDlg>(tx::kToolPorosityGrade);
    CPorosityBuilderDlg* b = held->get();
    EXPECT_EQ(b->m_pSnap->text(), QStringLiteral("Snap To"));
    struct Name {
        int index;
        const char* name;
    };
    // Name and index must convert both ways, with 0 for no pattern. Index 2 is covered further
    // down, where the pattern change stores HS_CROSS.
    for (const Name& n : {Name{0, ""}, Name{1, "HS_FDIAGONAL"}, Name{3, "HS_DIAGCROSS"}, Name{6, "HS_VERTICAL"}}) {
        EXPECT_EQ(CPorosityBuilderDlg::PatternNameFromSelection(n.index), QLatin1String(n.name));
        EXPECT_EQ(CPorosityBuilderDlg::PatternIndexFromName(QLatin1String(n.name)), n.index);
    }
    // Another kind of layer active: refused.
    m.doc()->m_pCurrentLayerView = nullptr;
    // Exactly one message is expected, so setting the index from code must not raise one of its
    // own. The selection outlives the refusal, and the second attempt uses it again.
    b->m_pPattern->setCurrentIndex(2);
    EXPECT_FALSE(b->OnPatternChanged());
    ASSERT_EQ(m.f.ui->boxes.size(), 1u);
    EXPECT_EQ(m.f.ui->boxes[0].text, QStringLiteral("Active Layer is not a porosity grade layer"));
    // A porosity-grade layer active: every grade layer of the log takes the pattern.
    m.doc()->m_pCurrentLayerView = &m.layer();
    EXPECT_TRUE(b->OnPatternChanged());
    EXPECT_EQ(m.f.log.tdb->selectTexts(QStringLiteral("SELECT DISTINCT PPDM_DIGITAL_CURVE_ID FROM KV_LOG_LAYER "
                                                      "WHERE OBJ_TYPE = 14")),
              std::vector<QStringList>{{QStringLiteral("HS_CROSS")}});
    // The hatch colour: Cancel keeps it, a chosen one is stored.
    EXPECT_FALSE(b->OnHatchColor());
    m.f.ui->colors.push_back(kv::RGB(10, 20, 30));
    EXPECT_TRUE(b->OnHatchColor());
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Porosity Grade Hatch Color"), 0),
              int(kv::RGB(10, 20, 30)));
    EXPECT_EQ(b->m_pPatternColor->text(), QStringLiteral("Color"));
    // Save from the grade edit; the menu switches edges.
    b->SelectInterval(1010);
    b->m_pEntireGrade->setText(QStringLiteral("12"));
    b->m_pSave->click();
    EXPECT_EQ(m.rows(QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM FROM KV_LITH_CATEGORY_SUBINTERVAL_1")),
              std::vector<QString>{"1000.00-1020.00:12"});
    m.cursor(1010);
    EXPECT_EQ(texts(m.menu()), (QStringList{"211 Delete Sub", "212 Delete Entire", "260 Soft Edge", "261 Hard Edge",
                                            "262 Change Scale"}));
    // The command stores 1 in the settings, and the check mark must then be on "Soft Edge", at
    // index 2 of the menu listed above.
    EXPECT_TRUE(m.layer().OnCommand(260));
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0), 1);
    EXPECT_TRUE(m.menu()[2].checked);
}

TEST(BuilderDialogs, FrameworkMenuPercentsAndQuestionableValues) {
    BuilderLog m(16);
    auto held = m.open<CFrameworkBuilderDlg>(tx::kToolFramework);
    CFrameworkBuilderDlg* b = held->get();
    const QString sql = QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM FROM KV_LITH_CATEGORY_SUBINTERVAL_1 "
                                       "ORDER BY SUB_TOP_DEPTH, SUB_BASE_DEPTH");
    m.cursor(1010);
    const auto menu = m.menu();
    ASSERT_EQ(menu.size(), 5u);
    // Twenty steps of five percent, from 5 to 100. The entry at index i stands for (i + 1) * 5
    // percent: index 8 of the entire popup is 45%, and its id is 261 + 8 = 269. The sub popup
    // counts from 221, so 226 is 30%.
    EXPECT_EQ(menu[0].children.size(), 20u);
    EXPECT_EQ(menu[1].children[8].id, 269);
    EXPECT_EQ(menu[1].children[8].text, QStringLiteral("45%"));
    // "Sub Interval" > "30%" stores nothing; "Entire Interval" > "45%" stores the bed at once.
    EXPECT_TRUE(m.layer().OnCommand(226));
    EXPECT_TRUE(m.rows(sql).empty());
    EXPECT_TRUE(m.layer().OnCommand(269));
    EXPECT_EQ(m.rows(sql), std::vector<QString>{"1000.00-1020.00:45"});
    // A questionable value is stored with its sign reversed, so 45 becomes -45 in the same row.
    EXPECT_TRUE(m.layer().OnCommand(283)); // "Entire Yes"
    EXPECT_EQ(m.rows(sql), std::vector<QString>{"1000.00-1020.00:-45"});
    // A click adds one depth step with the sub percentage, questionable when asked.
    EXPECT_TRUE(m.layer().OnCommand(281));
    // The click handler is called directly, so the state that a mouse press would leave behind is
    // set by hand first.
    m.f.log.doc->m_pressValue.SetValue(0);
    kv::logview::docx::SetPressDepth(m.doc(), 1005);
    // The expected base is computed from the document's own step, so the check does not depend on
    // a fixed depth accuracy.
    const double step = kv::logview::docx::AccuracyStep(m.doc());
    m.layer().OnLayerClick(0, 50, m.f.y(1005));
    const auto stored = m.rows(sql);
    ASSERT_EQ(stored.size(), 2u);
    // Sorted by top, the new row at 1005 comes after the bed's row at 1000. It carries the
    // remembered 30 percent, negative because command 281 made the sub value questionable.
    EXPECT_EQ(stored[1], QString::number(1005.0, 'f', 2) + "-" + QString::number(1005.0 + step, 'f', 2) + ":-30");
    // A typed percentage that the list lacks, covering the bed, becomes the entire value.
    b->SetSubPercent(33);
    b->SetSubQuestionable(false);
    // A size of 20 added at 1000 reaches 1020, exactly the bed, so the value goes to the entire
    // row and replaces its -45.
    b->SetSubIntervalSize(20);
    ASSERT_TRUE(b->AddSubIntervalOfSize(1000));
    EXPECT_EQ(m.rows(sql).front(), QStringLiteral("1000.00-1020.00:33"));
}

TEST(BuilderDialogs, RoundingAndSortingMenus) {
    BuilderLog r(18);
    auto rheld = r.open<CRoundingBuilderDlg>(tx::kToolRounding);
    CRoundingBuilderDlg* rb = rheld->get();
    r.cursor(1010);
    const auto menu = r.menu();
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[2].text, QStringLiteral(" - Alternate"));
    EXPECT_EQ(texts(menu[0].children),
              (QStringList{"221 v ang", "222 ang", "223 sbang", "224 sbrdd", "225 rdd", "226 w rdd"}));
    // Rounding and sorting share this table and are told apart by CATEGORY, "rnd" or "srt".
    const QString sql = QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, OBJ_TYPE, OBJ_TYPE_TO, CATEGORY FROM "
                                       "KV_LITH_CATEGORY_SUBINTERVAL_2 ORDER BY SUB_TOP_DEPTH");
    // Each code popup numbers its entries in list order. Entire codes count from 251, so 252 is
    // "ang", and the alternate ones from 261, so 265 is the fifth, "rdd".
    EXPECT_TRUE(r.layer().OnCommand(252)); // entire from "ang"
    EXPECT_TRUE(r.layer().OnCommand(265)); // entire to "rdd"
    EXPECT_EQ(r.rows(sql), std::vector<QString>{"1000.00-1020.00:ang:rdd:rnd"});
    EXPECT_EQ(r.undoText(), QStringLiteral("Add Rounding [Entire Interval]"));
    // The sub code goes to the next click's sub-interval.
    EXPECT_TRUE(r.layer().OnCommand(226));
    // Size 2 at 1004 gives 1004 to 1006. No alternate code was chosen for the sub line, so its
    // second code stays empty.
    rb->SetSubIntervalSize(2);
    ASSERT_TRUE(rb->AddSubIntervalOfSize(1004));
    EXPECT_EQ(r.rows(sql), (std::vector<QString>{"1000.00-1020.00:ang:rdd:rnd", "1004.00-1006.00:w rdd:-:rnd"}));

    // The rounding log is still alive here. The single row expected at the end shows that each log
    // has its own tables.
    BuilderLog s(19);
    auto sheld = s.open<CSortingBuilderDlg>(tx::kToolSorting);
    CSortingBuilderDlg* sb = sheld->get();
    s.cursor(1010);
    const auto smenu = s.menu();
    ASSERT_EQ(smenu.size(), 4u); // no alternate popup
    EXPECT_EQ(texts(smenu[1].children),
              (QStringList{"251 v p", "252 p", "253 mod", "254 modly w", "255 w"}));
    EXPECT_FALSE(sb->SaveEntireInterval()); // the entire code is mandatory
    // The command sets the entire code and saves at once, so the save that was just refused now
    // goes through.
    EXPECT_TRUE(s.layer().OnCommand(253));
    EXPECT_EQ(s.rows(sql), std::vector<QString>{"1000.00-1020.00:mod:-:srt"});
}

TEST(BuilderDialogs, PorosityTypePicturesSelectTheirOwnType) {
    BuilderLog m(15);
    // Symbols are found by the type's code followed by " por". Only these two types get one, which
    // is why the popup has two entries.
    m.f.tile(QStringLiteral("intxl por"), kv::kBlack);
    m.f.tile(QStringLiteral("vugy por"), kv::kBlack);
    auto held = m.open<CPorosityTypeBuilderDlg>(tx::kToolPorosityType);
    CPorosityTypeBuilderDlg* b = held->get();
    // The starting type has no symbol here, so the selection does not depend on what the popup can
    // show.
    EXPECT_EQ(b->Type(), QStringLiteral("intgran"));
    m.cursor(1010);
    const auto menu = m.menu();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Types"));
    ASSERT_EQ(menu[0].children.size(), 2u); // only the types that have a symbol
    // The id must lead back to the type whose picture is shown: 224 belongs to the first entry,
    // and sending it selects "intxl".
    EXPECT_EQ(menu[0].children[0].id, 224);
    EXPECT_FALSE(menu[0].children[0].picture.isNull());
    EXPECT_EQ(menu[1].id, 211);
    EXPECT_TRUE(m.layer().OnCommand(224));
    EXPECT_EQ(b->Type(), QStringLiteral("intxl"));
}

TEST(BuilderDialogs, GrainBuilderWidensItsTrackWhileOpen) {
    // BuilderLog would keep the pane in its own pointer, but here the splitter must own it, so the
    // test sets up the fixture itself. The splitter is declared later and goes first, together
    // with the pane.
    TextureFixture f(13);
    f.bed(1000, 1020, QStringLiteral("ss"));
    CExtSplitterWnd split(true);
    ASSERT_TRUE(split.CreateStatic(1, 2));
    CPaneView* pane = f.pane().release(); // the splitter owns it now
    // 100 pixels is the width that closing the builder must bring back.
    ASSERT_TRUE(split.CreateView(0, 0, pane, 100, 600));
    split.RecalcLayout();
    int current = 0, minimum = 0;
    split.GetColumnInfo(0, current, minimum);
    ASSERT_EQ(current, 100);
    QString log = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* buffer = f.log.doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
    // The last argument is the pane whose track is widened. The matrix test below passes null, as
    // it has no track to widen.
    auto* b = tx::OpenBuilderFor(f.log.doc.get(), buffer, tx::kToolGrainSize, false, pane);
    ASSERT_NE(b, nullptr);
    split.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, CalibratedPixels(LogicalInches(nullptr), 'X', 2.0));
    f.log.doc->CloseModelessDialog();
    split.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 100);
}

// A double click in the carbonate layer with the carbonate builder open in
// matrix mode only brings it forward; the matrix layer takes no builder in
// the other mode (a grain-size builder is replaced as before).
TEST(BuilderDialogs, TheCarbonateLayerKeepsAnOpenMatrixBuilder) {
    TextureFixture f(39);
    f.bed(1000, 1020, QStringLiteral("ls"));
    auto pane = f.pane();
    QString log = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* buffer = f.log.doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
    auto* matrix = tx::OpenBuilderFor(f.log.doc.get(), buffer, tx::kToolCarbTexture, true, nullptr);
    ASSERT_NE(matrix, nullptr);
    // The mode asked for differs, yet the same dialog comes back and stays in matrix mode.
    EXPECT_EQ(tx::OpenBuilderFor(f.log.doc.get(), buffer, tx::kToolCarbTexture, false, nullptr), matrix);
    EXPECT_TRUE(matrix->IsMatrixMode());
    // Another kind replaces the open builder, so the matrix pointer must not be used after this.
    ASSERT_NE(tx::OpenBuilderFor(f.log.doc.get(), buffer, tx::kToolGrainSize, false, nullptr), nullptr);
    auto* grainMatrix = tx::OpenBuilderFor(f.log.doc.get(), buffer, tx::kToolGrainSize, true, nullptr);
    // The mode, not the address, shows the replacement, because a new dialog may be given the
    // memory of the old one.
    EXPECT_NE(grainMatrix, nullptr);
    EXPECT_TRUE(grainMatrix->IsMatrixMode());
    f.log.doc->CloseModelessDialog();
}

// In a log frame the widened track pushes the tracks after it to the right,
// the frame's total track size and scroll range grow, and closing gives all back.
TEST(BuilderDialogs, WidenedTrackMovesTheTracksAfterItAndTheScrollRange) {
    TextureFixture f(14);
    f.bed(1000, 1020, QStringLiteral("ss"));
    // Gives the log a second track to stand to the right of the widened one. It must be in the
    // table before the frame builds its panes.
    f.exec(QStringLiteral("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY, "
                          "LEFT_BORDER, RIGHT_BORDER, SHOW_HEADER_BORDER) "
                          "VALUES ('LOG A', 'C1', 'T2', 2, 1, 'Y', 'N', 'N', 'N')"));
    CKelvaneDoc* doc = f.log.doc.get();
    // The factory is static and so shared by every frame. The old one is kept and put back once
    // the panes are built, so that other tests are not affected.
    const TrackPaneFactory old = CSplitFrame::SetTrackPaneFactory(&kv::logview::MakeTrackPane);
    CSplitFrame frame;
    frame.SetLogDocument(doc);
    frame.setScrollBars(true, true);
    frame.resize(200, 600);
    frame.RebuildPanes(*kv::PaneRebuild::Find(QStringLiteral("Options > Log Configuration Builder")));
    CSplitFrame::SetTrackPaneFactory(old);
    CExtSplitterWnd* split = frame.GetSplitter();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->GetColumnCount(), 3);
    QScrollBar* bar = frame.scrollBar(Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    // The left edge of a column in the splitter's own coordinates, which shows whether the track
    // was really moved and not just counted.
    auto left = [&](int i) { return split->GetPane(0, i)->mapTo(split, QPoint(0, 0)).x(); };
    auto width = [&] {
        int current = 0, minimum = 0;
        split->GetColumnInfo(0, current, minimum);
        return current;
    };
    const int before = width(), total = frame.m_nTotalTrackPixels, second = left(1), range = bar->maximum();
    const int twoInches = CalibratedPixels(LogicalInches(nullptr), 'X', 2.0);
    // A track already two inches wide would not grow, and the checks below would prove nothing.
    ASSERT_LT(before, twoInches);

    QString log = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* buffer = doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
    ASSERT_NE(tx::OpenBuilderFor(doc, buffer, tx::kToolPorosityGrade, false, split->GetPane(0, 0)), nullptr);
    EXPECT_EQ(width(), twoInches);
    // The total and the left edge of the second track grow by the same amount. If the track were
    // 100 pixels wide and two inches 192, both would grow by 92.
    EXPECT_EQ(frame.m_nTotalTrackPixels, total + twoInches - before);
    EXPECT_EQ(left(1), second + twoInches - before);
    EXPECT_GT(bar->maximum(), range);

    // Closing must restore the exact starting values, so that opening and closing builders
    // repeatedly does not make the tracks drift.
    doc->CloseModelessDialog();
    EXPECT_EQ(width(), before);
    EXPECT_EQ(frame.m_nTotalTrackPixels, total);
    EXPECT_EQ(left(1), second);
    EXPECT_EQ(bar->maximum(), range);
}
