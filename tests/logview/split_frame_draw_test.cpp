// The log frame's annotations and link markers: markers drawn and hit where
// the link rows lie, the gestures handed to a fake builder, the popup's
// commands, and every hook as the plain frame's while annotation mode is off.
#include "log_fixture.h"

#include "app/app_dialogs.h"
#include "app/depth_window.h"
#include "common/dialog_registry.h"
#include "logview/split_frame_draw.h"
#include "platform/dc.h"
#include "schema/annotation_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

namespace an = kv::annotations;

namespace {

// A drawer that paints nothing: it records how the frame uses it and returns canned answers. Picks
// go into the builder's log, so a single list shows the order of calls to both fakes.
class FakeDrawer : public an::IAnnotationDrawer {
public:
    // Points at the builder's log and is set by the maker in SetUp; PickAt writes through it
    // without a check, so a drawer made any other way must set it first.
    QStringList* log = nullptr;
    // -1 means nothing lies under the point; 0 already counts as a hit, as the popup test relies
    // on.
    int pickResult = -1;
    QRect tracker;
    void Attach(kv::DC* dc, QWidget*, CKelvaneDoc*, CRTFAnnoBuffer*) override { attached = dc != nullptr; }
    void SetOrigin(int origin, double, double) override { lastOrigin = origin; }
    void Draw() override { ++draws; }
    int PickAt(double depth, int x, int y) override {
        *log << QString("pick %1 %2 %3").arg(depth, 0, 'f', 2).arg(x).arg(y);
        return pickResult;
    }
    QRect TrackerRect() const override { return tracker; }
    bool attached = false;
    int lastOrigin = 0;
    int draws = 0;
};

// It is a widget as well as a builder because the document takes it as its modeless dialog while
// the frame talks to it through the builder interface. The calls a test must see are written to
// the log as text; the remaining state is plain fields that a test sets directly.
class FakeBuilder : public QWidget, public an::IAnnotationBuilder {
public:
    QStringList log;
    an::BuilderMode mode = an::BuilderMode::Text;
    // With saves at false, SaveAnnotation still logs the call but reports a refusal, which is how
    // the tracker test makes the frame take a move back.
    bool edit = false, selected = false, fresh = false, saves = true;
    bool text = true, line = false, box = true;
    an::BuilderMode Mode() const override { return mode; }
    void SetMode(an::BuilderMode m) override { mode = m; }
    bool EditChecked() const override { return edit; }
    bool TextShown() const override { return text; }
    bool LineShown() const override { return line; }
    bool BoxShown() const override { return box; }
    bool HasSelection() const override { return selected; }
    // Exchange hands out the flag and clears it in one step, so a fresh selection is reported once
    // and the next call answers false.
    bool TakeFreshSelection() override { return std::exchange(fresh, false); }
    // Depths are logged with two decimals and inches with three. Tests compare these strings, so
    // tiny floating-point differences do not matter, but the expected text must use the same
    // formats.
    void SetTextBox(double d, double x, double w, double h) override {
        log << QString("box %1 %2 %3 %4").arg(d, 0, 'f', 2).arg(x, 0, 'f', 3).arg(w, 0, 'f', 3).arg(h, 0, 'f', 3);
    }
    void SetLine(double d1, double x1, double d2, double x2) override {
        log << QString("line %1 %2 %3 %4").arg(d1, 0, 'f', 2).arg(x1, 0, 'f', 3).arg(d2, 0, 'f', 2).arg(x2, 0, 'f', 3);
    }
    bool SaveAnnotation() override {
        log << "save";
        return saves;
    }
    // The flag drops along with the log entry, so HasSelection answers false straight after, as a
    // frame that asks again would expect.
    void ClearSelection() override {
        log << "clear";
        selected = false;
    }
    void OnDelete() override { log << "delete"; }
    void ToggleText() override { text = !text; }
    void ToggleLine() override { line = !line; }
    void ToggleBox() override { box = !box; }
    void SetAlignment(const QString& w) override { log << "align " + w; }
};

// 44 characters long, so left(30) gives "A LOG WHOSE NAME RUNS PAST THI". A lookup by the full
// name would miss the rows that addLinks stores.
const QString kLongLog = "A LOG WHOSE NAME RUNS PAST THIRTY CHARACTERS";

// Each test runs twice, with the parameter true for a vertical log and false for a horizontal one.
// The fixture sets up one pane with one layer, a frame on the same document and the two fakes; the
// builder joins the document when a test calls editWith.
class FrameDraw : public ::testing::TestWithParam<bool> {
protected:
    FrameDraw() : log(GetParam()) {}
    void SetUp() override {
        for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&wells, &links, &rtf})
            log.tdb.createTable(*rs);
        doc().m_pProjectSet->m_ID = kLongLog;
        // The track is three inches across. In a horizontal log the tests measure cross positions
        // upwards from this edge, hence the px('Y', 3.0) in their expected values.
        doc().m_trackWidthSum = 3.0;
        log.addTrack("T", "A");
        pane = log.makePane("T");
        CLogLayerSet row;
        row.m_ID = "A";
        // The pane owns the layer; the active-layer pointers of pane and document are plain
        // copies, so all three must be set to the same object here.
        auto* layer = new CLayerView(pane.get(), &doc(), row);
        pane->m_layers.clear();
        pane->m_layers.emplace_back(layer);
        pane->m_pActiveLayer = layer;
        doc().m_pCurrentLayerView = layer;
        frame.SetLogDocument(&doc());
        // paint() makes its image as large as the frame, so the frame has to be big enough to hold
        // each marker whose pixels a test reads.
        frame.resize(2000, 2000);
        frame.m_bShowMenus = false;
        // The maker is global, so the previous one is kept for TearDown. The raw pointer is taken
        // before ownership passes to the caller, which lets tests steer the drawer later.
        oldDrawer = an::SetAnnotationDrawerMaker([this] {
            auto d = std::make_unique<FakeDrawer>();
            d->log = &builder->log;
            drawer = d.get();
            return d;
        });
    }
    void TearDown() override {
        doc().m_pModelessDialog.clear(); // the builder belongs to the test
        // The maker set in SetUp captures this fixture, and the dialog makers capture locals of a
        // test, so none of them may stay registered once the test ends.
        an::SetAnnotationDrawerMaker(oldDrawer);
        kv::RegisterDialogMaker(kv::dialogs::kLinks, {});
        kv::RegisterDialogMaker(kv::dialogs::kAnnotationFonts, {});
    }
    CKelvaneDoc& doc() { return *log.doc; }
    bool vertical() const { return GetParam(); }
    // Rows are stored under the log ID cut to 30 characters, all at the same cross position in
    // inches, one inch unless the test gives another.
    void addLinks(std::initializer_list<double> depths, double cross = 1.0) {
        for (double d : depths)
            log.tdb->execute("INSERT INTO KV_LINKS (UWI, LOG_ID, LINKDEPTH, LINKXPOS, LINK_FILE) VALUES (?, ?, ?, ?, ?)",
                             {"W1", kLongLog.left(30), d, cross, "a.pdf"});
    }
    // Calls the overlay painter directly on an image filled with the given colour. A grey
    // background shows whether the white parts of a marker leave the log untouched, which white
    // paper would hide.
    QImage paint(QRgb background = qRgb(255, 255, 255)) {
        QImage img(frame.size(), QImage::Format_RGB32);
        img.fill(background);
        kv::DC dc(&img);
        frame.PaintOverlay(dc, img.rect());
        return img;
    }
    // The builder must be in the document before the paint, since that paint makes the drawer.
    // Until this has run, the drawer pointer is null and must not be used.
    void editWith(bool editSwitch = false) {
        builder->edit = editSwitch;
        doc().m_annotationMode = true;
        doc().SetModelessDialog(builder.get(), 2, doc().m_pCurrentLayerView);
        paint(); // the first paint binds the drawer
    }
    // Goes through the calibration and returns whole pixels, for places the frame computes from
    // inches. ppi() gives the plain resolution, for turning pixels back into inches.
    int px(char axis, double inches) const { return CalibratedPixels(LogicalInches(nullptr), axis, inches); }
    double ppi(char axis) const { return LogicalInches(nullptr).forAxis(axis); }
    int depthPixel(double depth) { return doc().DepthToPixel(depth); }

    kvtest::LogFixture log;
    kvtest::ScopedUi ui;
    CWellSet wells{nullptr};
    CLinksSet links{nullptr};
    CRTFAnnotationSet rtf{nullptr};
    // Declared after the log so that it is destroyed before the document it was built on; the same
    // holds for the frame below.
    std::unique_ptr<CPaneView> pane;
    CSplitFrameDraw frame;
    std::unique_ptr<FakeBuilder> builder = std::make_unique<FakeBuilder>();
    // Not owned, and null until the frame has asked the maker for a drawer.
    FakeDrawer* drawer = nullptr;
    an::DrawerMaker oldDrawer;
};

TEST_P(FrameDraw, LinkMarkersLieAtTheRowsUpToFiveRowsPastTheWindow) {
    // Window 1000 to 1100: the row at its bottom is 1100 (index 3); five more follow.
    addLinks({1010, 1020, 1050, 1100, 1110, 1120, 1130, 1140, 1150, 1160});
    // 24 times 2 gives the 48 pixels that s takes off the cross position below: markers scroll
    // with the log across the depth axis.
    frame.m_nScrollUnit = 24;
    frame.m_nScrollPos = 2;
    const QImage img = paint(qRgb(200, 200, 200));
    const std::vector<CSplitFrameDraw::LinkMarker> markers = frame.LinkMarkers();
    // Four rows lie in the window (1010, 1020, 1050 and 1100) and five more follow, which makes
    // nine; the row at 1160 is left out.
    ASSERT_EQ(markers.size(), 9u);
    const int s = 48;
    for (const auto& m : markers) {
        // Turns a row index back into its depth: rows 0 to 2 are 1010, 1020 and 1050, and from row
        // 3 on they are ten apart. Row 5, for example, gives 1010 + 90 + 20 = 1120.
        const double depth = 1010 + (m.row < 3 ? QList<int>{0, 10, 40}[m.row] : 90 + 10 * (m.row - 3));
        // In a vertical log the cross position counts from the left. In a horizontal one it counts
        // up from the three-inch edge, so it is subtracted.
        const QPoint expected = vertical() ? QPoint(px('X', 1.0) - s, depthPixel(depth))
                                           : QPoint(depthPixel(depth), px('Y', 3.0) - s - px('Y', 1.0));
        EXPECT_EQ(m.rect, QRect(expected, QSize(10, 20))) << m.row;
        // Combined by AND: the clip's black shows, white leaves the log as it was.
        EXPECT_EQ(img.pixel(m.rect.left(), m.rect.top() + 2), qRgb(0, 0, 0)) << m.row;
        EXPECT_EQ(img.pixel(m.rect.left() + 1, m.rect.top() + 2), qRgb(200, 200, 200)) << m.row;
    }
    // The tenth row is not drawn.
    const QPoint tenth = vertical() ? QPoint(px('X', 1.0) - s, depthPixel(1160))
                                    : QPoint(depthPixel(1160), px('Y', 3.0) - s - px('Y', 1.0));
    EXPECT_EQ(img.pixel(tenth + QPoint(0, 2)), qRgb(200, 200, 200));
    // No active layer: no markers.
    doc().m_pCurrentLayerView = nullptr;
    EXPECT_TRUE(frame.LinkMarkers().empty());
}

TEST_P(FrameDraw, ContextLinkOpensTheMarkedLinkOrANewOneAtTheCursorDepth) {
    addLinks({1030}, 0.5);
    std::vector<an::LinkTarget> opened;
    QStringList keys;
    // Keeps what the frame passes in instead of showing a dialog, so the test can compare the
    // target and the keys of both openings.
    kv::RegisterDialogMaker(kv::dialogs::kLinks, [&](kv::DialogArgs& a) {
        opened.push_back(std::any_cast<an::LinkTarget>(a.in));
        keys << a.uwi + "|" + a.key;
        return kv::IdOk;
    });
    const QRect marker = frame.LinkMarkers().at(0).rect;
    frame.ShowLinksAtPoint(frame.mapToGlobal(marker.center()));
    doc().m_cursorDepth.SetValue(1234.567);
    // A marker is 10 by 20 pixels, so 40 pixels from its centre in both directions is clear of it
    // and the second call must offer a new link.
    const QPoint elsewhere = marker.center() + QPoint(40, 40);
    frame.ShowLinksAtPoint(frame.mapToGlobal(elsewhere));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].existing);
    EXPECT_DOUBLE_EQ(opened[0].depth, 1030);
    EXPECT_DOUBLE_EQ(opened[0].crossInches, 0.5);
    EXPECT_FALSE(opened[1].existing);
    // The cursor depth 1234.567 arrives rounded to two decimals.
    EXPECT_DOUBLE_EQ(opened[1].depth, 1234.57);
    const double cross = vertical() ? elsewhere.x() / ppi('X') : (px('Y', 3.0) - elsewhere.y()) / ppi('Y');
    EXPECT_NEAR(opened[1].crossInches, cross, 1e-9);
    // Links and annotations are grouped by the log's ID cut to 30 characters.
    EXPECT_EQ(keys[0], "W1|" + kLongLog.left(30));
}

TEST_P(FrameDraw, TextBoxAndLineGesturesReachTheBuilder) {
    doc().m_pixelsPerUnit = 7; // pixels fall between the snapping steps
    editWith();
    auto depthAt = [&](int pixel) { return doc().PixelToDepthExact(pixel); };
    // Text mode: a rubber band from the press corner to the release.
    const QPoint press = vertical() ? QPoint(50, 200) : QPoint(200, 50);
    const QPoint release = press + QPoint(100, 100);
    // The frame's mouse hooks take pixels, but the gesture's depths are read from the document, so
    // both depths must be set before the first hook is called.
    doc().m_pressDepth.SetValue(depthAt(vertical() ? press.y() : press.x()));
    doc().m_dragDepth.SetValue(depthAt(vertical() ? release.y() : release.x()));
    frame.OnFrameLButtonDown(1, press.x(), press.y());
    frame.OnFrameMouseMove(1, release.x(), release.y());
    // Erasing the band and tracking it again at the same point must give the same rectangle, still
    // starting at the press corner.
    frame.EraseRubberBand(1);
    frame.TrackRubberBand(1, release.x(), release.y());
    // The corner lies one pixel up and left of the press: (50, 200) becomes (49, 199) in the
    // vertical case. The box is then 150 - 49 = 101 pixels across.
    const QPoint corner = press - QPoint(1, 1);
    EXPECT_EQ(frame.m_rcRubberBand, QRect(corner, release));
    frame.OnFrameLButtonUp(0, release.x(), release.y());
    // The extent along the log comes from the press and drag depths, not from the mouse pixels,
    // and is divided by the X resolution in both orientations.
    const double along = std::abs(depthPixel(doc().m_dragDepth.GetValue(0)) - depthPixel(doc().m_pressDepth.GetValue(0))) / ppi('X');
    double depth, cross, across;
    if (vertical()) {
        // A vertical log snaps the box depth to steps of 0.1, a horizontal one to the document's
        // accuracy step.
        depth = SnapToStep(depthAt(corner.y()), 0.1);
        cross = corner.x() / ppi('X');
        across = (release.x() - corner.x()) / ppi('X');
    } else {
        depth = SnapToStep(depthAt(corner.x()), doc().m_accuracyStep);
        cross = (px('Y', 3.0) - corner.y()) / ppi('Y');
        across = (release.y() - corner.y()) / ppi('Y');
    }
    // Along the depth axis is the height in a vertical log and the width in a horizontal one, so
    // the two extents change places.
    const double w = vertical() ? across : along, h = vertical() ? along : across;
    ASSERT_GE(builder->log.size(), 2);
    EXPECT_EQ(builder->log[0], QString("box %1 %2 %3 %4").arg(depth, 0, 'f', 2).arg(cross, 0, 'f', 3).arg(w, 0, 'f', 3).arg(h, 0, 'f', 3));
    EXPECT_EQ(builder->log[1], "save");
    EXPECT_EQ(frame.m_ptPressCorner, QPoint());
    EXPECT_TRUE(frame.m_rcRubberBand.isEmpty());

    // Line mode: from the press corner at the press depth to the release at the drag depth.
    builder->log.clear();
    builder->mode = an::BuilderMode::Line;
    frame.OnFrameLButtonDown(1, press.x(), press.y());
    frame.OnFrameMouseMove(1, release.x(), release.y());
    // The readout is off while the line is being dragged and comes back with the release.
    EXPECT_FALSE(doc().m_showReadout);
    EXPECT_EQ(frame.m_ptLineEnd, release);
    frame.OnFrameLButtonUp(0, release.x(), release.y());
    EXPECT_TRUE(doc().m_showReadout);
    const QPoint lineStart = press - QPoint(1, 1);
    auto crossOf = [&](QPoint p) { return vertical() ? p.x() / ppi('X') : (px('Y', 3.0) - p.y()) / ppi('Y'); };
    // Unlike the box, the line takes both depths as they stand, without snapping. value(0) gives
    // an empty string when nothing was logged, so a missing call fails the comparison instead of
    // stopping the run.
    EXPECT_EQ(builder->log.value(0), QString("line %1 %2 %3 %4")
                                         .arg(doc().m_pressDepth.GetValue(0), 0, 'f', 2)
                                         .arg(crossOf(lineStart), 0, 'f', 3)
                                         .arg(doc().m_dragDepth.GetValue(0), 0, 'f', 2)
                                         .arg(crossOf(release), 0, 'f', 3));
    EXPECT_EQ(builder->log.value(1), "save");
    EXPECT_EQ(frame.m_ptLineEnd, QPoint());
}

TEST_P(FrameDraw, AlignmentCommandsAndThePopup) {
    editWith();
    builder->selected = true;
    for (int id = 221; id <= 224; ++id)
        EXPECT_TRUE(frame.OnFrameCommand(id));
    // The second and fourth words depend on the orientation; 221 sends an empty word. Each command
    // must also save, so four commands leave eight log entries.
    const QStringList words = vertical() ? QStringList{"", "left", "center", "right"}
                                         : QStringList{"", "top", "center", "bottom"};
    QStringList expected;
    for (const QString& w : words)
        expected << "align " + w << "save";
    EXPECT_EQ(builder->log, expected);

    // Delete without a selection picks under the right click; nothing there, nothing deleted.
    builder->log.clear();
    builder->selected = false;
    // The popup's Delete has no point of its own, so the right click has to be remembered for it
    // to pick with.
    frame.OnFrameRButtonDown(2, 30, 400);
    EXPECT_EQ(frame.m_ptRightClick, QPoint(30, 400));
    frame.OnFrameCommand(211);
    ASSERT_EQ(builder->log.size(), 1);
    EXPECT_TRUE(builder->log[0].startsWith("pick "));
    drawer->pickResult = 0;
    frame.OnFrameCommand(211);
    EXPECT_EQ(builder->log.last(), "delete");

    // The mode items carry the builder's mode; Line Mode switches it.
    auto checked = [&](int id) {
        // The menu is built anew on each call, so the answer follows the builder's current mode.
        // An id that is not in the menu also counts as unchecked.
        for (const LayerMenuItem& it : frame.AnnotationMenu())
            if (it.id == id)
                return it.checked;
        return false;
    };
    EXPECT_TRUE(checked(213));
    frame.OnFrameCommand(212);
    EXPECT_EQ(builder->mode, an::BuilderMode::Line);
    EXPECT_TRUE(checked(212));
    EXPECT_FALSE(checked(213));

    // Fonts: the dialog gets the primary well and the 30-character group.
    QString fontKeys;
    kv::RegisterDialogMaker(kv::dialogs::kAnnotationFonts, [&](kv::DialogArgs& a) {
        fontKeys = a.uwi + "|" + a.key;
        return kv::IdCancel;
    });
    frame.OnFrameCommand(219);
    EXPECT_EQ(fontKeys, "W1|" + kLongLog.left(30));
}

TEST_P(FrameDraw, TrackerMovesTheSelectedBoxAndSnapsBackWhenRefused) {
    editWith(true);
    drawer->tracker = QRect(100, 300, 80, 40);
    // The tracker rectangle was set after editWith had painted, so a second paint is needed before
    // the frame takes it over.
    paint();
    ASSERT_EQ(frame.m_rcTracker, drawer->tracker);
    builder->saves = false;
    frame.OnFrameLButtonDown(1, 140, 320);
    frame.OnFrameMouseMove(1, 150, 340);
    // The mouse went 10 right and 20 down, so the box moves from (100, 300) to (110, 320) and
    // keeps its size.
    EXPECT_EQ(frame.m_rcTracker, QRect(110, 320, 80, 40));
    frame.OnFrameLButtonUp(0, 150, 340);
    ASSERT_EQ(builder->log.size(), 2);
    EXPECT_TRUE(builder->log[0].startsWith("box "));
    // The box handed to the builder is two pixels smaller each way than the 80 by 40 tracker, and
    // each side is turned into inches with its own axis resolution.
    EXPECT_TRUE(builder->log[0].endsWith(QString(" %1 %2").arg(78 / ppi('X'), 0, 'f', 3).arg(38 / ppi('Y'), 0, 'f', 3)));
    EXPECT_EQ(frame.m_rcTracker, QRect(100, 300, 80, 40)); // refused: back where it was
    // A press outside the tracker clears the builder's selection.
    builder->log.clear();
    frame.OnFrameLButtonDown(1, 20, 20);
    EXPECT_EQ(builder->log, QStringList{"clear"});
    EXPECT_TRUE(frame.m_rcTracker.isEmpty());
}

TEST_P(FrameDraw, WithAnnotationModeOffTheHooksDoWhatThePlainFrameDoes) {
    // The builder and drawer are bound first and stay in place; with the edit switch and a
    // selection on as well, the mode flag alone has to hold the hooks back.
    editWith(true);
    doc().m_annotationMode = false;
    builder->selected = true;
    for (int id : {211, 212, 213, 215, 216, 217, 219, 221, 222, 223, 224})
        EXPECT_FALSE(frame.OnFrameCommand(id)) << id;
    drawer->tracker = QRect(100, 300, 80, 40);
    frame.OnFrameLButtonDown(1, 140, 320);
    frame.OnFrameMouseMove(1, 200, 400);
    frame.EraseRubberBand(1);
    frame.TrackRubberBand(1, 200, 400);
    frame.OnFrameLButtonUp(0, 200, 400);
    frame.OnFrameRButtonDown(2, 10, 10);
    EXPECT_FALSE(frame.OnPaneSetCursor(pane.get(), 1, 0));
    // The fake drawer logs its picks here too, so an empty log shows that neither fake was asked
    // to do anything.
    EXPECT_TRUE(builder->log.isEmpty());
    EXPECT_EQ(frame.m_ptPress, QPoint());
    EXPECT_EQ(frame.m_ptRightClick, QPoint());
    EXPECT_TRUE(frame.m_rcRubberBand.isEmpty());
    EXPECT_FALSE(doc().m_layerDrag);
}

TEST_P(FrameDraw, CommandSwitchesAnnotationModeWithTheBuilder) {
    // No builder installed: the user is told and the mode stays off.
    frame.OnLogLayerAnnotations();
    EXPECT_FALSE(doc().m_annotationMode);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Annotation Builder is not available.");
    FakeBuilder* made = nullptr;
    auto old = an::SetAnnotationBuilderMaker([&](QWidget*, CKelvaneDoc*, CRTFAnnoBuffer* buffer) {
        EXPECT_TRUE(buffer);
        made = new FakeBuilder;
        return made;
    });
    frame.OnLogLayerAnnotations();
    EXPECT_TRUE(doc().m_annotationMode);
    ASSERT_TRUE(made);
    EXPECT_EQ(frame.Builder(), made);
    EXPECT_TRUE(frame.AnnotationEditing());
    kv::CmdUI check(ID_LOG_LAYER_ANNOTATIONS);
    frame.dispatchUpdate(check);
    // value_or(-1) keeps an item whose check was not set apart from one that was set to unchecked.
    EXPECT_EQ(check.check().value_or(-1), 1);
    frame.OnLogLayerAnnotations();
    EXPECT_FALSE(doc().m_annotationMode);
    EXPECT_FALSE(doc().m_pModelessDialog);
    // The maker captures locals of this test by reference, so the previous one must be put back
    // before the test returns.
    an::SetAnnotationBuilderMaker(old);
}

// Bool() yields false and then true, so the horizontal run comes first.
INSTANTIATE_TEST_SUITE_P(Orientations, FrameDraw, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Vertical" : "Horizontal"; });

} // namespace
