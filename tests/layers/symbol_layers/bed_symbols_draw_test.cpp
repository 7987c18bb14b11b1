// Bed-restricted symbol layers painted offscreen: each kind draws only its own
// entries, in its 20-pixel column, with the abundance colour or fill.
#include "logview/doc_access.h"
#include "symbol_fixture.h"

#include <gtest/gtest.h>

using kvtest::CountNear;
using kvtest::SymbolFixture;

namespace {

constexpr kv::ColorRef kGreen = kv::RGB(0, 150, 0);   // abundance 3, symbol and box
// Box fill for abundance 2. It differs from the pure blue that recolours a structure symbol at the
// same abundance, so a test can tell a filled box from a recoloured symbol.
constexpr kv::ColorRef kBlueBox = kv::RGB(100, 100, 255);

// A bed 1002-1030 with a structure (Common), a fracture (Occasional), a
// structure entry without occurrences ahead of the others, and a
// bioturbation entry of another kind in the same column.
void seed(SymbolFixture& f) {
    // Only the first bed carries entries. The second one merely follows it down the page with
    // another lithology.
    f.bed(1002, 1030);
    f.bed(1030, 1060, QStringLiteral("sh"));
    // Both occurrence strings are empty here. The layer has to pass over this entry and still
    // reach the next one, so it must be inserted first.
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("empty xlam"), {}, {});
    // The first string holds offset and abundance, the second top and base. "0.21|3.00" with
    // "1005.00,1010.00" means the column starting at pixel 20, abundance 3, from 1005 to 1010 m.
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|3.00"),
                QStringLiteral("1005.00,1010.00"));
    f.bedSymbol(1002, 1030, QStringLiteral("fra_"), QStringLiteral("op"), QStringLiteral("0.42|2.00"),
                QStringLiteral("1012.00,1015.00"));
    // Same offset as the structure, so the column alone cannot tell the two apart. A layer that
    // ignored the category would draw a second box here.
    f.bedSymbol(1002, 1030, QStringLiteral("bio"), QStringLiteral("biotrbw c_other"),
                QStringLiteral("0.21|3.00"), QStringLiteral("1020.00,1025.00"));
    // The symbols are drawn in black, so any green found later comes from the abundance and not
    // from the symbol itself.
    f.lines(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
    f.lines(QStringLiteral("op fractures"), kv::kBlack, QStringLiteral("op"), QStringLiteral("fractures"));
    f.lines(QStringLiteral("biotrbw c_other"), kv::kBlack, QStringLiteral("biotrbw"), QStringLiteral("c_other"));
}

} // namespace

TEST(BedSymbolLayers, FactoryBuildsEveryBedKind) {
    for (const auto& k : kv::symlayers::BedKinds()) {
        SymbolFixture f(k.type);
        // Must run before f.pane(), which builds the layers. The row is updated for every kind in
        // the loop, whether or not the kind makes use of a generic symbol.
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Minerals'"));
        auto pane = f.pane();
        ASSERT_EQ(pane->m_layers.size(), 1u);
        // The checked cast proves the type that the later tests take for granted with static_cast.
        // A null result ends the whole test, so the kinds after it are not tried.
        auto* v = dynamic_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
        ASSERT_NE(v, nullptr) << k.type;
        EXPECT_EQ(v->m_kind.type, k.type);
        EXPECT_TRUE(v->m_bDataBound);
    }
}

// The structure layer draws its structure (an entry without occurrences
// before it notwithstanding) in its column, recoloured green, and nothing of
// the other kinds; the fracture layer fills its box in the Occasional blue.
TEST(BedSymbolLayers, EachKindDrawsOnlyItsEntriesInItsColumn) {
    {
        // Each block has its own fixture and so its own log. The same seed is then seen by one
        // structure layer and by one fracture layer.
        SymbolFixture f(29);
        seed(f);
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
        // ASSERT rather than EXPECT, because the next lines index the list and would read past its
        // end if nothing was drawn.
        ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
        EXPECT_EQ(v->m_drawnBoxes[0], kv::Rect(20, f.y(1005), 40, f.y(1010)));
        EXPECT_GT(CountNear(img, QRect(20, f.y(1005), 20, 50), kGreen), 20);
        // The strip starts at 1011 m, one metre below the structure's base, so the structure's own
        // pixels cannot count. It spans the fracture at 1012-1015 m and the bioturbation at
        // 1020-1025 m across all three columns.
        EXPECT_EQ(CountNear(img, QRect(0, f.y(1011), 100, f.y(1030) - f.y(1011)), kv::kBlack, 60), 0)
            << "the fracture and the bioturbation are other layers' entries";
    }
    {
        SymbolFixture f(55);
        seed(f);
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
        ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
        // Offset 0.42 lands at pixel 40, and the column is 20 pixels wide, so the box ends at 60.
        EXPECT_EQ(v->m_drawnBoxes[0].left, 40);
        EXPECT_EQ(v->m_drawnBoxes[0].right, 60);
        EXPECT_EQ(CountNear(img, QRect(20, f.y(1005), 20, 50), kGreen), 0);
    }
}

TEST(BedSymbolLayers, AbundanceColoursAndFills) {
    struct Case {
        int type;
        // The entry is stored under category and object type, the symbol under key. A fracture "a"
        // is looked up as "a fractures", while a structure's type "a xlam" is already the whole
        // key.
        QString category, objType, key;
        int abundance;
        kv::ColorRef want; // 0: no coloured pixels at all
    };
    // Type 29 recolours the symbol's lines, while the fracture rows expect a fill behind them.
    // Abundance 2 therefore gives pure blue in the first row and the paler box blue in the third.
    const std::vector<Case> cases = {
        {29, "cra", "a xlam", "a xlam", 2, kv::RGB(0, 0, 255)},
        {29, "cra", "a xlam", "a xlam", 1, kv::RGB(175, 175, 0)},
        {55, "fra_", "a", "a fractures", 2, kBlueBox},
        {55, "fra_", "a", "a fractures", 4, kv::RGB(255, 100, 100)},
        {36, "mtx_", "a", "a mtx", 1, kv::RGB(200, 200, 0)},
        {53, "dia_", "a", "a diagenesis", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toStdString() + " " + std::to_string(c.abundance));
        SymbolFixture f(c.type);
        f.bed(1002, 1030);
        // The abundance is put into the pair as text: 2 becomes "0.00|2.00", which is offset 0 and
        // abundance 2.
        f.bedSymbol(1002, 1030, c.category, c.objType, QStringLiteral("0.00|%1.00").arg(c.abundance),
                    QStringLiteral("1005.00,1010.00"));
        // A symbol of lines, so a box fill shows between them.
        f.lines(c.key);
        auto pane = f.pane();
        const QImage img = f.render(*pane);
        const QRect box(0, f.y(1005), 20, f.y(1010) - f.y(1005));
        // Because 0 serves as the marker, a row cannot ask for that colour value. Such a row only
        // checks that neither the blue fill nor the green shows up.
        if (c.want == 0) {
            EXPECT_EQ(CountNear(img, box, kBlueBox, 30) + CountNear(img, box, kGreen, 30), 0);
        } else {
            EXPECT_GT(CountNear(img, box, c.want, 30), 20);
        }
    }
}

// Base 0 is one pixel at the top; a top above the window is clipped at the
// header; a "SYSTEM" log draws nothing.
TEST(BedSymbolLayers, OnePixelBaseHeaderClipAndSystemLog) {
    SymbolFixture f(29);
    f.bed(990, 1030);
    // A blank separates occurrences, and the two lists are matched by position: 995-1004 m goes
    // with offset 0.00, and 1020 m with base 0 goes with offset 0.21. Abundance 3 makes both
    // green, so paint spilling into the header would be seen.
    f.bedSymbol(990, 1030, QStringLiteral("cra"), QStringLiteral("a xlam"), QStringLiteral("0.00|3.00 0.21|3.00"),
                QStringLiteral("995.00,1004.00 1020.00,0.00"));
    f.lines(QStringLiteral("a xlam"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
    ASSERT_EQ(v->m_drawnBoxes.size(), 2u);
    EXPECT_EQ(v->m_drawnBoxes[0].top, 96); // clipped at the header
    EXPECT_EQ(v->m_drawnBoxes[0].bottom, f.y(1004));
    EXPECT_EQ(v->m_drawnBoxes[1].bottom - v->m_drawnBoxes[1].top, 1);
    EXPECT_EQ(CountNear(img, QRect(0, 0, 20, 96), kGreen), 0);

    // The ID is changed in memory after the pane was built and painted. The same pane must then
    // come out empty, so the check has to happen at paint time and not only when the layer is
    // loaded.
    f.log.doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM LOG");
    const QImage none = f.render(*pane);
    EXPECT_EQ(CountNear(none, QRect(0, 96, 100, 500), kGreen), 0);
}

TEST(BedSymbolLayers, WellSpecificSymbolWinsUnlessTurnedOff) {
    SymbolFixture f(29);
    f.bed(1002, 1030);
    // Abundance 0 leaves the symbol in its own colour, so red or black tells directly which of the
    // two tiles was picked.
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("a xlam"), QStringLiteral("0.00|0.00"),
                QStringLiteral("1005.00,1010.00"));
    f.tile(QStringLiteral("a xlam"), kv::RGB(0, 0, 0));
    f.tile(QStringLiteral("w1 a xlam"), kv::RGB(255, 0, 0));
    auto pane = f.pane();
    const QRect box(0, f.y(1005), 20, 50);
    // With the setting empty or "y" the tile under the "w1" prefix wins, and only "n" falls back
    // to the general one. All three passes use one pane, so the setting must take effect on a
    // later paint.
    for (const auto& [value, want] : std::vector<std::pair<QString, kv::ColorRef>>{
             {QString(), kv::RGB(255, 0, 0)}, {"y", kv::RGB(255, 0, 0)}, {"n", kv::kBlack}}) {
        SCOPED_TRACE(value.toStdString());
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                                  value.isEmpty() ? QString() : value);
        EXPECT_GT(CountNear(f.render(*pane), box, want, 30), 50);
    }
}

// Diagenesis draws in horizontal logs; fractures do not.
TEST(BedSymbolLayers, HorizontalLogsDrawOnlyTheKindsThatDo) {
    for (const auto& [type, category, key, draws] :
         std::vector<std::tuple<int, QString, QString, bool>>{{53, "dia_", "a diagenesis", true},
                                                              {55, "fra_", "a fractures", false}}) {
        // The second argument false makes the log horizontal, which is why the pane below is wide
        // and low, 600 by 100.
        SymbolFixture f(type, false);
        f.bed(1002, 1030);
        f.bedSymbol(1002, 1030, category, QStringLiteral("a"), QStringLiteral("0.00|3.00"),
                    QStringLiteral("1005.00,1010.00"));
        f.tile(key, kv::kBlack);
        auto pane = f.pane(600, 100);
        f.render(*pane);
        auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
        EXPECT_EQ(v->m_drawnBoxes.size(), draws ? 1u : 0u) << type;
        // EXPECT_EQ above does not stop the test, so the list is checked again before its first
        // box is read.
        if (draws && !v->m_drawnBoxes.empty()) {
            // In a horizontal log the column runs across the height of the pane, so its 20 pixels
            // are measured from top to bottom.
            EXPECT_EQ(v->m_drawnBoxes[0].bottom - v->m_drawnBoxes[0].top, 20);
        }
    }
}

TEST(BedSymbolLayers, OccurrenceColumnIs120PixelsAt600Dpi) {
    SymbolFixture f(29);
    f.bed(1002, 1030);
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("a xlam"), QStringLiteral("0.10|0.00"),
                QStringLiteral("1005.00,1010.00"));
    f.tile(QStringLiteral("a xlam"), kv::kBlack);
    auto pane = f.pane();
    f.render(*pane); // lays the layer out
    auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
    QImage img = kv::makeImage(600, 600, 600);
    kv::DC dc(&img);
    dc.setPrinting(true);
    v->DrawLayer(dc, pane.get(), 0);
    // The screen paint above already recorded a box. Still finding one after the second draw shows
    // that each draw starts the list afresh.
    ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
    // 120 pixels at 600 dpi is 0.2 inch. A column that stayed 20 pixels wide in print would be a
    // sixth of that.
    EXPECT_EQ(v->m_drawnBoxes[0].right - v->m_drawnBoxes[0].left, 120);
    EXPECT_EQ(v->m_drawnBoxes[0].left, 60); // 0.1 inch at 600 dpi
}

// A user layer draws every generic entry of the bed, its own category's and
// another's alike, and no entry of the other kinds.
TEST(BedSymbolLayers, UserLayerDrawsEveryGenericEntry) {
    SymbolFixture f(69);
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'Minerals'"));
    // This row links the layer's generic symbol to category code u01, which the test later expects
    // in m_strCategoryCode. It must be in the table before the pane is built.
    f.exec(QStringLiteral("INSERT INTO KV_SYMBOL_REFERENCE (SHORT_FORM, CATEGORY, REF_SHORT_FORM, REF_CATEGORY) "
                          "VALUES ('q', 'minerals', 'q', 'u01')"));
    f.bed(1002, 1030);
    // The closing "Y" marks the entry as generic. The fracture entry further down goes without it
    // and must not add a third box at offset 0.42.
    f.bedSymbol(1002, 1030, QStringLiteral("u01"), QStringLiteral("q"), QStringLiteral("0.00|3.00"),
                QStringLiteral("1005.00,1010.00"), QStringLiteral("Y"));
    f.bedSymbol(1002, 1030, QStringLiteral("u02"), QStringLiteral("q"), QStringLiteral("0.21|3.00"),
                QStringLiteral("1005.00,1010.00"), QStringLiteral("Y"));
    // The u01 entry reaches its tile through this reference, from "q u01" to "q minerals". The u02
    // entry has a tile under its own key and needs none.
    f.dict.m_symbolRefs.insert(QStringLiteral("q u01"), QStringLiteral("q minerals"));
    f.tile(QStringLiteral("q minerals"), kv::kBlack);
    f.tile(QStringLiteral("q u02"), kv::kBlack);
    f.bedSymbol(1002, 1030, QStringLiteral("fra_"), QStringLiteral("q"), QStringLiteral("0.42|3.00"),
                QStringLiteral("1005.00,1010.00"));
    auto pane = f.pane();
    f.render(*pane);
    auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
    EXPECT_EQ(v->m_strCategoryCode, QStringLiteral("u01"));
    ASSERT_EQ(v->m_drawnBoxes.size(), 2u);
    EXPECT_EQ(v->m_drawnBoxes[0].left, 0);
    EXPECT_EQ(v->m_drawnBoxes[1].left, 20);
}

// Beds written past the layers' buffers show once the document notes a
// lithology change of this well and log; a note of another log reloads nothing.
TEST(BedSymbolLayers, NotedLithologyChangeForcesOneReload) {
    SymbolFixture f(29);
    f.bed(1002, 1030);
    f.lines(QStringLiteral("trof xlam"));
    auto pane = f.pane();
    // The first paint loads the bed while it has no symbols. The entry written afterwards is in
    // the database but not yet in what the layer holds.
    f.render(*pane);
    auto* v = static_cast<kv::symlayers::CBRSymbolViewParent*>(pane->m_layers[0].get());
    EXPECT_TRUE(v->m_drawnBoxes.empty());
    f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|3.00"),
                QStringLiteral("1005.00,1010.00"));
    // The well matches but the log ID has an extra "X", so the note must not touch this layer and
    // the new entry stays unseen.
    kv::logview::docx::MarkPendingReload(f.log.doc.get(), v->m_strUwi, v->m_strLithLogId + QStringLiteral("X"), 1);
    f.render(*pane);
    EXPECT_TRUE(v->m_drawnBoxes.empty());
    kv::logview::docx::MarkPendingReload(f.log.doc.get(), v->m_strUwi, v->m_strLithLogId, 1);
    f.render(*pane);
    EXPECT_EQ(v->m_drawnBoxes.size(), 1u);
    // The paint has already used up the note, so asking for it again finds nothing. Otherwise the
    // layer would reload at every paint.
    EXPECT_FALSE(kv::logview::docx::TakePendingReload(f.log.doc.get(), v->m_strUwi, v->m_strLithLogId, 1, false));
}

// One structure at three abundances in turn down the page: each occurrence in
// its own colour (none black), and a second paint renders no picture again.
TEST(BedSymbolLayers, RepaintKeepsEachAbundancePicture) {
    SymbolFixture f(29);
    const struct {
        double top;
        int abundance;
        // Abundance 3 comes first and last with 0 and 2 between. Keeping only the latest picture
        // would force a new rendering and fail the count below.
        kv::ColorRef want;
    } beds[] = {{1002, 3, kGreen}, {1012, 0, kv::kBlack}, {1022, 2, kv::RGB(0, 0, 255)}, {1032, 3, kGreen}};
    for (const auto& b : beds) {
        f.bed(b.top, b.top + 10);
        f.bedSymbol(b.top, b.top + 10, QStringLiteral("cra"), QStringLiteral("trof xlam"),
                    QStringLiteral("0.00|%1.00").arg(b.abundance),
                    QStringLiteral("%1,%2").arg(b.top + 2, 0, 'f', 2).arg(b.top + 7, 0, 'f', 2));
    }
    f.lines(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
    kv::CSymbol& symbol = *f.dict.m_symbols.at(QStringLiteral("trof xlam"));
    auto pane = f.pane();
    f.render(*pane);
    // Read after the first paint, which may render a picture for each abundance. The second paint
    // must find them all ready and leave the count unchanged.
    const int rendered = symbol.m_nRenderCount;
    const QImage img = f.render(*pane);
    EXPECT_EQ(symbol.m_nRenderCount, rendered);
    for (const auto& b : beds) {
        SCOPED_TRACE(b.top);
        const QRect box(0, f.y(b.top + 2), 20, f.y(b.top + 7) - f.y(b.top + 2));
        EXPECT_GT(CountNear(img, box, b.want, 30), 20);
        // Checks the other colours too, so a picture kept from another abundance would show. Black
        // is allowed only in the bed with abundance 0.
        for (kv::ColorRef other : {kGreen, kv::kBlack, kv::RGB(0, 0, 255)})
            if (other != b.want)
                EXPECT_EQ(CountNear(img, box, other, 30), 0);
    }
}
