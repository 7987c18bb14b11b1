// The drilling labels of a log from the template as the user enters them: a
// bit through the Bit Record sheet and a survey station as its form stores
// it, shown in the Well Data and Drilling track at the template's width and
// at one inch. Every label stands whole in the track, clear of its border
// lines, and is wrapped where it is wider than the track.
#include "geologist_day.h"

#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "forms/bit_record_sheet.h"
#include "forms/generic3_button_dlg.h"
#include "layers/drilling/bit_record_view.h"
#include "layers/welldata/survey_layer.h"
#include "logview/pane_view.h"

using kvtest::GeologistDay;

namespace {

bool dark(QRgb c) {
    return qGray(c) < 128;
}

// The ink a label adds: the dark pixels of `shown` that `bare` (the track
// without the labels' layers) does not have, in the label's rows but those
// of the marks at the right edge (row and half height).
struct Ink {
    int count = 0, left = INT_MAX, right = INT_MIN;
};
Ink InkOf(const QImage& shown, const QImage& bare, const kv::Rect& label,
          const std::vector<std::pair<int, int>>& marks) {
    Ink ink;
    for (int y = std::max(0, label.top); y < std::min(label.bottom, shown.height()); ++y) {
        bool mark = false;
        for (const auto& [row, half] : marks)
            mark = mark || std::abs(y - row) <= half;
        if (mark)
            continue;
        for (int x = 0; x < shown.width(); ++x)
            if (dark(shown.pixel(x, y)) && shown.pixel(x, y) != bare.pixel(x, y)) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    }
    return ink;
}

} // namespace

TEST_F(GeologistDay, DrillingLabelsStandWholeInTheirTrack) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-BIT", "Bits 1", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();

    // Reports > Bit Record...: bit 1, an Acme Tricone, 1005 to 1030 m in 12
    // hours; the shortcuts after the save answered Cancel.
    Answer_("CGeneric3ButtonDlg", [](QDialog& d) {
        static_cast<CGeneric3ButtonDlg&>(d).endDialog(4);
        return true;
    });
    ASSERT_TRUE(frame->executeCommand(6038));
    CBitRecordSheet* sheet = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<CBitRecordSheet*>(w); s && s->isVisible())
            sheet = s;
    ASSERT_NE(sheet, nullptr);
    using Page = CDBPropPageBitRecords;
    for (const auto& [id, text] : {std::pair{int(Page::IdBitNo), "1"}, {int(Page::IdMake), "Acme"},
                                   {int(Page::IdType), "Tricone"}, {int(Page::IdDepthIn), "1005"},
                                   {int(Page::IdDepthOut), "1030"}, {int(Page::IdHours), "12"}})
        sheet->m_records.setItemText(id, QString::fromLatin1(text));
    sheet->m_records.clickButton(CRecordProtocol::ID_FILE_SAVE);
    sheet->close();
    ASSERT_EQ(db_->selectTexts("SELECT OUT_ALIGNMENT FROM KV_BIT_RECORD WHERE UWI = 'W-BIT'").size(), 1u) << Describe();
    // A survey station as the Directional Survey form stores it.
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W-BIT', '1')");
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                 "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W-BIT', '1', 1015, 1014.52, 7.5, "
                 "120, 'r', 'N')");
    db_->execute("UPDATE KV_WELL SET KB_ELEV = 2468.75 WHERE UWI = 'W-BIT'");
    // The track holds the two layers and the formation tops, the active
    // layer that draws the track's grid.
    db_->execute("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'Bits 1' AND TRACK_ID = 'Well Data and Drilling' AND ID "
                 "NOT IN ('Bit Records', 'Directional Survey', 'Formations')");

    std::map<QString, int> wideInk;
    for (const double inches : {2.0, 1.0}) {
        SCOPED_TRACE(inches);
        db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', WIDTH = ?, ACTIVE_LAYER_ID = 'Formations' WHERE "
                     "PRJ_ID = 'Bits 1' AND ID = 'Well Data and Drilling'",
                     {inches});
        ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
        QCoreApplication::processEvents();
        log = dynamic_cast<CSplitFrame*>(frame->activeChild());
        ASSERT_NE(log, nullptr);
        CKelvaneDoc* doc = log->GetDocument();
        CPaneView* pane = PaneOf(log, "Well Data and Drilling");
        ASSERT_NE(pane, nullptr);
        ASSERT_NEAR(pane->width(), inches * pane->logicalDpiX(), 4);
        CBitRecordView* bits = nullptr;
        CDirSurveyView* survey = nullptr;
        for (auto& l : pane->m_layers) {
            bits = bits ? bits : dynamic_cast<CBitRecordView*>(l.get());
            survey = survey ? survey : dynamic_cast<CDirSurveyView*>(l.get());
        }
        ASSERT_TRUE(bits && survey);
        const QImage shown = Picture(pane);
        ASSERT_TRUE(bits->Buffer() && bits->Buffer()->GetCount() == 1);
        ASSERT_TRUE(survey->m_pPointBuffer && survey->m_pPointBuffer->GetCount() == 1);
        const auto* bit = static_cast<const CBitRecordData*>(bits->Buffer()->GetAt(0));
        const auto* station = static_cast<const CDirSurveyPointData*>(survey->m_pPointBuffer->GetAt(0));
        const std::pair<QString, kv::Rect> labels[] = {
            {"bit in", bit->m_rcInLabel}, {"bit out", bit->m_rcOutLabel}, {"survey", station->m_rcLabel}};
        bits->m_bVisible = survey->m_bVisible = false;
        pane->update();
        const QImage bare = Picture(pane);
        bits->m_bVisible = survey->m_bVisible = true;
        pane->update();
        if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
            shown.save(qEnvironmentVariable("KV_DAY_PICTURES") + QStringLiteral("/drilling-labels-%1in.png").arg(inches));
        // The bits' squares a sixteenth of an inch either side of their
        // depths, the station's tick on its depth.
        const std::vector<std::pair<int, int>> marks = {
            {doc->DepthToPixel(1005), 8}, {doc->DepthToPixel(1030), 8}, {doc->DepthToPixel(1015), 2}};
        // The track's border lines take its two outer pixels on each side.
        const int w = shown.width();
        for (const auto& [what, rect] : labels) {
            SCOPED_TRACE(what.toStdString());
            const Ink ink = InkOf(shown, bare, rect, marks);
            EXPECT_GT(ink.count, 40);
            EXPECT_GE(ink.left, 3);
            EXPECT_LT(ink.right, w - 3);
            // Wrapped in the narrow track, nothing of it is lost.
            if (inches == 2.0)
                wideInk[what] = ink.count;
            else
                EXPECT_GT(ink.count, wideInk[what] * 9 / 10) << wideInk[what];
        }
    }
}
