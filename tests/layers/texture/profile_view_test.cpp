// The grain-size and carbonate-texture layers of a seeded well painted
// offscreen: pieces at their class-bound pixels, entire-interval rows only in
// the gaps between sub-intervals, grain and matrix rows apart, the builder's
// highlight colours, and nothing in a template log.
#include "layers/lithology/lithology_rules.h"
#include "logview/doc_access.h"
#include "texture_fixture.h"

#include <gtest/gtest.h>

using kvtest::TextureFixture;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kOlive = qRgb(100, 120, 40);
const QRgb kEntireHl = qRgb(200, 0, 200);
const QRgb kSubHl = qRgb(0, 200, 200);

struct Probe {
    double depth;
    int x;
    QRgb expected;
};

// Linear 0 .. 2 mm over 100 pixels: f snd 6..12, m snd 12..25, c snd 25..50, vc snd 50..100.
void seedGrainWell(TextureFixture& f) {
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
    f.texture(1002, 1030, 1010, 1015, QStringLiteral("vc snd"), QStringLiteral("vc snd"));
    f.texture(1002, 1030, 1020, 1030, QStringLiteral("m snd"), QString()); // empty SIZE_TO
    f.texture(1002, 1030, 1002, 1030, QStringLiteral("f snd"), QStringLiteral("f snd"), {}, true);
    f.bed(1040, 1060, QStringLiteral("ss"));
    // Only a sub-interval, coarse class given first.
    f.texture(1040, 1060, 1045, 1050, QStringLiteral("vc snd"), QStringLiteral("m snd"));
}

void expectProbes(TextureFixture& f, const QImage& img, const std::vector<Probe>& probes,
                  const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixel(p.x, f.y(p.depth)), p.expected)
            << what << ": depth " << p.depth << " x " << p.x;
}

} // namespace

TEST(TextureProfile, GrainAndMatrixLayersDrawTheirOwnRows) {
    struct Case {
        const char* name;
        int type;
        int builderKind; // 0: none
        bool builderMatrix;
        bool colored; // FG_COLOR set
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"grain, no builder", 13, 0, false, false,
         {{1005, 37, kGrey},   // entire row c snd
          {1005, 20, kWhite},  // below its lower bound
          {1005, 75, kWhite},  // above its upper bound
          {1005, 9, kWhite},   // the matrix row is not this layer's
          {1012, 75, kGrey},   // sub-interval vc snd
          {1012, 37, kWhite},  // the entire row is not drawn under a sub-interval
          {1017, 37, kGrey},   // but in the gap after it
          {1025, 18, kGrey},   // empty SIZE_TO: the single class m snd
          {1025, 37, kWhite},
          {1042, 37, kWhite},  // no entire row: the gap stays empty
          {1047, 18, kGrey},   // reversed pair m snd .. vc snd
          {1047, 75, kGrey}}},
        {"matrix, no builder", 50, 0, false, false,
         {{1005, 9, kGrey}, {1005, 37, kWhite}, {1012, 75, kWhite}, {1047, 37, kWhite}}},
        {"grain, grain builder", 13, kv::texture::kToolGrainSize, false, true,
         {{1005, 37, kEntireHl}, {1012, 75, kSubHl}, {1017, 37, kEntireHl}, {1025, 18, kSubHl}}},
        {"grain, matrix builder", 13, kv::texture::kToolGrainSize, true, true,
         {{1005, 37, kOlive}, {1012, 75, kOlive}}},
        {"matrix, matrix builder", 50, kv::texture::kToolGrainSize, true, true,
         {{1005, 9, kEntireHl}}},
        // The entire row keeps its grey; sub-intervals are highlighted whatever FG_COLOR says.
        {"grain builder without a layer colour", 13, kv::texture::kToolGrainSize, false, false,
         {{1005, 37, kGrey}, {1012, 75, kSubHl}}},
        {"carbonate builder is no grain builder", 13, kv::texture::kToolCarbTexture, false, true,
         {{1005, 37, kOlive}}},
    };
    for (const Case& c : cases) {
        TextureFixture f(c.type);
        if (c.colored)
            f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET FG_COLOR = 5"));
        seedGrainWell(f);
        if (c.builderKind)
            f.openBuilder(c.builderKind, c.builderMatrix);
        auto pane = f.pane();
        ASSERT_EQ(pane->m_layers.size(), 1u);
        expectProbes(f, f.render(*pane), c.probes, c.name);
    }
}

TEST(TextureProfile, PieceEdgesSitAtClassBoundPixels) {
    TextureFixture f(13);
    f.bed(1002, 1030, QStringLiteral("ss"));
    f.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    const int y = f.y(1016);
    // The frame lies on the bounds 25 and 50; inside is grey, outside white.
    EXPECT_EQ(img.pixel(23, y), kWhite);
    EXPECT_NE(img.pixel(25, y), kWhite);
    EXPECT_EQ(img.pixel(27, y), kGrey);
    EXPECT_EQ(img.pixel(47, y), kGrey);
    EXPECT_EQ(img.pixel(52, y), kWhite);
    // Along depth: from the bed top to its base.
    EXPECT_EQ(img.pixel(37, f.y(1002) - 2), kWhite);
    EXPECT_EQ(img.pixel(37, f.y(1002) + 2), kGrey);
    EXPECT_EQ(img.pixel(37, f.y(1030) - 2), kGrey);
    EXPECT_EQ(img.pixel(37, f.y(1030) + 2), kWhite);
}

TEST(TextureProfile, FiningUpwardNarrowsTowardsTheTop) {
    TextureFixture f(13);
    f.bed(1002, 1042, QStringLiteral("ss"));
    f.texture(1002, 1042, 1002, 1042, QStringLiteral("m snd"), QStringLiteral("vc snd"), QStringLiteral("F"));
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // At the top only up to the finer class's upper bound (25), at the base the whole range.
    EXPECT_EQ(img.pixel(60, f.y(1004)), kWhite);
    EXPECT_EQ(img.pixel(18, f.y(1004)), kGrey);
    EXPECT_EQ(img.pixel(90, f.y(1040)), kGrey);
}

TEST(TextureProfile, NothingInATemplateLog) {
    TextureFixture f(13);
    seedGrainWell(f);
    f.log.doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM LOG");
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    EXPECT_EQ(kvtest::DarkIn(img, 0, f.y(1001), 100, f.y(1061)), 0);
    EXPECT_EQ(img.pixel(37, f.y(1005)), kWhite);
}

TEST(TextureProfile, CarbonateLayersUseTheDunhamScale) {
    // Linear 0 .. 10 over 100 pixels: class i spans (i - 1) .. i, 10 pixels a class.
    struct Case {
        int type;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {39, {{1005, 25, kGrey},   // pkst: 20 .. 30
              {1005, 35, kWhite},
              {1005, 15, kWhite},
              {1012, 55, kGrey},   // sub-interval fltst .. rudst: 40 .. 60
              {1012, 25, kWhite},
              {1005, 75, kWhite}}}, // the matrix row is type 51's
        {51, {{1005, 75, kGrey}, {1005, 25, kWhite}, {1012, 55, kWhite}}},
    };
    for (const Case& c : cases) {
        TextureFixture f(c.type, QStringLiteral("Linear"), 0, 10);
        f.bed(1002, 1030, QStringLiteral("ss"));
        f.texture(1002, 1030, 1002, 1030, QStringLiteral("pkst"), {}, {}, false, true);
        f.texture(1002, 1030, 1010, 1015, QStringLiteral("rudst"), QStringLiteral("fltst"), {}, false, true);
        f.texture(1002, 1030, 1002, 1030, QStringLiteral("frmst"), {}, {}, true, true);
        auto pane = f.pane();
        expectProbes(f, f.render(*pane), c.probes, c.type == 39 ? "39" : "51");
    }
}

TEST(TextureProfile, CarbonateLabelsAreDunhamNames) {
    TextureFixture f(39, QStringLiteral("ln"), 0, 10);
    auto pane = f.pane();
    auto* v = dynamic_cast<CCarbonateTextureView*>(pane->m_layers[0].get());
    ASSERT_NE(v, nullptr);
    QString text;
    EXPECT_TRUE(v->GetScaleLabel(3.5, &text));
    EXPECT_EQ(text, QStringLiteral("Packstone"));
    EXPECT_TRUE(v->GetScaleLabel(11, &text));
    EXPECT_EQ(text, QString());
    double lo = -1, hi = -1;
    DunhamInterval(QStringLiteral("cly"), lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    DunhamInterval(QStringLiteral("nope"), lo, hi); // unknown: untouched
    EXPECT_EQ(lo, 0);
    DunhamInterval(QStringLiteral(" bnst "), lo, hi);
    EXPECT_EQ(lo, 9);
    EXPECT_EQ(hi, 10);
}

TEST(TextureProfile, RockSymbolNames) {
    struct Case {
        const char* rock;
        const char* modifier;
        const char* color; // null: no colour rows
        bool anyModifier;
        const char* name;
        bool colored;
    };
    const Case cases[] = {
        {"sh calc", "", "gy", false, "sh m gy", true},
        {"sh calc", "", nullptr, false, "sh m gy", true},
        {"sh", "blk", "gy", false, "sh blk", false},
        {"sh", "blk", "gy", true, "sh m gy", true}, // carbonate layers colour every shale
        {"clyst", "", "dk gy", false, "clyst gy", true},
        {"clyst", "", "brn", false, "clyst cold", true},
        {"sh", "", "cold", false, "sh grn", true},
        {"sh", "", "lt gy", false, "sh lt gy", true},
        {"sh", "", "pnk", false, "sh grn", true},
        {" SS ", "Calc", "gy", false, "ss calc", false},
    };
    for (const Case& c : cases) {
        bool colored = !c.colored;
        const QString name = TextureRockSymbolName(QString::fromLatin1(c.rock), QString::fromLatin1(c.modifier),
                                                   QString::fromLatin1(c.color ? c.color : ""), c.color != nullptr,
                                                   c.anyModifier, &colored);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.rock << "/" << c.modifier;
        EXPECT_EQ(colored, c.colored) << c.rock << "/" << c.modifier;
    }
}

TEST(TextureProfile, AcceptsItsOwnHints) {
    TextureFixture f(13);
    auto pane = f.pane();
    CLayerView& v = *pane->m_layers[0];
    EXPECT_TRUE(v.IsAffectedByUpdate(0));
    EXPECT_TRUE(v.IsAffectedByUpdate(kv::texture::kHintTexture));
    EXPECT_TRUE(v.IsAffectedByUpdate(0x22));
    EXPECT_FALSE(v.IsAffectedByUpdate(kv::texture::kHintCarbTexture));
    EXPECT_FALSE(v.IsAffectedByUpdate(kv::texture::kHintRockFill)); // no pattern fill
    TextureFixture c(39);
    auto cp = c.pane();
    EXPECT_TRUE(cp->m_layers[0]->IsAffectedByUpdate(kv::texture::kHintCarbTexture));
    EXPECT_FALSE(cp->m_layers[0]->IsAffectedByUpdate(kv::texture::kHintGrainSize));
}

// The older per-piece drawing builds the same shapes from its own polygon:
// fining upward reaches only the finer class (25) at the top, coarsening
// upward only at the base, a blocky piece the whole range (12 .. 100) throughout.
TEST(TextureProfile, OlderPieceDrawingBuildsItsOwnPolygons) {
    struct Case {
        const char* sequence;
        QRgb top60, base60;
    };
    const Case cases[] = {{"F", kWhite, kGrey}, {"C", kGrey, kWhite}, {"", kGrey, kGrey}};
    TextureFixture f(13);
    f.bed(1002, 1042, QStringLiteral("ss"));
    auto pane = f.pane();
    f.render(*pane);
    auto* v = dynamic_cast<CGrainSizeView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    for (const Case& c : cases) {
        LithSubRow row(LithTable::GrainSize);
        row.col("SIZE_FROM") = QStringLiteral("m snd");
        row.col("SIZE_TO") = QStringLiteral("vc snd");
        row.col("SCALE_SOURCE") = QStringLiteral("wentworth");
        row.col("TYPE_IND") = QStringLiteral("G");
        row.col("COARSENING_SEQ") = QLatin1String(c.sequence);
        QImage img(pane->width(), pane->height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        kv::Region drawn;
        {
            kv::DC dc(&img);
            ASSERT_TRUE(v->DrawProfilePieceOld(dc, row, kv::Rect(0, f.y(1002), 100, f.y(1042)),
                                               kv::solidBrush(kv::RGB(128, 128, 128)), &drawn));
        }
        EXPECT_EQ(img.pixel(60, f.y(1004)), c.top60) << c.sequence;
        EXPECT_EQ(img.pixel(60, f.y(1040)), c.base60) << c.sequence;
        EXPECT_EQ(img.pixel(18, f.y(1020)), kGrey) << c.sequence;
        EXPECT_EQ(img.pixel(8, f.y(1020)), kWhite) << c.sequence;
        EXPECT_FALSE(drawn.isEmpty()) << c.sequence;
    }
    // A matrix row is not this layer's.
    LithSubRow matrix(LithTable::GrainSize);
    matrix.m_bFlag = true;
    QImage img(10, 10, QImage::Format_RGB32);
    kv::DC dc(&img);
    EXPECT_FALSE(v->DrawProfilePieceOld(dc, matrix, kv::Rect(0, 0, 10, 10), kv::solidBrush(kv::kBlack), nullptr));
    // The contact abbreviations are the lithology layers' own.
    QString mine, theirs;
    EXPECT_EQ(CGrainSizeView::GetContactAbbreviation(QStringLiteral("Sequence Boundary"), &mine),
              kv::lithology::GetContactAbbreviation(QStringLiteral("Sequence Boundary"), &theirs));
    EXPECT_EQ(mine, theirs);
}

// A lithology change the document marks for the well and log reloads the
// layer's window at its next draw, once.
TEST(TextureProfile, AMarkedLithologyChangeReloadsTheWindow) {
    TextureFixture f(13);
    f.bed(1002, 1030, QStringLiteral("ss"));
    auto pane = f.pane();
    auto* v = dynamic_cast<CGrainSizeView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    f.render(*pane);
    EXPECT_TRUE(v->m_pieces.empty());
    f.texture(1002, 1030, 1002, 1030, QStringLiteral("c snd"), QStringLiteral("c snd"));
    f.render(*pane);
    EXPECT_TRUE(v->m_pieces.empty()) << "the cached window holds no rows yet";
    kv::logview::docx::MarkPendingReload(f.log.doc.get(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"), 1);
    f.render(*pane);
    EXPECT_EQ(v->m_pieces.size(), 1u);
    EXPECT_EQ(f.log.doc->m_reloadFlags & 1, 0) << "the mark is taken";
}
