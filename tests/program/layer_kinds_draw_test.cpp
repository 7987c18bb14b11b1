// Every layer kind the factory builds, as the template log sets it up, drawn
// on a well with no rows at all, and again after the layer's display row was
// there and went away. None may read a row that is not there (the sanitizer
// build shows what a plain build lets pass).
#include "logview/layer_factory.h"
#include "logview/layer_view.h"
#include "platform/dialog.h"
#include "program/program_parts.h"
#include "schema/schema_registry.h"
#include "support/layer_log.h"

#include <QDir>
#include <QFile>

namespace {

class LayerKindsDraw : public kvtest::LayerLog {
protected:
    LayerKindsDraw() { trackWidth = 2; }
    void InstallMakers() override {
        static bool installed = false;
        if (!installed)
            InstallProgramParts();
        installed = true;
    }
    void SetUp() override {
        LayerLog::SetUp();
        // Questions a layer asks for its data group are cancelled, as a user may.
        kv::setModalDriver([this](QDialog& d) {
            asked << QString::fromLatin1(d.metaObject()->className());
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
        const QDir seed(QStringLiteral(KV_SOURCE_DIR "/../home/seed"));
        AddMissingTemplateRows(tdb.db(), seed);
        QFile header(seed.filePath(QStringLiteral("KV_LOG_LAYER.tsv")));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        columns = QString::fromUtf8(header.readLine()).trimmed().split(QLatin1Char('\t'));
    }

    // The template's first layer of each kind the factory builds.
    std::vector<std::pair<int, QStringList>> TemplateLayers() {
        std::vector<std::pair<int, QStringList>> out;
        for (int type = 1; type <= kv::logview::kMaxLayerType; ++type) {
            if (!kv::logview::HasLayerMaker(type))
                continue;
            const auto keys = tdb->selectTexts(
                QStringLiteral("SELECT LOG_CONFIG_ID, TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND "
                               "OBJ_TYPE = ? ORDER BY TRACK_ID, SEQ_NO"),
                {double(type)});
            EXPECT_FALSE(keys.empty()) << "the template has no layer of type " << type;
            if (!keys.empty())
                out.emplace_back(type, keys.front());
        }
        return out;
    }
    // The template layer, as layer L1 of track T1 of LOG A.
    void CopyLayer(const QStringList& key) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG A'"));
        QStringList select;
        for (const QString& c : columns)
            select << (c == QLatin1String("PRJ_ID")          ? QStringLiteral("'LOG A'")
                       : c == QLatin1String("LOG_CONFIG_ID") ? QStringLiteral("'C1'")
                       : c == QLatin1String("TRACK_ID")      ? QStringLiteral("'T1'")
                       : c == QLatin1String("ID")            ? QStringLiteral("'L1'")
                       : c == QLatin1String("DISPLAY")       ? QStringLiteral("'Y'")
                                                             : c);
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (") + columns.join(QLatin1String(", ")) +
                 QStringLiteral(") SELECT ") + select.join(QLatin1String(", ")) +
                 QStringLiteral(" FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND LOG_CONFIG_ID = ? AND TRACK_ID = ? "
                                "AND ID = ?"),
             {key[0], key[1], key[2]});
    }
    void DrawAll() {
        render();
        // The printed pass reads the headings another way.
        pane->m_bPrintPass = true;
        render(300);
        pane->m_bPrintPass = false;
    }

    QStringList columns;
    QStringList asked;
};

TEST_F(LayerKindsDraw, EveryKindDrawsWithNoRowsAndWithItsDisplayRowGone) {
    const auto layers = TemplateLayers();
    ASSERT_GE(layers.size(), 73u);
    for (const auto& [type, key] : layers) {
        SCOPED_TRACE(QStringLiteral("type %1, template layer %2").arg(type).arg(key.join(QLatin1Char('/'))).toStdString());
        // No rows at all: nothing of the well, no display row.
        CopyLayer(key);
        CPaneView& p = makePane(200, 700);
        ASSERT_EQ(p.m_layers.size(), 1u);
        DrawAll();
        // A display row that the layer read, then deleted behind it: the layer
        // reads its rows again and draws without it.
        exec(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, REF_ID, NUM1, NUM2, "
                            "TXT1) SELECT 'LOG A', 'C1', 'T1', 'L1', DIP_ID, 255, 2, 'V' FROM KV_LOG_LAYER "
                            "WHERE PRJ_ID = 'LOG A' AND ID = 'L1'"));
        makePane(200, 700);
        DrawAll();
        exec(QStringLiteral("DELETE FROM KV_LAYER_DISPLAY"));
        for (auto& layer : pane->m_layers) {
            layer->RefreshLayer();
            layer->ReloadLayerBuffer(doc->GetWellCache(QStringLiteral("W1")));
        }
        DrawAll();
        EXPECT_EQ(pane->m_layers.front()->m_pDisplayRow, nullptr);
        pane.reset();
    }
}

} // namespace
