// Editing on the log with the mouse while a builder is open: a double click
// opens the layer's builder, drags over a bed become sub-intervals (snapped to
// the bed's edges within a quarter inch), undo takes them back.
#include "layers/texture/builders.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/texture/category_views.h"
#include "logview/doc_access.h"
#include "texture_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using kvtest::TextureFixture;

namespace {


struct MouseLog {
    explicit MouseLog(int type, double right) : f(type, QStringLiteral("Linear"), 0, right) {
        f.bed(1002, 1030, QStringLiteral("ss"));
    }
    // The pane, once the rows are seeded.
    void open() {
        pane = f.pane();
        pane->m_mouseLeft.SetDoubleClickInterval(200);
        f.render(*pane);
    }
    void doubleClick(double depth) {
        const int y = f.y(depth);
        pane->OnLButtonDown(1, 50, y);
        pane->OnLButtonUp(0, 50, y);
        pane->OnLButtonDblClk(1, 50, y);
        pane->OnLButtonUp(0, 50, y);
    }
    void drag(double from, double to, int x) {
        pane->OnLButtonDown(1, x, f.y(from));
        if (from != to)
            pane->OnMouseMove(1, x, f.y(to));
        pane->OnLButtonUp(0, x, f.y(to));
        pane->m_mouseLeft.FlushPending();
    }
    std::vector<QString> rows(const QString& sql) { return f.rowTexts(sql); }
    TextureFixture f;
    std::unique_ptr<CPaneView> pane;
};

const char* kGradeRows = "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM FROM KV_LITH_CATEGORY_SUBINTERVAL_1 "
                         "ORDER BY SUB_TOP_DEPTH, SUB_BASE_DEPTH";

} // namespace

TEST(MouseEdit, DoubleClickOpensTheLayersBuilder) {
    MouseLog m(14, 50);
    m.open();
    m.doubleClick(1010);
    auto* b = kv::texture::OpenTextureBuilder(m.f.log.doc.get(), kv::texture::kToolPorosityGrade);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pBedText->text(), QStringLiteral("1002.00 to 1030.00"));
    // Another builder replaces it; one that is not registered leaves the registration alone.
    CKelvaneDoc* doc = m.f.log.doc.get();
    auto* fw = kv::texture::CreateBuilder(doc, nullptr, kv::texture::kToolFramework, false);
    fw->Register();
    EXPECT_EQ(kv::texture::OpenTextureBuilder(doc, kv::texture::kToolPorosityGrade), nullptr);
    EXPECT_EQ(kv::texture::OpenTextureBuilder(doc, kv::texture::kToolFramework), fw);
    delete kv::texture::CreateBuilder(doc, nullptr, kv::texture::kToolFramework, false);
    EXPECT_EQ(kv::texture::OpenTextureBuilder(doc, kv::texture::kToolFramework), fw);
    doc->CloseModelessDialog();
    EXPECT_EQ(kv::texture::OpenTextureBuilder(doc, kv::texture::kToolFramework), nullptr);
}

TEST(MouseEdit, PorosityGradeDrags) {
    struct Case {
        const char* name;
        bool withSub; // a sub-interval 1015-1020 at 25 besides the entire row at 10
        double from, to;
        int x; // 2 pixels a percent
        std::vector<QString> rows;
    };
    const std::vector<Case> cases = {
        {"inside", false, 1010, 1014, 60, {"1002.00-1030.00:10", "1010.00-1014.00:30"}},
        {"upward", false, 1020, 1016, 60, {"1002.00-1030.00:10", "1016.00-1020.00:30"}},
        {"snapped to the top", false, 1004, 1008, 40, {"1002.00-1008.00:20", "1002.00-1030.00:10"}},
        {"snapped to the base", false, 1028, 1020, 40, {"1002.00-1030.00:10", "1020.00-1030.00:20"}},
        // Only the press end snaps: a drag ending near the base stops where it ends.
        {"drag end not snapped", false, 1020, 1028, 40, {"1002.00-1030.00:10", "1020.00-1028.00:20"}},
        {"straddling a sub-interval", true, 1016, 1024, 80,
         {"1002.00-1030.00:10", "1015.00-1016.00:25", "1016.00-1024.00:40"}},
        {"inside a sub-interval", true, 1016, 1018, 80,
         {"1002.00-1030.00:10", "1015.00-1016.00:25", "1016.00-1018.00:40", "1018.00-1020.00:25"}},
        {"covering it", true, 1013, 1024, 80, {"1002.00-1030.00:10", "1013.00-1024.00:40"}},
        {"whole bed", true, 1002, 1030, 80, {"1002.00-1030.00:40", "1015.00-1020.00:25"}},
        {"click", true, 1010, 1010, 80, {"1002.00-1030.00:10", "1015.00-1020.00:25"}},
    };
    const QString insert = QStringLiteral(
        "INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
        "BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
        "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'por', ?, ?, ?)");
    for (const Case& c : cases) {
        MouseLog m(14, 50);
        m.f.exec(insert, {1002.0, 1030.0, 10.0});
        if (c.withSub)
            m.f.exec(insert, {1015.0, 1020.0, 25.0});
        m.open();
        m.doubleClick(1025);
        ASSERT_NE(kv::texture::OpenTextureBuilder(m.f.log.doc.get(), kv::texture::kToolPorosityGrade), nullptr);
        const auto before = m.rows(QLatin1String(kGradeRows));
        m.drag(c.from, c.to, c.x);
        EXPECT_EQ(m.rows(QLatin1String(kGradeRows)), c.rows) << c.name;
        EXPECT_TRUE(m.f.ui->boxes.empty()) << c.name;
        m.f.log.doc->OnUndo();
        EXPECT_EQ(m.rows(QLatin1String(kGradeRows)), before) << c.name << " (undo)";
    }
}

// An added porosity sub-interval reloads the lithology beds (a row written
// behind the cache shows afterwards, in the cache and in the builder's copy)
// and redraws every view, not only the changed band.
TEST(MouseEdit, PorosityGradeAddReloadsTheBedsAndRedrawsEveryView) {
    MouseLog m(14, 50);
    m.open();
    m.doubleClick(1025);
    CKelvaneDoc* doc = m.f.log.doc.get();
    auto* b = kv::texture::OpenTextureBuilder(doc, kv::texture::kToolPorosityGrade);
    ASSERT_NE(b, nullptr);
    m.f.exec(QStringLiteral("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_1 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, TOTAL_FROM) "
                            "VALUES ('W1', 'GEOLOGIST', 1002, 1030, 'ss', 'whole bed', 'fwk', 1002, 1030, 35)"));
    m.pane->m_rcLastInvalid = kv::Rect();
    m.drag(1010, 1014, 60);
    ASSERT_EQ(m.rows(QLatin1String(kGradeRows)).size(), 2u);
    const auto fwk = kv::texture::SubIntervalFamily::Category(QStringLiteral("fwk"), false);
    const auto por = kv::texture::SubIntervalFamily::Category(QStringLiteral("por"), true);
    QString log = QStringLiteral("GEOLOGIST");
    CLithIntervalBuffer* buffer = doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
    CLithIntervalData* cached = buffer->GetAt(buffer->FindByDepth(1010, QStringLiteral("<="), 1));
    ASSERT_NE(cached, nullptr);
    LithComponent* c = buffer->GetWholeBedComponent(cached);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(kv::texture::FamilyRows(*c, fwk).size(), 1u);
    EXPECT_EQ(kv::texture::FamilyRows(*c, por).size(), 1u);
    // The builder's copy is the reloaded bed.
    LithComponent* copy = b->m_editor.Component();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c);
    EXPECT_EQ(kv::texture::FamilyRows(*copy, fwk).size(), 1u);
    EXPECT_DOUBLE_EQ(b->m_editor.Bed().m_dTopDepth, 1002);
    EXPECT_EQ(m.pane->m_rcLastInvalid, kv::Rect(0, 0, m.pane->width(), m.pane->height()));
}

// While a drag runs with the builder open the band is shown from the press to
// the pointer, kept inside the bed; across, the grade bar from zero to the
// grade under the press (2 pixels a percent).
TEST(MouseEdit, DragBandStaysInsideTheBed) {
    MouseLog m(14, 50);
    m.open();
    m.doubleClick(1025);
    CLayerView& v = *m.pane->m_layers.at(0);
    m.pane->OnLButtonDown(1, 60, m.f.y(1010));
    m.pane->OnMouseMove(1, 60, m.f.y(1020));
    m.pane->OnMouseMove(1, 70, m.f.y(1045)); // below the bed's base at 1030
    const int zero = v.m_rcLayer.left;
    EXPECT_EQ(v.m_rcMarker, kv::Rect(zero, m.f.y(1010), zero + 60, m.f.y(1030)));
    m.pane->OnLButtonUp(0, 70, m.f.y(1045));
    m.pane->m_mouseLeft.FlushPending();

    // Grain size: across whole classes, from m snd's lower bound (0.25 mm) to vc snd's upper (2 mm).
    MouseLog g(13, 2); // 50 pixels a millimetre
    g.open();
    g.doubleClick(1010);
    CLayerView& gv = *g.pane->m_layers.at(0);
    g.pane->OnLButtonDown(1, 75, g.f.y(1010));
    g.pane->OnMouseMove(1, 15, g.f.y(1014));
    const int left = gv.m_rcLayer.left;
    EXPECT_EQ(gv.m_rcMarker, kv::Rect(left + gv.ValueToPixel(0.25, 0, 2), g.f.y(1010), left + 100, g.f.y(1014)));
    g.pane->OnLButtonUp(0, 15, g.f.y(1014));
    g.pane->m_mouseLeft.FlushPending();
}

TEST(MouseEdit, GrainSizeDragTakesTheClassesUnderTheBand) {
    MouseLog m(13, 2); // 50 pixels a millimetre
    m.open();
    m.doubleClick(1010);
    auto* b = kv::texture::OpenTextureBuilder(m.f.log.doc.get(), kv::texture::kToolGrainSize);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsMatrixMode());
    // A matrix row written behind the cache: the reload after the drag brings it in.
    m.f.texture(1002, 1030, 1020, 1024, QStringLiteral("f snd"), QString(), {}, true);
    // Dragged from the coarse side (vc snd, 1.5 mm) to the fine side (m snd, 0.3 mm).
    m.pane->OnLButtonDown(1, 75, m.f.y(1010));
    m.pane->OnMouseMove(1, 15, m.f.y(1014));
    m.pane->OnLButtonUp(0, 15, m.f.y(1014));
    const auto rows = m.rows(QStringLiteral(
        "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, PREFIX_CMT FROM KV_LITH_GRAIN_SIZE "
        "WHERE PREFIX_CMT = 'n'"));
    EXPECT_EQ(rows, std::vector<QString>{"1010.00-1014.00:m snd:vc snd:n"});
    ASSERT_NE(b->m_editor.Component(), nullptr);
    EXPECT_EQ(b->m_editor.Component()->m_GrainSizes.size(), 2u); // the grain row and the reloaded matrix row
    // A second double click sets the bed's entire-interval class from the pointer.
    m.pane->OnLButtonDown(1, 37, m.f.y(1020));
    m.pane->OnLButtonUp(0, 37, m.f.y(1020));
    m.pane->OnLButtonDblClk(1, 37, m.f.y(1020));
    m.pane->OnLButtonUp(0, 37, m.f.y(1020));
    EXPECT_EQ(m.rows(QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, PREFIX_CMT "
                                    "FROM KV_LITH_GRAIN_SIZE ORDER BY SUB_TOP_DEPTH")),
              (std::vector<QString>{"1002.00-1030.00:c snd:c snd:n", "1010.00-1014.00:m snd:vc snd:n",
                                    "1020.00-1024.00:f snd:-:y"}));
    // The matrix layer's double click replaces the grain builder by a matrix one.
    MouseLog matrix(50, 2);
    matrix.open();
    matrix.doubleClick(1010);
    auto* mb = kv::texture::OpenTextureBuilder(matrix.f.log.doc.get(), kv::texture::kToolGrainSize);
    ASSERT_NE(mb, nullptr);
    EXPECT_TRUE(mb->IsMatrixMode());
}

// With the builder set to "Crystalline" a drag takes crystal classes.
TEST(MouseEdit, CrystallineBuilderDragsCrystalClasses) {
    MouseLog m(13, 2);
    m.open();
    m.doubleClick(1010);
    auto* b = dynamic_cast<CGrainSizeBuilderDlg*>(
        kv::texture::OpenTextureBuilder(m.f.log.doc.get(), kv::texture::kToolGrainSize));
    ASSERT_NE(b, nullptr);
    b->m_pSubType->setCurrentText(QStringLiteral("Crystalline"));
    m.pane->OnLButtonDown(1, 75, m.f.y(1010));
    m.pane->OnMouseMove(1, 15, m.f.y(1014));
    m.pane->OnLButtonUp(0, 15, m.f.y(1014));
    EXPECT_EQ(m.rows(QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO FROM KV_LITH_GRAIN_SIZE "
                                    "WHERE PREFIX_CMT = 'n'")),
              std::vector<QString>{"1010.00-1014.00:m:vc"});
}

// A double click on the carbonate texture layer works with an open matrix
// builder; the matrix layer replaces a builder that is not in matrix mode.
TEST(MouseEdit, CarbonateDoubleClickKeepsAnOpenBuilderOfEitherMode) {
    for (const bool matrixLayer : {false, true}) {
        MouseLog m(matrixLayer ? 51 : 39, 10);
        m.open();
        CKelvaneDoc* doc = m.f.log.doc.get();
        QString log = QStringLiteral("GEOLOGIST");
        CLithIntervalBuffer* beds = doc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(log);
        auto* open = kv::texture::CreateBuilder(doc, beds, kv::texture::kToolCarbTexture, !matrixLayer);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->Register();
        m.doubleClick(1010);
        auto* now = kv::texture::OpenTextureBuilder(doc, kv::texture::kToolCarbTexture);
        ASSERT_NE(now, nullptr);
        if (matrixLayer) {
            EXPECT_TRUE(now->IsMatrixMode()); // the open grain-mode builder was replaced
        } else {
            EXPECT_EQ(now, open);
            EXPECT_TRUE(now->IsMatrixMode());
        }
        doc->CloseModelessDialog();
    }
}

TEST(MouseEdit, PorosityTypeMarksAreAddedAndDeleted) {
    MouseLog m(15, 1);
    m.f.tile(QStringLiteral("intgran por"), kv::kBlack);
    m.open();
    m.doubleClick(1010);
    auto* b = kv::texture::OpenTextureBuilder(m.f.log.doc.get(), kv::texture::kToolPorosityType);
    ASSERT_NE(b, nullptr);
    auto click = [&](double depth) {
        m.pane->OnLButtonDown(1, 50, m.f.y(depth));
        m.pane->OnLButtonUp(0, 50, m.f.y(depth));
        m.pane->m_mouseLeft.FlushPending();
    };
    const QString sql = QStringLiteral("SELECT OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE");
    click(1005);
    click(1020);
    click(1030); // the bed's base: nothing
    auto rows = m.f.log.tdb->selectTexts(sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (QStringList{"intgran", "0.00 0.00 ", "1005.00 1020.00 "}));
    // A type without a symbol is refused with a message.
    auto* types = dynamic_cast<CPorosityTypeBuilderDlg*>(b);
    ASSERT_NE(types, nullptr);
    types->SetType(QStringLiteral("vugy"));
    click(1008);
    ASSERT_EQ(m.f.ui->boxes.size(), 1u);
    EXPECT_EQ(m.f.ui->boxes[0].text, QStringLiteral("Symbology not available for the selected accessory."));
    EXPECT_EQ(m.f.log.tdb->selectTexts(sql).size(), 1u);
    // Deleting under the menu point: the mark at 1020, then the last one with its row.
    CLayerView& layer = *m.pane->m_layers[0];
    auto deleteAt = [&](double depth) {
        kv::logview::docx::UpdateCursorDepth(m.f.log.doc.get(), m.f.y(depth));
        layer.m_ptMenu = QPoint(50, m.f.y(depth) + 3);
        EXPECT_TRUE(layer.OnCommand(211));
    };
    deleteAt(1020);
    rows = m.f.log.tdb->selectTexts(sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], QStringLiteral("1005.00 "));
    deleteAt(1005);
    EXPECT_TRUE(m.f.log.tdb->selectTexts(sql).empty());
    m.f.log.doc->OnUndo(); // every deletion is recorded
    rows = m.f.log.tdb->selectTexts(sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], QStringLiteral("1005.00 "));
}
