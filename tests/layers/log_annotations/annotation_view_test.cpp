// The annotation layer view that no layer type shows, through its own
// interface: display scales, select markers, its popup and commands.
#include "anno_fixture.h"

#include "annotations/db_dictionary.h"
#include "logview/doc_access.h"
#include "layers/log_annotations/annotation_view.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "schema/log_sets.h"
#include "annotations/rich_edit_ctrl.h"
#include "data/annotation_write_back.h"
#include "logview/pane_view.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Puts a CAnnotationView into a pane by hand, since no layer type does. makeView() prepares the
// view, addPlain() writes rows it sees only after a reload, and markers() runs a real draw to get
// at the select markers.
class AnnotationViewTest : public kvtest::AnnoLog {
protected:
    CAnnotationView* makeView(bool vertical = true, const QString& group = QStringLiteral("G1")) {
        doc->m_isVertical = vertical;
        // The pane is made once per test and reused. The layer has to exist before makePane(), and
        // is then replaced by the annotation view below.
        if (!pane) {
            addLayer(1);
            makePane(600, 1200);
        }
        CLogLayerSet row;
        row.m_ID = "AV";
        row.m_ANNOTATION_GROUP_ID = group;
        row.m_DISPLAY = "Y";
        auto* view = new CAnnotationView(pane.get(), doc.get(), row);
        // The pane's earlier layers go first, so the new view is the only one. A test that calls
        // makeView() again must work with the pointer returned last, and the document's current
        // view is moved to it as well.
        pane->m_layers.clear();
        pane->m_layers.emplace_back(view);
        doc->m_pCurrentLayerView = view;
        view->RefreshLayer();
        return view;
    }
    // Writes to KV_ANNOTATION, not to the KV_RTF_ANNOTATION table that the saving tests read, and
    // sets the display scale. The insert bypasses the view, so call Reload() afterwards.
    void addPlain(int id, double y, int scale) {
        exec("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, DISPLAY_SCALE) "
             "VALUES ('W1', 'G1', ?, 'a', 0.5, ?, ?)",
             {id, y, scale});
    }
    // Another name for row(), for tests in which a local variable called row hides the function.
    int row_(double depth) const { return row(depth); }
    // The image is only something to draw on. The markers are collected while the layer is drawn,
    // so a changed scale or mode shows in them after another draw, which each call here performs.
    std::vector<QRect> markers(CAnnotationView* view) {
        QImage img = kv::makeImage(600, 1200, 96);
        kv::DC dc(&img);
        view->DrawLayer(dc, pane.get(), 0);
        return view->m_markers;
    }
};

TEST_F(AnnotationViewTest, RowsShowFromTheirDisplayScaleDownwards) {
    struct Case {
        int display, log;
        bool shown;
    } cases[] = {{240, 480, false}, {240, 240, true}, {240, 120, true}, {0, 5000, true}};
    // A row is shown when the log's scale number is no larger than its own: 240 is hidden at 480
    // and shown at 240 and 120. A display scale of 0 sets no limit, so that row shows even at
    // 5000.
    for (const Case& c : cases)
        EXPECT_EQ(CAnnotationView::ShownAtScale(c.display, c.log), c.shown) << c.display << " at " << c.log;

    CAnnotationView* view = makeView();
    addPlain(1, 1010, 240);
    addPlain(2, 1020, 0);
    view->Reload();
    // Markers only while the builder is open outside annotation mode with "Show Select Box".
    EXPECT_TRUE(markers(view).empty());
    CAnnoBuilderDlg* b = openBuilder(false);
    doc->m_annotationMode = false;
    b->m_bShowSelectBox = true;
    // At 480 the first row (240) drops out and the second (0, no limit) stays, hence one marker;
    // at 240 both pass.
    doc->m_logScale = 480;
    EXPECT_EQ(markers(view).size(), 1u);
    doc->m_logScale = 240;
    EXPECT_EQ(markers(view).size(), 2u);
    // The option and the scale are left as they were, so the change of mode alone empties the
    // list.
    doc->m_annotationMode = true;
    EXPECT_TRUE(markers(view).empty());
}

TEST_F(AnnotationViewTest, PopupWordsFollowTheOrientationAndNeedTheBuilder) {
    for (bool vertical : {true, false}) {
        CAnnotationView* view = makeView(vertical);
        std::vector<LayerMenuItem> menu;
        view->AddContextMenuItems(menu);
        EXPECT_TRUE(menu.empty());
        // The command may be refused or accepted without a builder; what must not happen is that
        // it is accepted and a dialog is then open.
        EXPECT_FALSE(view->OnCommand(213) && doc->m_pModelessDialog);
        CAnnoBuilderDlg* b = openBuilder(false);
        view->AddContextMenuItems(menu);
        // This has to stop the test on failure, because the entries are read by position: the
        // group's name at 0 and the alignment words as children of entry 2.
        ASSERT_GE(menu.size(), 3u);
        EXPECT_EQ(menu[0].text, "G1");
        QStringList words;
        for (const LayerMenuItem& item : menu[2].children)
            words << item.text;
        EXPECT_EQ(words, vertical ? QStringList({"clear", "left", "center", "right"})
                                  : QStringList({"clear", "top", "center", "bottom"}));
        // Commands reach the builder.
        EXPECT_TRUE(view->OnCommand(224));
        // One command number serves both orientations: 224 stores the last word of the list,
        // "right" on a vertical log and "bottom" on a horizontal one.
        EXPECT_EQ(b->m_strAlignment, vertical ? "right" : "bottom");
        EXPECT_TRUE(view->OnCommand(212));
        EXPECT_EQ(b->Mode(), kv::annotations::BuilderMode::Line);
        // The second pass expects an empty menu at first, which holds only when the builder of
        // this pass is gone.
        delete b;
        doc->m_annotationMode = false;
    }
}

TEST_F(AnnotationViewTest, GoToDepthEndsTheViewsEditing) {
    CAnnotationView* view = makeView();
    CAnnoBuilderDlg* b = openBuilder(false);
    doc->m_annotationMode = false;
    b->m_bEditing = true;
    // Without an installed handler the call does nothing, so the flag stays set. That makes the
    // later change attributable to InstallLogAnnotations().
    kv::annotations::EndAnnotationEdit(view); // nothing installed yet
    EXPECT_TRUE(b->m_bEditing);
    InstallLogAnnotations();
    kv::annotations::EndAnnotationEdit(view);
    EXPECT_FALSE(b->m_bEditing);
    // The hooks belong to the process, not to this fixture. Empty ones are put back so that tests
    // running later don't find them installed.
    kv::annotations::SetAnnotationEditEnder({});
    kv::annotations::SetAnnotationDrawerMaker({});
    kv::annotations::SetAnnotationBuilderMaker({});
    kv::RegisterDialogMaker(kv::dialogs::kAnnotation, {});
}

// The view's own mouse handling, reached through its hooks (no layer type shows it).
class AnnotationViewMouse : public AnnotationViewTest {
protected:
    // A view on the builder's group with the builder open outside annotation mode.
    CAnnotationView* editing(int mode) {
        // The view is put on the group that the builder edits, so what the builder saves belongs
        // to the view under test.
        CAnnotationView* view = makeView(true, QStringLiteral("LOG A"));
        CAnnoBuilderDlg* b = openBuilder(false);
        doc->m_annotationMode = false;
        // The mode is set directly: 0 is used by the text tests below and 1 by the line tests.
        b->m_nMode = mode;
        pane->m_pActiveLayer = view;
        return view;
    }
    // Replays the end of a drag without real mouse events. The view receives the press point and
    // the release point in pixels, while the document holds the two depths as text. Both describe
    // the same drag, so callers must pass depths that match the pixel rows.
    void drag(CAnnotationView* view, QPoint from, QPoint to, double fromDepth, double toDepth) {
        view->m_ptDown = from;
        doc->m_pressDepth = CNumberText(fromDepth, 2);
        doc->m_dragDepth = CNumberText(toDepth, 2);
        view->OnLayerDragSelect(0, to.x(), to.y());
    }
};

TEST_F(AnnotationViewMouse, TextModeDragsMakeBoxesWithAFocusRectangleOverlay) {
    CAnnotationView* view = editing(0);
    view->OnTrackRect(0, 96, row(1010), 192, row(1015), 0, 0, 0, 0);
    ASSERT_TRUE(pane->HasRubberRect());
    EXPECT_EQ(pane->RubberRect(), kv::Rect(96, row(1010), 192, row(1015)));
    view->OnTrackRect(8, 96, row(1010), 192, row(1015), 0, 0, 0, 0);
    EXPECT_FALSE(pane->HasRubberRect()) << "flag 8 moves an anchor, no band";
    // The builder needs words before the drags: a save with nothing to show is refused, as the
    // tracker test shows.
    builder->SetText(QStringLiteral("Sand: fine"));
    // Five pixels are no box.
    drag(view, QPoint(96, row(1010)), QPoint(100, row(1010) + 4), 1010, 1010.4);
    EXPECT_EQ(count(), 0);
    // The band is put up again so that the check after the drag proves the drag took it down.
    view->OnTrackRect(0, 96, row(1010), 192, row(1015), 0, 0, 0, 0);
    drag(view, QPoint(96, row(1010)), QPoint(192, row(1015)), 1010, 1015);
    EXPECT_FALSE(pane->HasRubberRect());
    // TEXT_RIGHT and TEXT_BOTTOM are the box's width and height, not its far edges. From x = 96 to
    // 192 gives a start of 96 / 96 = 1 inch and a width of 1 inch. Five depth units are 50 pixels
    // here, and 50 / 96 = 0.5208.
    EXPECT_EQ(rows("SELECT TEXT_Y, TEXT_X, TEXT_RIGHT, TEXT_BOTTOM FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"1010", "1", "1", "0.5208"}}));
}

TEST_F(AnnotationViewMouse, LineModeShowsTheRubberLineAndStoresTheLine) {
    CAnnotationView* view = editing(1);
    // The rubber line starts at the remembered press point, so it has to be set before the first
    // move.
    view->m_ptDown = QPoint(100, row(1020));
    view->OnLayerMouseMove(1, 200, row(1030));
    EXPECT_TRUE(doc->m_layerDrag);
    ASSERT_TRUE(pane->HasRubberLine());
    EXPECT_EQ(pane->RubberLine(), QLine(QPoint(100, row(1020)), QPoint(200, row(1030))));
    // No band rectangle in line mode.
    view->OnTrackRect(0, 100, row(1020), 200, row(1030), 0, 0, 0, 0);
    EXPECT_FALSE(pane->HasRubberRect());
    // Releasing the button only clears the line on screen and the drag flag. The annotation is
    // stored by the drag selection that follows, and the query finds that single row.
    view->OnLayerLButtonUp(0, 200, row(1030));
    EXPECT_FALSE(pane->HasRubberLine());
    EXPECT_FALSE(doc->m_layerDrag);
    drag(view, QPoint(96, row(1020)), QPoint(192, row(1030)), 1020, 1030);
    // The press becomes the head and the release the tail: pixels 96 and 192 are 1 and 2 inches
    // across, next to the depths 1020 and 1030.
    EXPECT_EQ(rows("SELECT LINE_HEAD_Y, LINE_HEAD_X, LINE_TAIL_Y, LINE_TAIL_X, LINE_DISPLAY FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"1020", "1", "1030", "2", "Y"}}));
}

TEST_F(AnnotationViewMouse, TheTrackerMovesTheEditedBoxAndAPressOutsideClearsTheSelection) {
    CAnnotationView* view = editing(0);
    CAnnoBuilderDlg* b = builder;
    b->SetText(QStringLiteral("Shale"));
    b->SetAlignment(QString()); // the box keeps the tracked size
    // The arguments are the depth, the distance across, the width and the height in inches; at 96
    // pixels to the inch they give the pixel box of 96 by 48 used below.
    b->SetTextBox(1010, 1.0, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    ASSERT_TRUE(b->m_bEditing);
    const QRect box(96, row(1010), 96, 48);
    // No draw has run, so the view doesn't know the box yet; the press handler needs it to tell
    // inside from outside.
    view->m_rcBox = box;
    // A press on the box starts the tracker; its result is saved.
    EXPECT_TRUE(view->OnLayerLButtonDown(1, 140, row(1012)));
    EXPECT_EQ(pane->ActiveTracker(), &view->m_tracker);
    // The tracker is stopped and its result handed over directly, so no mouse loop is needed to
    // play out the move.
    view->m_tracker.Cancel();
    // The tracker's rectangle is a pixel larger on each side than the box. Moving by 96 pixels
    // takes the start from 1 to 2 inches, and 200 pixels at 10 per depth unit take 1010 to 1030.
    // The stored width stays 1 inch, so the extra pixels are removed before saving.
    view->OnTrackerMoved(box.translated(96, 200).adjusted(-1, -1, 1, 1));
    EXPECT_EQ(rows("SELECT TEXT_Y, TEXT_X, TEXT_RIGHT FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"1030", "2", "1"}}));
    // The view keeps the tracker's larger rectangle, not the box that was saved.
    EXPECT_EQ(view->m_rcBox, box.translated(96, 200).adjusted(-1, -1, 1, 1));
    // A refused save (nothing to show) puts the tracker back.
    b->SetText(QString());
    view->m_tracker.m_rect = kv::Rect::fromQRect(view->m_rcBox);
    view->OnTrackerMoved(box);
    EXPECT_EQ(view->m_tracker.m_rect.toQRect(), box.translated(96, 200).adjusted(-1, -1, 1, 1));
    // The stored depth is still 1030, so the refused move to the old place left the row untouched.
    EXPECT_EQ(rows("SELECT TEXT_Y FROM KV_RTF_ANNOTATION"), (std::vector<QStringList>{{"1030"}}));
    // A press elsewhere ends the selection.
    EXPECT_FALSE(view->OnLayerLButtonDown(1, 500, row(1090)));
    EXPECT_FALSE(b->m_bEditing);
}

TEST_F(AnnotationViewMouse, InPlaceEditingSavesTheEditorsTextAndBox) {
    CAnnotationView* view = editing(0);
    CAnnoBuilderDlg* b = builder;
    b->SetText(QStringLiteral("old"));
    b->SetTextBox(1010, 1.0, 1.0, 0.5);
    ASSERT_TRUE(b->SaveAnnotation());
    // This row is only what the editor shows at first; its text differs from the saved "old" so
    // that the result can be traced to the editor.
    CAnnotationData row;
    row.m_strTextDesc = QStringLiteral("Sand: fine");
    row.m_strTextAlignment = QStringLiteral("l");
    row.m_strHeadingInd = QStringLiteral(":");
    row.m_bHeadingBold = true;
    row.m_nFontSize = 12;
    // The window is the wanted box plus six pixels on each side: left 90 + 6 = 96 is 1 inch, width
    // 108 - 12 = 96 is 1 inch, height 60 - 12 = 48 is 0.5 inch, and the top lands on depth 1020
    // again.
    view->DrawInPlaceText(row, QRect(90, row_(1020) - 6, 108, 60));
    ASSERT_NE(view->m_pEditor, nullptr);
    EXPECT_EQ(view->GetEditorText(), "Sand: fine");
    view->m_pEditor->setPlainText(QStringLiteral("Sand: coarse"));
    // The release ends the edit with a save: the box is the editor's window less its margin.
    view->OnLayerLButtonUp(0, 0, 0);
    EXPECT_EQ(view->m_pEditor, nullptr);
    // Just one row comes back, so the save changed the annotation being edited and didn't add a
    // second one.
    EXPECT_EQ(rows("SELECT TEXT_DESC, TEXT_Y, TEXT_X, TEXT_RIGHT, TEXT_BOTTOM FROM KV_RTF_ANNOTATION"),
              (std::vector<QStringList>{{"Sand: coarse", "1020", "1", "1", "0.5"}}));
}

TEST_F(AnnotationViewTest, TheInPlaceEditorTakesTheRowsAlignmentAndFormats) {
    CAnnotationView* view = makeView();
    const kv::Rect layerRect = view->GetLayerRect();
    CAnnotationData row;
    row.m_strTextDesc = QStringLiteral("Sand: fine");
    row.m_strHeadingInd = QStringLiteral(":");
    row.m_bHeadingBold = true;
    row.m_nTextColor = 3;
    row.m_nFontSize = 12;
    struct Case {
        const char* align;
        int left;
        Qt::Alignment paragraph;
    } cases[] = {{"l", 90, Qt::AlignLeft},
                 {"c", layerRect.left + (layerRect.width() - 100) / 2, Qt::AlignHCenter},
                 {"r", layerRect.right - 100, Qt::AlignRight}};
    // The same rectangle is passed each time. Its left edge of 90 counts only for "l"; "c" centres
    // the 100 pixels within the layer and "r" sets them against its right edge, so the rectangle's
    // width matters in all three.
    for (const Case& c : cases) {
        row.m_strTextAlignment = QString::fromLatin1(c.align);
        view->DrawInPlaceText(row, QRect(90, 300, 100, 40));
        ASSERT_NE(view->m_pEditor, nullptr);
        EXPECT_EQ(view->m_pEditor->geometry().left(), c.left) << c.align;
        QTextBlock block = view->m_pEditor->document()->begin();
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.paragraph) << c.align;
        QTextCursor head(block);
        // A cursor reports the format of the character before it. Position 2 therefore reads the
        // "a" of "Sand:", inside the heading, and position 8 below reads the first "i" of "fine",
        // after the indicator.
        head.setPosition(block.position() + 2);
        EXPECT_EQ(head.charFormat().fontWeight(), QFont::Bold) << "the heading up to the indicator";
        QTextCursor text(block);
        text.setPosition(block.position() + 8);
        EXPECT_NE(text.charFormat().fontWeight(), QFont::Bold);
        EXPECT_EQ(text.charFormat().foreground().color(), QColor(0, 0, 255));
        EXPECT_EQ(text.charFormat().fontFamilies().toStringList().value(0), "Arial");
    }
    view->DestroyInPlaceEditor();
    // With no editor open the text is empty, so the call is allowed at any time.
    EXPECT_EQ(view->GetEditorText(), "");
}

TEST_F(AnnotationViewTest, BoxLeaderLineAndPlainTextRoutines) {
    CAnnotationView* view = makeView();
    QImage img = kv::makeImage(600, 1200, 96);
    img.fill(Qt::white);
    kv::DC dc(&img);
    CAnnotationData row;
    row.m_nTextColor = 3;
    // The box grown by a pixel, framed in the text colour.
    view->DrawBox(dc, row, QRect(QPoint(100, 200), QPoint(199, 259)));
    EXPECT_EQ(img.pixel(99, 230), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(150, 230), qRgb(255, 255, 255));
    // A line needs all four ends.
    row.m_dLineHeadX = 1.0;
    // Three ends are set one by one and the tail's depth is left out, which must draw nothing at
    // all. The fourth follows before the second call.
    row.m_dLineHeadY = 1020;
    row.m_dLineTailX = 3.0;
    view->DrawLeaderLine(dc, row);
    EXPECT_EQ(darkInRow(img, row_(1020), 110, 280), 0);
    row.m_dLineTailY = 1020;
    view->DrawLeaderLine(dc, row);
    // The line runs from about pixel 96 to 288, so the span from 110 to 280 lies inside it. Well
    // over 150 of its 170 columns should be dark.
    EXPECT_GT(darkInRow(img, row_(1020), 110, 280), 150);
    // Wavy lines leave the straight row now and then.
    row.m_dLineHeadY = row.m_dLineTailY = 1040;
    row.m_strLineStyle = QStringLiteral("wavy");
    view->DrawLeaderLine(dc, row);
    // Fewer dark pixels in the straight row and some two rows above or below it: together these
    // show that the line bends, and not just that it is missing.
    EXPECT_LT(darkInRow(img, row_(1040), 110, 280), 150);
    EXPECT_GT(darkInRow(img, row_(1040) - 2, 96, 290) + darkInRow(img, row_(1040) + 2, 96, 290), 20);
    // The plain text at its anchor.
    row.m_strTextDesc = QStringLiteral("Sand: fine");
    row.m_dTextX = 0.5;
    row.m_dTextY = 1060;
    row.m_strHeadingInd = QStringLiteral(":");
    row.m_nHeadingColor = 1;
    row.m_nFontSize = 10;
    const QRect text = view->DrawPlainText(dc, row);
    // Half an inch across at the screen's resolution, at the row's depth.
    EXPECT_EQ(text.top(), row_(1060));
    EXPECT_NEAR(text.left(), 44, 8);
    EXPECT_GT(inkInRect(img, text.left(), text.top(), text.right(), text.bottom()), 20);
    // Data of version "V1.81" keeps Arial's own letter width, which differs from
    // the narrowed one of every other version.
    CDBDictionary dict;
    dict.m_strVersionCompatibility = QStringLiteral("V1.81");
    // The call returns the override it replaces, and that is put back before the test ends; dict
    // is a local object, so leaving it installed would leave a dangling pointer.
    CDBDictionary* previous = kv::logview::docx::SetDictionaryOverride(&dict);
    row.m_dTextY = 1080;
    const QRect natural = view->DrawPlainText(dc, row);
    dict.m_strVersionCompatibility = QStringLiteral("V1.9");
    // Each text gets its own depth, so one drawing doesn't lie over another.
    row.m_dTextY = 1090;
    const QRect narrowed = view->DrawPlainText(dc, row);
    kv::logview::docx::SetDictionaryOverride(previous);
    EXPECT_NE(natural.width(), narrowed.width());
}

TEST_F(AnnotationViewTest, ChangeFontPropertiesOpensTheFontDialogOnTheViewsGroup) {
    CAnnotationView* view = makeView();
    openBuilder(false);
    QString asked;
    kv::RegisterDialogMaker(kv::dialogs::kAnnotationFonts, [&](kv::DialogArgs& a) {
        asked = a.uwi + "|" + a.key;
        return int(kv::IdOk);
    });
    EXPECT_TRUE(view->OnCommand(219));
    EXPECT_EQ(asked, "W1|G1");
    kv::RegisterDialogMaker(kv::dialogs::kAnnotationFonts, {});
}

} // namespace

// Moving the in-place editor by its frame is the editor's notification to the
// pane (control 100, code 562); the active annotation layer keeps the editor
// inside the layer and takes its window as the box.
TEST_F(AnnotationViewTest, AMovedEditorIsKeptInsideTheLayer) {
    CAnnotationView* view = makeView();
    pane->m_pActiveLayer = view;
    QImage drawn(600, 1200, QImage::Format_RGB32);
    pane->RenderTo(drawn); // the layer's rectangle is known once it was drawn
    const kv::Rect layerRect = view->GetLayerRect();
    // The editor is 100 pixels wide; in a narrower layer it couldn't be kept inside at all, and
    // the later checks would mean nothing.
    ASSERT_GT(layerRect.width(), 100);
    CAnnotationData row;
    row.m_strTextDesc = QStringLiteral("Sand");
    row.m_strTextAlignment = QStringLiteral("l");
    row.m_nFontSize = 10;
    view->DrawInPlaceText(row, QRect(90, 300, 100, 40));
    ASSERT_NE(view->m_pEditor, nullptr);
    QWidget* editor = view->m_pEditor;
    // Delivers a mouse event straight to the editor. On a release the left button is the cause but
    // no longer counts as held, so the list of held buttons is empty, as Qt reports it for a real
    // mouse.
    auto send = [&](QEvent::Type type, QPoint local) {
        QMouseEvent e(type, local, editor->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &e);
    };
    // Dragged by its top edge (between the handles) far to the right of the track.
    send(QEvent::MouseButtonPress, QPoint(25, 1));
    send(QEvent::MouseMove, QPoint(25 + 2000, 21));
    send(QEvent::MouseButtonRelease, QPoint(25 + 2000, 21));
    // QRect::right() is the last pixel inside, left + width - 1, while the layer's right is the
    // first one outside, hence the + 1. The unchanged width below shows the editor was moved back
    // and not cut off.
    EXPECT_EQ(editor->geometry().right() + 1, layerRect.right);
    EXPECT_EQ(editor->geometry().width(), 100);
    // Here the box is the editor's whole window; the margin is taken off only when the text is
    // saved.
    EXPECT_EQ(view->m_rcBox, editor->geometry());
    view->DestroyInPlaceEditor();
}
