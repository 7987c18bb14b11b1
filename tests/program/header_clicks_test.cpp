// Clicks all over the track headers of a log from File > New with every
// track of the template shown, then a text box dragged open in the
// Description track: every click lands, the track borders are drawn whole
// after each, and the box opens. The heap corruption such clicks once led to
// came from the drawing layer (see DC.AThickLineAfterTheClipIsRemovedIs...);
// this walks the user's path over every layer heading the template has.
#include "geologist_day.h"

#include "layers/rtf_annotation/rtf_annotation_view.h"

#include <QPointer>

using kvtest::GeologistDay;

namespace {

// Ink of a border: black, or the active pane's colour.
bool ink(QRgb c) {
    return (c & 0xFFFFFF) != 0xFFFFFF;
}

} // namespace

TEST_F(GeologistDay, ClicksOverEveryTrackHeaderThenATextBoxLeaveTheLogDrawnWhole) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-HC", "Header 1", "SYSTEM", 2412), nullptr) << Describe();
    // Rows whose labels draw under clips of their own: a survey station and a top.
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID) VALUES ('W-HC', '1')");
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                 "DEVIATION_ANGLE, DEVIATION_AZIMUTH, ALIGNMENT, MISRUN) VALUES ('W-HC', '1', 2418, 2417.5, 7.5, "
                 "120, 'r', 'N')");
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'Header 1'");
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    auto* log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    const std::vector<CPaneView*> panes = Panes(log);
    ASSERT_GE(panes.size(), 12u);

    // Each border a track shows is drawn down its whole height.
    auto bordersWhole = [](CPaneView* pane) {
        const QImage img = Picture(pane);
        int worst = img.height();
        const int height = img.height();
        for (int x : {0, img.width() - 2})
            if (x >= 0) {
                int n = 0;
                for (int y = 0; y < img.height(); ++y)
                    n += ink(img.pixel(x, y)) || ink(img.pixel(x + 1, y));
                worst = std::min(worst, n);
            }
        return worst == height;
    };
    std::map<QString, bool> before;
    for (CPaneView* pane : panes) {
        before[pane->m_pTrack->m_ID] = bordersWhole(pane);
        EXPECT_TRUE(before[pane->m_pTrack->m_ID]) << pane->m_pTrack->m_ID.toStdString();
    }

    ui_->answers.clear();
    constexpr int kStep = 5;
    for (CPaneView* pane : panes) {
        const QString track = pane->m_pTrack->m_ID;
        SCOPED_TRACE(track.toStdString());
        ASSERT_FALSE(pane->m_layers.empty());
        const int strip = pane->m_layers.front()->HeaderHeight();
        ASSERT_GT(strip, 0);
        QPointer<CPaneView> guard(pane);
        for (int y = 1; y < strip && guard; y += kStep) {
            for (int x = 1; x < pane->width() - 1 && guard; x += kStep)
                QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            if (guard)
                guard->repaint();
        }
        ASSERT_TRUE(guard) << "the pane went under the clicks";
        // The clicks picked layers of this pane only, and the borders stand.
        ASSERT_NE(pane->m_pActiveLayer, nullptr);
        EXPECT_TRUE(std::any_of(pane->m_layers.begin(), pane->m_layers.end(),
                                [&](const auto& l) { return l.get() == pane->m_pActiveLayer; }));
        EXPECT_EQ(bordersWhole(pane), before[track]);
    }

    // The Comments heading picked, then a first text box dragged open.
    CPaneView* description = PaneOf(log, "Description");
    ASSERT_NE(description, nullptr);
    CExtRichEditView* comments = nullptr;
    int index = -1;
    for (std::size_t i = 0; i < description->m_layers.size(); ++i)
        if (auto* v = dynamic_cast<CExtRichEditView*>(description->m_layers[i].get()))
            comments = v, index = int(i);
    ASSERT_NE(comments, nullptr);
    description->OnActiveLayerChange(index);
    CKelvaneDoc* doc = log->GetDocument();
    const QPoint from(description->width() / 5, doc->DepthToPixel(2425.3));
    const QPoint to(description->width() * 3 / 5, doc->DepthToPixel(2428.1));
    QTest::mousePress(description, Qt::LeftButton, Qt::NoModifier, from);
    for (int k = 1; k <= 4; ++k) {
        QTest::mouseMove(description, from + (to - from) * k / 4);
        description->repaint();
    }
    QTest::mouseRelease(description, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    EXPECT_NE(comments->Editor(), nullptr) << Describe();
    EXPECT_EQ(bordersWhole(description), before["Description"]);
}
