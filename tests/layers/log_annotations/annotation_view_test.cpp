// The annotation layer view that no layer type shows, through its own
// interface: display scales, select markers, its popup and commands.
#include "anno_fixture.h"

#include "layers/log_annotations/annotation_view.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "schema/log_sets.h"

#include <gtest/gtest.h>

namespace {

class AnnotationViewTest : public kvtest::AnnoLog {
protected:
    CAnnotationView* makeView(bool vertical = true) {
        doc->m_isVertical = vertical;
        if (!pane) {
            addLayer(1);
            makePane(600, 1200);
        }
        CLogLayerSet row;
        row.m_ID = "AV";
        row.m_ANNOTATION_GROUP_ID = "G1";
        row.m_DISPLAY = "Y";
        auto* view = new CAnnotationView(pane.get(), doc.get(), row);
        pane->m_layers.clear();
        pane->m_layers.emplace_back(view);
        doc->m_pCurrentLayerView = view;
        view->RefreshLayer();
        return view;
    }
    void addPlain(int id, double y, int scale) {
        exec("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, DISPLAY_SCALE) "
             "VALUES ('W1', 'G1', ?, 'a', 0.5, ?, ?)",
             {id, y, scale});
    }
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
    doc->m_logScale = 480;
    EXPECT_EQ(markers(view).size(), 1u);
    doc->m_logScale = 240;
    EXPECT_EQ(markers(view).size(), 2u);
    doc->m_annotationMode = true;
    EXPECT_TRUE(markers(view).empty());
}

TEST_F(AnnotationViewTest, PopupWordsFollowTheOrientationAndNeedTheBuilder) {
    for (bool vertical : {true, false}) {
        CAnnotationView* view = makeView(vertical);
        std::vector<LayerMenuItem> menu;
        view->AddContextMenuItems(menu);
        EXPECT_TRUE(menu.empty());
        EXPECT_FALSE(view->OnCommand(213) && doc->m_pModelessDialog);
        CAnnoBuilderDlg* b = openBuilder(false);
        view->AddContextMenuItems(menu);
        ASSERT_GE(menu.size(), 3u);
        EXPECT_EQ(menu[0].text, "G1");
        QStringList words;
        for (const LayerMenuItem& item : menu[2].children)
            words << item.text;
        EXPECT_EQ(words, vertical ? QStringList({"clear", "left", "center", "right"})
                                  : QStringList({"clear", "top", "center", "bottom"}));
        // Commands reach the builder.
        EXPECT_TRUE(view->OnCommand(224));
        EXPECT_EQ(b->m_strAlignment, vertical ? "right" : "bottom");
        EXPECT_TRUE(view->OnCommand(212));
        EXPECT_EQ(b->Mode(), kv::annotations::BuilderMode::Line);
        delete b;
        doc->m_annotationMode = false;
    }
}

TEST_F(AnnotationViewTest, GoToDepthEndsTheViewsEditing) {
    CAnnotationView* view = makeView();
    CAnnoBuilderDlg* b = openBuilder(false);
    doc->m_annotationMode = false;
    b->m_bEditing = true;
    kv::annotations::EndAnnotationEdit(view); // nothing installed yet
    EXPECT_TRUE(b->m_bEditing);
    InstallLogAnnotations();
    kv::annotations::EndAnnotationEdit(view);
    EXPECT_FALSE(b->m_bEditing);
    kv::annotations::SetAnnotationEditEnder({});
    kv::annotations::SetAnnotationDrawerMaker({});
    kv::annotations::SetAnnotationBuilderMaker({});
    kv::RegisterDialogMaker(kv::dialogs::kAnnotation, {});
}

} // namespace
