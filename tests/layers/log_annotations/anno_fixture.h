/*
 * Sets up a test log where rows go straight into KV_RTF_ANNOTATION for well W1, and the document's
 * buffer, a layer view or the builder dialog then work on them. The fixture's own dictionary
 * replaces the current override from SetUp to TearDown. Call activeLayer() before openBuilder()
 * when the dialog needs that layer, because the builder is registered with whatever layer is
 * current. TearDown goes from the dependents inwards: dialog, pending deletions, dictionary, then
 * the base log.
 */
#pragma once
// The rich-text log fixture with the log's free annotations: colours 1 red,
// 3 blue, 8 black in the dictionary, one layer made active, the group's
// buffer (the log's ID "LOG A") and rows added by SQL.
#include "layers/rtf_annotation/rtf_fixture.h"

#include "annotations/db_dictionary.h"
#include "data/annotation_write_back.h"
#include "layers/log_annotations/annotation_drawer.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace kvtest {

// The tests fill this with designated initializers, which C++ accepts in declaration order only,
// so moving a field can break them.
struct AnnoRow {
    int id = 1;
    double y = 1010, x = 0.5;
    QString text = QStringLiteral("Sand: fine grained");
    double right = -1, bottom = -1;
    QString textDisplay = QStringLiteral("Y");
    QString box = QStringLiteral("N");
    QString line = QStringLiteral("N");
    double headX = -1, headY = -1, tailX = -1, tailY = -1;
    QString style = QStringLiteral("straight");
    QString thickness = QStringLiteral("1");
    int textColor = 3, headingColor = 1;
    QString indicator = QStringLiteral(":");
    int fontSize = 10;
    QString align;
    QString group = QStringLiteral("LOG A");
};

class AnnoLog : public RtfLog {
protected:
    void SetUp() override {
        RtfLog::SetUp();
        const struct {
            int id;
            const char* name;
            int r, g, b;
        } colors[] = {{1, "red", 255, 0, 0}, {3, "blue", 0, 0, 255}, {8, "black", 0, 0, 0}};
        // Walked backwards because each row goes in at index 0: black, blue, red inserted in turn
        // leaves 1, 3, 8 in the list.
        for (auto it = std::rbegin(colors); it != std::rend(colors); ++it) {
            auto* row = new CColorTypeData;
            row->m_strId.SetText(QString::number(it->id));
            row->m_strName = QString::fromLatin1(it->name);
            row->m_strRed.SetText(QString::number(it->r));
            row->m_strGreen.SetText(QString::number(it->g));
            row->m_strBlue.SetText(QString::number(it->b));
            dictionary.m_colors.InsertAt(0, row);
        }
        oldDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);
        doc->m_trackWidthSum = 6.0;
    }
    void TearDown() override {
        // The QPointer is null if the dialog has already been destroyed, so it isn't deleted
        // twice.
        if (builder)
            delete builder.data();
        // Objects given to deleteLater() go now, while the document and the dictionary still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kv::logview::docx::SetDictionaryOverride(oldDictionary);
        RtfLog::TearDown();
    }
    // A layer in the track, made the document's active layer.
    CLayerView* activeLayer() {
        // The layer is added before the pane is made, since it is then taken from the pane's own
        // list. The pane keeps ownership; callers get a plain pointer.
        addLayer(1);
        makePane(600, 1200);
        CLayerView* layer = pane->m_layers.front().get();
        doc->m_pCurrentLayerView = layer;
        return layer;
    }
    CRTFAnnoBuffer* buffer() { return doc->GetWellCache(QStringLiteral("W1"))->GetPrimaryRtfAnnotationBuffer("LOG A"); }
    void add(const AnnoRow& r) {
        // Values are bound by position, so their order must follow the column list, not AnnoRow.
        // Note that thickness goes into BOX_ALIGNMENT.
        exec(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                            "TEXT_BOTTOM, TEXT_DISPLAY, TEXT_ALIGNMENT, TEXT_BOLD, TEXT_ITALIC, TEXT_UNDERLINE, "
                            "TEXT_COLOR, HEADING_BOLD, HEADING_ITALIC, HEADING_UNDERLINE, HEADING_COLOR, HEADING_IND, "
                            "FONT_SIZE, BOX_DISPLAY, BOX_ALIGNMENT, LINE_HEAD_X, LINE_HEAD_Y, LINE_HEAD_ARROW, "
                            "LINE_TAIL_X, LINE_TAIL_Y, LINE_TAIL_ARROW, LINE_DISPLAY, DISPLAY_SCALE, LINE_STYLE) "
                            "VALUES ('W1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'N', ?, 'N', 'N', 'N', ?, ?, ?, ?, ?, "
                            "?, ?, 'N', ?, ?, 'N', ?, 0, ?)"),
             {r.group, r.id, r.text, r.x, r.y, r.right, r.bottom, r.textDisplay, r.align, r.textColor, r.headingColor,
              r.indicator, r.fontSize, r.box, r.thickness, r.headX, r.headY, r.tailX, r.tailY, r.line, r.style});
    }
    // Opens the builder as the document's modeless dialog of kind 2 in annotation mode.
    CAnnoBuilderDlg* openBuilder(bool logLayer = true) {
        auto* b = new CAnnoBuilderDlg(nullptr, doc.get(), buffer());
        b->m_bLogLayer = logLayer;
        b->CreateModeless();
        builder = b;
        doc->m_annotationMode = true;
        doc->SetModelessDialog(b, 2, doc->m_pCurrentLayerView);
        return b;
    }
    // The condition is pasted in as SQL text, so quotes in it must already be doubled; an empty
    // one counts the whole table.
    int count(const QString& where = QString()) {
        return column(QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION") +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .value(0)
            .toInt();
    }

    CDBDictionary dictionary;
    CDBDictionary* oldDictionary = nullptr;
    QPointer<CAnnoBuilderDlg> builder;
};

} // namespace kvtest
