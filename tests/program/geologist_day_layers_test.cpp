// The day's layers: one layer of every family copied from the template log
// into the log with the Log Configuration Builder, its settings reached
// through the builder's "Layer Config.", and the log rebuilt with them.
#include "geologist_day.h"

#include "logconfig/layer_sheet.h"
#include "logconfig/log_builder_dlg.h"

#include <cxxabi.h>

using kvtest::GeologistDay;

namespace {

void Select(kv::Dialog& dlg, int list, const QString& id, QString (*idOf)(const QString&)) {
    for (int i = 0; i < dlg.count(list); ++i) {
        QString line = dlg.stringAt(list, i);
        if (idOf)
            line = idOf(line);
        if (line.section(QLatin1String(" (%)"), 0, 0) == id) {
            dlg.setCurSel(list, i);
            dlg.sendCommand(list, kv::Notify::SelChange);
            return;
        }
    }
    ADD_FAILURE() << "no line " << id.toStdString();
}

QString ClassOf(const CLayerView& v) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(v).name(), nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && name ? name : typeid(v).name());
    std::free(name);
    return out;
}

} // namespace

TEST_F(GeologistDay, OneLayerOfEveryFamilyAddedFromTheTemplate) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-B", "Builder 1", "SYSTEM", 1640);
    ASSERT_NE(log, nullptr) << Describe();

    struct Copy {
        const char* family; // the template's track
        const char* layer;
        const char* into;   // the log's track
        int type;
    };
    const std::vector<Copy> copies = {
        {"Lithology and Fills", "Bedding Contacts", "Lithology", 40},
        {"Symbols", "Rock Accessories", "Lithology", 36},
        {"Texture and Porosity", "Grain Size", "Lithology", 13},
        {"Curves and Fills", "Sonic", "Curves", 1},
        {"Core", "Cores", "Description", 21},
        {"Well Data and Drilling", "Formations", "Description", 23},
        {"Annotations", "Remarks", "Description", 3},
    };
    QStringList sheetPages;
    Answer_("CGetNameDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(kv::IdOk); // the template's name
        return true;
    });
    Answer_("CLayerSheet", [&](QDialog& d) {
        auto& sheet = static_cast<CLayerSheet&>(d);
        for (int i = 0; i < sheet.pageCount(); ++i)
            sheetPages << sheet.page(i)->windowTitle();
        sheet.pressButton(kv::IdCancel);
        return true;
    });
    Answer_("CLogBuilderDlg", [&](QDialog& d) {
        auto& b = static_cast<CLogBuilderDlg&>(d);
        EXPECT_EQ(b.itemText(CLogBuilderDlg::IdSrcLog), "SYSTEM");
        for (const Copy& c : copies) {
            Select(b, CLogBuilderDlg::IdTracks, QString::fromLatin1(c.into), &CLogBuilderDlg::TrackIdOf);
            Select(b, CLogBuilderDlg::IdSrcTracks, QString::fromLatin1(c.family), nullptr);
            Select(b, CLogBuilderDlg::IdSrcLayers, QString::fromLatin1(c.layer), nullptr);
            b.clickButton(CLogBuilderDlg::IdAdd);
        }
        if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
            b.grab().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/builder.png");
        // The added rock accessories' settings, through "Layer Config.".
        Select(b, CLogBuilderDlg::IdTracks, "Lithology", &CLogBuilderDlg::TrackIdOf);
        Select(b, CLogBuilderDlg::IdLayers, "Lithology", &CLogBuilderDlg::LayerIdOf);
        b.clickButton(CLogBuilderDlg::IdLayerConfig);
        b.clickButton(kv::IdCancel); // Exit
        return true;
    });
    unanswered_.clear();
    ui_->boxes.clear();
    frame->executeCommand(6032);
    QCoreApplication::processEvents();
    // The lithology layer's sheet holds the six pages every layer has.
    EXPECT_EQ(sheetPages, (QStringList{"Layer - Display Settings", "Curve Definitions", "Layer Scales",
                                       "Data Group IDs", "Formation and Age Display", "Dip Meter Definitions"}));

    // The log now shows every copied layer as its own kind.
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    for (const Copy& c : copies) {
        CPaneView* pane = PaneOf(log, QString::fromLatin1(c.into));
        ASSERT_NE(pane, nullptr) << c.into;
        const CLayerView* found = nullptr;
        for (const auto& l : pane->m_layers)
            if (l->m_pLayer->m_ID == QLatin1String(c.layer))
                found = l.get();
        ASSERT_NE(found, nullptr) << c.layer;
        EXPECT_EQ(int(found->m_pLayer->m_OBJ_TYPE.GetValue(0)), c.type) << c.layer;
        EXPECT_FALSE(ClassOf(*found).contains("Unbuilt")) << c.layer;
    }
    // Nothing asked on the way but the confirmations of Add and the curve
    // layers' Add Curve.
    EXPECT_TRUE(unanswered_.isEmpty()) << Describe();
    EXPECT_EQ(ui_->boxes.size(), copies.size()) << Describe();
    for (const kvtest::ShownBox& b : ui_->boxes)
        EXPECT_EQ(b.text, "Do you want to ADD the selected <LAYER> from the available log to the active log?");
}

// Perforations added to the Depth track, as a user lays them beside the
// depths: the blocks leave the track's depth numbers readable.
TEST_F(GeologistDay, PerforationsInTheDepthTrackLeaveItsNumbersReadable) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-P", "Perf 1", "SYSTEM", 40);
    ASSERT_NE(log, nullptr) << Describe();
    db_->execute("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, DISPLAY_FILL, "
                 "DISPLAY_TEXT, TEXT_ORIENTATION) VALUES ('W-P', 'SYSTEM_PERFORATION', 'P   []', 44, 52, 'y', 'n', "
                 "'h')");
    Answer_("CGetNameDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(kv::IdOk);
        return true;
    });
    Answer_("CLogBuilderDlg", [&](QDialog& d) {
        auto& b = static_cast<CLogBuilderDlg&>(d);
        Select(b, CLogBuilderDlg::IdTracks, "Depth", &CLogBuilderDlg::TrackIdOf);
        Select(b, CLogBuilderDlg::IdSrcTracks, "Well Data and Drilling", nullptr);
        Select(b, CLogBuilderDlg::IdSrcLayers, "Perforations", nullptr);
        b.clickButton(CLogBuilderDlg::IdAdd);
        b.clickButton(kv::IdCancel); // Exit
        return true;
    });
    frame->executeCommand(6032);
    QCoreApplication::processEvents();
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CPaneView* depth = PaneOf(log, "Depth");
    ASSERT_NE(depth, nullptr);
    const QImage shot = Picture(depth);
    CKelvaneDoc* doc = log->GetDocument();
    const int top = doc->DepthToPixel(44), base = doc->DepthToPixel(52), w = shot.width();
    const auto darkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    // The block fills the track's left; the labels' side of it stays the
    // log's ground but for the label and the grid.
    EXPECT_GT(darkIn(4, 10, top + 2, base - 2), 6 * (base - top - 4) * 9 / 10);
    EXPECT_LT(darkIn(w - 12, w - 4, top + 2, base - 2), 8 * (base - top - 4) / 4);
    // "50 m" is written there whole.
    const int at50 = doc->DepthToPixel(50);
    EXPECT_GT(darkIn(w - 20, w - 3, at50 - 15, at50 + 15), 20);
}

// Every track of a log from the template shown at the screen's resolution:
// a layer name written across a track's heading is shortened only where it
// cannot stand whole clear of the track's title (a sixteenth of an inch after
// the title's letters) and of its part's ends.
TEST_F(GeologistDay, TheTemplatesLayerNamesAreShortenedOnlyWhereTheyCannotStandWhole) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-N", "Names 1", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'Names 1'");
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    QStringList written;
    for (CPaneView* pane : Panes(log)) {
        const std::string track = pane->m_pTrack->m_ID.toStdString();
        ASSERT_EQ(pane->logicalDpiY(), 96);
        for (auto& l : pane->m_layers)
            l->m_headingNameShown = {};
        pane->update();
        const QImage shot = Picture(pane);
        // The title's letters: the ink before the first name's part of the strip.
        int partStart = shot.height();
        for (auto& l : pane->m_layers)
            if (!l->m_headingNameShown.whole.isEmpty())
                partStart = std::min(partStart, l->m_headingNameShown.partStart);
        int titleEnd = -1;
        for (int y = 2; y < std::min(partStart, shot.height()); ++y)
            for (int x = 2; x < shot.width() - 2; ++x)
                if (qGray(shot.pixel(x, y)) < 160)
                    titleEnd = y;
        // The title takes the strip's end to its letters' last row and a
        // sixteenth of an inch after it.
        const int titleRoom = titleEnd < 0 ? 0 : titleEnd + 1 + 96 / 16;
        for (auto& l : pane->m_layers) {
            const CLayerView::HeadingName& n = l->m_headingNameShown;
            if (n.whole.isEmpty())
                continue;
            written << n.whole;
            if (n.shown == n.whole)
                continue;
            // A name nearest the title has the strip from the title's room on;
            // one of a further band its own part. A name keeps a forty-eighth
            // of an inch at each end.
            const int room = n.partEnd - (n.partStart == partStart ? titleRoom : n.partStart) - 2 * (96 / 48);
            EXPECT_GT(n.length, room) << track << ": " << n.whole.toStdString() << " shown as "
                                      << n.shown.toStdString() << " (title " << titleRoom << ", part "
                                      << n.partStart << "-" << n.partEnd << ")";
        }
    }
    // The Core track's names among them.
    int core = 0;
    for (const QStringList& r : db_->selectTexts("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Names 1' AND "
                                                 "TRACK_ID = 'Core'"))
        core += written.contains(r.value(0)) ? 1 : 0;
    EXPECT_GT(core, 1);
}

// The same log as an image at a printer's resolution: a layer name the
// screen writes whole across its track's heading is whole on the page too.
TEST_F(GeologistDay, TheTemplatesLayerNamesWholeOnScreenAreWholeOnThePage) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-P", "Names 2", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'Names 2'");
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    int whole = 0;
    QStringList cut;
    for (CPaneView* pane : Panes(log)) {
        ASSERT_EQ(pane->logicalDpiY(), 96);
        for (auto& l : pane->m_layers)
            l->m_headingNameShown = {};
        pane->update();
        Picture(pane);
        QHash<QString, QString> onScreen;
        for (auto& l : pane->m_layers)
            if (!l->m_headingNameShown.whole.isEmpty())
                onScreen.insert(l->m_headingNameShown.whole, l->m_headingNameShown.shown);
        for (const int dpi : {300, 600}) {
            for (auto& l : pane->m_layers)
                l->m_headingNameShown = {};
            QImage page = kv::makeImage(pane->width() * dpi / 96, pane->height() * dpi / 96, dpi);
            pane->RenderTo(page);
            for (auto& l : pane->m_layers) {
                const CLayerView::HeadingName& n = l->m_headingNameShown;
                if (onScreen.value(n.whole) != n.whole)
                    continue;
                ++whole;
                if (n.shown != n.whole)
                    cut << QStringLiteral("%1 at %2 dpi: %3").arg(n.whole).arg(dpi).arg(n.shown);
            }
        }
        pane->update();
    }
    EXPECT_GT(whole, 50);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}
