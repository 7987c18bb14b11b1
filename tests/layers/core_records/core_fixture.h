/*
 * Sets up what tests of the core record layers share: makers registered once per process and a
 * dictionary of five colours that stands in for the usual one while a test runs. SetUp installs
 * the override after the base has set up, and TearDown puts the earlier one back. A test then
 * inserts rows, adds a layer, calls makePane and fetches the typed view through layer().
 */
#pragma once
// The shared log with one track of core record layers over 1000 .. 1100 m at
// 10 pixels a metre, and a small colour table.
#include "annotations/db_dictionary.h"
#include "layers/core_records/core_record_views.h"
#include "layers/core_records/install.h"
#include "logview/doc_access.h"
#include "platform/sql_text.h"
#include "support/layer_log.h"

#include <iterator>

namespace kvtest {

class CoreLog : public LayerLog {
protected:
    void InstallMakers() override {
        static const bool installed = [] {
            InstallCoreRecordLayers();
            return true;
        }();
        (void)installed;
    }
    void SetUp() override {
        LayerLog::SetUp();
        const struct {
            int id;
            const char* name;
            int r, g, b;
        } colors[] = {{7, "white", 255, 255, 255}, {8, "black", 0, 0, 0}, {1, "red", 255, 0, 0},
                      {3, "blue", 0, 0, 255},      {17, "dark red", 128, 0, 0}};
        // Each row goes in at index 0, so the table is walked backwards: dark red enters first and
        // ends last, and white ends first, as written above.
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
    }
    void TearDown() override {
        LayerLog::TearDown();
        // The dictionary dies with the test object, so an override left in place would dangle.
        kv::logview::docx::SetDictionaryOverride(oldDictionary);
    }

    CPaneView& makePane(int w = 120, int h = 1200) { return LayerLog::makePane(w, h); }
    template <class View>
    View* layer(int i = 0) {
        // Null without a pane, with too few layers, or when the layer is of another type.
        return pane && int(pane->m_layers.size()) > i ? dynamic_cast<View*>(pane->m_layers.at(size_t(i)).get()) : nullptr;
    }

    CDBDictionary dictionary;
    CDBDictionary* oldDictionary = nullptr;
};

} // namespace kvtest
