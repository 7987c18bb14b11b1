// The slide / rotate and perforation layers: old slides converted once, only
// their own fills drawn, the slide entry's tool-face codes, and the option
// forms of the slide import and export.
#include "welldata_fixture.h"

#include "layers/welldata/slide_views.h"
#include "platform/dialog.h"

#include <QDialog>

namespace {

// Runs the slide and perforation layers against a test database. A test first writes fill types
// and intervals, then adds the layer by its type number and makes the pane, because old slides are
// already converted once the pane stands. Results are read back from three places: the table rows,
// the names a paint leaves in m_drawnFills, and pixels of the rendered image. The entry tests go
// through the view's mouse handlers, which open the modeless dialog held by the document, and
// later clicks and drags on the log work with that open dialog.
class SlideLayers : public kvtest::WellDataLog {
protected:
    // The colour is split into its three channels for the background columns; the foreground is
    // fixed at black.
    void fillType(const QString& group, const QString& id, const QString& name, kv::ColorRef bg) {
        exec(QStringLiteral(
                 "INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                 "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE) "
                 "VALUES "
                 "(?, ?, ?, ?, ?, ?, 0, 0, 0)"),
             {group, id, name, kv::GetRValue(bg), kv::GetGValue(bg), kv::GetBValue(bg)});
    }
    // The id is stored exactly as given, so the caller decides whether it carries the "   []"
    // suffix. Text display is off, so dark pixels inside an interval come from the fill and not
    // from a label.
    void fill(const QString& group, const QString& id, double top, double base) {
        exec(QStringLiteral(
                 "INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                 "DISPLAY_FILL, DISPLAY_TEXT, TEXT_ORIENTATION) VALUES ('W1', ?, ?, ?, ?, 'y', "
                 "'n', 'h')"),
             {group, id, top, base});
    }
};

TEST_F(SlideLayers, OldSlidesAreConvertedOnceAndOnlySlideFillsDraw) {
    fillType(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("S"), QStringLiteral("Slide"),
             kv::RGB(255, 0, 0));
    // Same group and same colour as the slide type, so only the id can tell the two apart.
    fillType(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("X"), QStringLiteral("Other"),
             kv::RGB(255, 0, 0));
    fill(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("S   []"), 1060, 1070);
    // This interval must stay blank; the pixel check at 1035 falls in its middle.
    fill(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("X   []"), 1030, 1040);
    // The second old row shares its base with the existing slide: dropped.
    exec(QStringLiteral(
        "INSERT INTO KV_SLIDE_ROTATE (UWI, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 1010, 1020)"));
    exec(QStringLiteral(
        "INSERT INTO KV_SLIDE_ROTATE (UWI, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', 1065, 1070)"));
    addLayer(26);
    makePane(100, 800);
    auto* view = layer<CSlideRotateViewExt>();
    ASSERT_NE(view, nullptr);
    // The dropped row has to leave the old table too, or it would be looked at again on the next
    // load.
    EXPECT_TRUE(rows(QStringLiteral("SELECT UWI FROM KV_SLIDE_ROTATE")).empty());
    // The converted row gets a centred text, while the slide stored beforehand keeps its empty
    // alignment. Its top is still 1060 and not 1065, so the old row sharing base 1070 did not
    // overwrite it.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT FILL_ID, TOP_DEPTH, BASE_DEPTH, TEXT_VERT_ALIGNMENT FROM KV_GENERIC_CATEGORY "
            "WHERE FILL_ID <> 'X   []' ORDER BY TOP_DEPTH")),
        (std::vector<QStringList>{{"S   []", "1010", "1020", "center"},
                                  {"S   []", "1060", "1070", {}}}));
    // A refresh must not add slides again: the three rows are the converted slide, the existing
    // slide and the X interval.
    view->RefreshLayer();
    EXPECT_EQ(rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")).size(), 3u);
    for (int dpi : {96, 300}) {
        view->m_drawnFills.clear();
        const QImage img = render(dpi);
        // One name for each drawn interval, here 1010 to 1020 and 1060 to 1070.
        EXPECT_EQ(view->m_drawnFills, (std::vector<QString>{"S   []", "S   []"})) << dpi;
        // Reserved fills take the layer's colour (black by default).
        const int x = img.width() / 6;
        EXPECT_TRUE(dark(img, x, row(1015, dpi))) << dpi;
        EXPECT_FALSE(dark(img, x, row(1035, dpi))) << dpi;
    }
    // A system log draws nothing.
    doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM LOG");
    // Emptied first, so that names from the loop above cannot be taken for this paint's.
    view->m_drawnFills.clear();
    render();
    EXPECT_TRUE(view->m_drawnFills.empty());
}

TEST_F(SlideLayers, PerforationsDrawOnlyTheirFreeStandingFill) {
    fillType(QStringLiteral("SYSTEM_PERFORATION"), QStringLiteral("P"),
             QStringLiteral("Perforation"), kv::RGB(255, 0, 0));
    fill(QStringLiteral("SYSTEM_PERFORATION"), QStringLiteral("P   []"), 1010, 1020);
    // The same fill without the suffix does not count as free-standing and must be missing from
    // the drawn names.
    fill(QStringLiteral("SYSTEM_PERFORATION"), QStringLiteral("P"), 1030, 1040);
    // The stored group differs from the reserved one, so a write-back by the layer would show in
    // the query below.
    addLayer(82, QStringLiteral("LITHO_FACIES_ID = 'MINE'"));
    makePane();
    auto* view = layer<CPerforatedIntervalView>();
    ASSERT_NE(view, nullptr);
    // The in-memory row names the reserved group; the stored one is left alone.
    EXPECT_EQ(column(QStringLiteral("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER")),
              QStringList{"MINE"});
    view->RefreshLayer();
    for (bool vertical : {true, false}) {
        doc->m_isVertical = vertical;
        view->m_drawnFills.clear();
        render();
        EXPECT_EQ(view->m_drawnFills, (std::vector<QString>{"P   []"})) << vertical;
    }
}

TEST_F(SlideLayers, SlideEntryCodesTheToolFace) {
    fillType(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("S"), QStringLiteral("Slide"),
             kv::RGB(255, 0, 0));
    addLayer(26);
    makePane();
    auto* view = layer<CSlideRotateViewExt>();
    ASSERT_NE(view, nullptr);
    view->OnLayerDoubleClick(0, 10, row(1010));
    ASSERT_EQ(doc->m_modelessKind, 15);
    // The edit tool is tied to the life of the entry: active while it is open, released when the
    // document closes it.
    EXPECT_TRUE(view->IsEditToolActive());
    auto* dlg = dynamic_cast<CSlideRotateDlgExt*>(doc->m_pModelessDialog.data());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Slide / Rotate"));
    // The generic entry's other controls are there, hidden.
    for (int id : {int(CGenericDataDlg::IdDisplayLong), int(CGenericDataDlg::IdOpaqueText), int(CGenericDataDlg::IdVertAlign),
                   int(CGenericDataDlg::IdHorzAlign), int(CGenericDataDlg::IdOrientation),
                   int(CGenericDataDlg::IdAddEditFill), int(CGenericDataDlg::IdIntervalEntry),
                   int(CGenericDataDlg::IdSnapToNearest), int(CSlideRotateDlgExt::IdFill)}) {
        // isHidden reads the control's own hidden flag; isVisible would also be false merely
        // because a parent is not shown.
        ASSERT_NE(dlg->item(id), nullptr) << id;
        EXPECT_TRUE(dlg->item(id)->isHidden()) << id;
    }
    struct Case {
        double top;
        const char* angle;
        int side;
        const char* code;
    };
    // At 0 and 180 the code ignores the side: 0 with Left gives HS, 180 with Right gives LS. At 45
    // the side alone decides between L and R.
    const Case cases[] = {{1010, "0", CSlideRotateDlgExt::IdLeft, "HS"},
                          {1020, "180", CSlideRotateDlgExt::IdRight, "LS"},
                          {1030, "45", CSlideRotateDlgExt::IdLeft, "L"},
                          {1040, "45", CSlideRotateDlgExt::IdRight, "R"}};
    for (const Case& c : cases) {
        // Loading no interval detaches the entry from the row just saved, so each pass adds a row
        // instead of changing the last one.
        dlg->LoadInterval(nullptr);
        dlg->setItemText(CSlideRotateDlgExt::IdTop, QString::number(c.top));
        // Five units long with tops ten apart, so the slides never touch: 1010 to 1015, then 1020
        // to 1025.
        dlg->setItemText(CSlideRotateDlgExt::IdBase, QString::number(c.top + 5));
        dlg->setItemText(CSlideRotateDlgExt::IdToolFace, QLatin1String(c.angle));
        dlg->checkRadioButton(CSlideRotateDlgExt::IdRight, CSlideRotateDlgExt::IdLeft, c.side);
        EXPECT_TRUE(dlg->SaveSlide()) << c.code;
    }
    // The angle goes to NUM_DATA1 and the code to TEXT_DATA1. The fill id is stored in its
    // suffixed form although the type is named plain S.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT TOP_DEPTH, NUM_DATA1, TEXT_DATA1, FILL_ID FROM KV_GENERIC_CATEGORY ORDER BY "
            "TOP_DEPTH")),
        (std::vector<QStringList>{{"1010", "0", "HS", "S   []"},
                                  {"1020", "180", "LS", "S   []"},
                                  {"1030", "45", "L", "S   []"},
                                  {"1040", "45", "R", "S   []"}}));
    doc->CloseModelessDialog();
    EXPECT_FALSE(view->IsEditToolActive());
    // In a TVD display the slide entry does not open.
    doc->m_depthMode = 3;
    // The earlier entry was closed above, so a null dialog here means that this double click
    // opened nothing.
    view->OnLayerDoubleClick(0, 10, row(1010));
    EXPECT_EQ(doc->m_pModelessDialog, nullptr);
}

TEST_F(SlideLayers, WhileTheEntryIsOpenTheLogAddsSelectsStretchesAndDeletesSlides) {
    fillType(QStringLiteral("SYSTEM_RESERVED"), QStringLiteral("S"), QStringLiteral("Slide"),
             kv::RGB(255, 0, 0));
    addLayer(26);
    makePane();
    auto* view = layer<CSlideRotateViewExt>();
    ASSERT_NE(view, nullptr);
    view->OnLayerDragSelect(0, 0, 0); // no entry open: nothing
    EXPECT_TRUE(rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")).empty());
    view->OnLayerDoubleClick(0, 10, row(1010));
    CSlideRotateDlgExt* entry = view->SlideEntry();
    ASSERT_NE(entry, nullptr);
    // Angle and side stay set in the entry, and a slide dragged on the log takes them from there:
    // 90 with Left is stored as 90 and L.
    entry->setItemText(CSlideRotateDlgExt::IdToolFace, QStringLiteral("90"));
    entry->checkRadioButton(CSlideRotateDlgExt::IdRight, CSlideRotateDlgExt::IdLeft,
                            CSlideRotateDlgExt::IdLeft);
    // The view takes the interval from the document's press and drag depths, so the two mouse
    // coordinates can stay zero.
    const auto drag = [&](double from, double to, int flags) {
        doc->m_pressDepth.SetValue(from);
        doc->m_dragDepth.SetValue(to);
        view->OnLayerDragSelect(flags, 0, 0);
    };
    // Dragged upwards on purpose: the depths are put in order, giving top 1050 and base 1060.
    drag(1060, 1050, 0);
    drag(1070, 1070, 0); // no length: nothing
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TOP_DEPTH, BASE_DEPTH, NUM_DATA1, TEXT_DATA1 FROM KV_GENERIC_CATEGORY")),
              (std::vector<QStringList>{{"1050", "1060", "90", "L"}}));
    // A click inside the slide loads it into the entry, which makes it the one the Ctrl drag below
    // stretches.
    view->OnLayerClick(0, 10, row(1055));
    EXPECT_EQ(entry->itemText(CSlideRotateDlgExt::IdTop).toDouble(), 1050);
    EXPECT_EQ(entry->checkedRadioButton(CSlideRotateDlgExt::IdLeft, CSlideRotateDlgExt::IdRight),
              CSlideRotateDlgExt::IdLeft);
    // The base stays at 1060 and the top goes from 1050 to 1045; the single row in the result
    // shows that no second slide was added.
    drag(1045, 1060, 0x8); // Ctrl: the top moves up
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GENERIC_CATEGORY")),
              QStringList{"1045"});
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    ASSERT_FALSE(menu.empty());
    // The delete command finds its slide by the point where the menu was opened; depth 1050 lies
    // inside 1045 to 1060.
    view->m_ptMenu = QPoint(10, row(1050));
    EXPECT_TRUE(view->OnCommand(211));
    EXPECT_TRUE(rows(QStringLiteral("SELECT FILL_ID FROM KV_GENERIC_CATEGORY")).empty());
    doc->CloseModelessDialog();
}

// No fill type is written here, so the double click finds no slide fill, reports it in a message
// box and leaves no dialog behind.
TEST_F(SlideLayers, NoSlideFillMeansNoEntry) {
    addLayer(26);
    makePane();
    layer<CSlideRotateViewExt>()->OnLayerDoubleClick(0, 10, row(1010));
    EXPECT_EQ(doc->m_pModelessDialog, nullptr);
    // Must stop the test when there is no box, since back() on an empty vector is undefined.
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Failed to load Slide Fill"));
}

TEST(SlideOptionForms, VerbalSettingsFollowTheFormatChoice) {
    CSlideImportOptionsDlg dlg;
    dlg.create();
    dlg.clickButton(CSlideImportOptionsDlg::IdNumeric);
    EXPECT_EQ(dlg.m_nFormat, 0);
    EXPECT_FALSE(dlg.isItemEnabled(CSlideImportOptionsDlg::IdMerged));
    dlg.clickButton(CSlideImportOptionsDlg::IdVerbal);
    EXPECT_EQ(dlg.m_nFormat, 1);
    EXPECT_TRUE(dlg.isItemEnabled(CSlideImportOptionsDlg::IdMerged));
    // The export form numbers its choices differently: numeric is 1 here but 0 in the import form.
    CSlideRotateExportOptionsDlg out;
    out.create();
    out.clickButton(CSlideRotateExportOptionsDlg::IdNumeric);
    EXPECT_EQ(out.m_nOption, 1);
}

} // namespace
