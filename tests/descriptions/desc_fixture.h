/*
 * Runs description dialogs without a desktop by replacing the program's global hooks (settings
 * path, interaction, dictionary, modal driver) before each test and putting them back afterwards.
 * SetUp builds the document on top of the test database, so what a form saves through the document
 * can be read back with plain SQL. Message boxes land in the recorder, where tests read them and
 * queue answers, while nested dialogs go to the driver a Modal installs.
 */
#pragma once
// A metric vertical log "LOG A" of well W1 on a database with every table of
// the program, a recording interaction seam, settings in a folder of their own
// (with a home directory) and a geology dictionary of a few terms.
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "descriptions/install.h"
#include "logview/doc_access.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvtest {

// Borrows the database, which must outlive the host; the user id matches the one SetUp puts on the
// document.
class DescHost : public CKelvaneDocHost {
public:
    explicit DescHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }
    QString UserId() override { return QStringLiteral("GEOLOGIST"); }

private:
    CDynaDatabase* db_;
};

// Works every nested modal dialog through `drive` (none: Cancel) for its lifetime.
class Modal {
public:
    // The driver keeps its own copy of `drive`, so a temporary may be passed, but anything it
    // captures by reference must outlive this object.
    explicit Modal(std::function<void(QDialog&)> drive = {}) {
        previous_ = kv::setModalDriver([drive](QDialog& d) {
            if (drive)
                drive(d);
            else
                static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
    }
    // Puts back the driver found at construction, so nested instances must end in reverse order of
    // creation.
    ~Modal() { kv::setModalDriver(previous_); }

private:
    kv::ModalDriver previous_;
};

class DescLog : public ::testing::Test {
protected:
    void SetUp() override {
        // A static initialiser runs once per process, so the dialogs are installed once although
        // SetUp runs before each test.
        static const bool installed = [] {
            InstallDescriptionDialogs();
            return true;
        }();
        (void)installed;
        // The path has to be set before the write below, so that the home directory goes into the
        // temporary settings.
        kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
        QDir(settingsDir.path()).mkpath(QStringLiteral("home"));
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  settingsDir.filePath(QStringLiteral("home")));
        CreateProgramTables(tdb, false);
        host = std::make_unique<DescHost>(&tdb.db());
        auto seam = std::make_unique<RecordingUi>();
        // Taken before the move, since ownership passes to the interaction seam and `seam` is null
        // afterwards.
        rui = seam.get();
        oldUi = kv::setInteraction(std::move(seam));
        dictionary.m_pDatabase = &tdb.db();
        dictionary.m_geology.Add(QStringLiteral("ss"), QStringLiteral("sandstone"));
        dictionary.m_geology.Add(QStringLiteral("f"), QStringLiteral("fine"));
        dictionary.m_geology.Add(QStringLiteral("gr"), QStringLiteral("grained"));
        oldDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);
        doc = std::make_unique<CKelvaneDoc>(*host);
        doc->m_pDatabase = &tdb.db();
        doc->m_userId = QStringLiteral("GEOLOGIST");
        if (!doc->m_pProjectSet)
            doc->m_pProjectSet = new CProjectSet(&tdb.db());
        if (!doc->m_pConfigSet)
            doc->m_pConfigSet = new CLogConfigSet(&tdb.db());
        doc->m_pProjectSet->m_ID = QStringLiteral("LOG A");
        doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W1");
        doc->m_pProjectSet->m_MEASURE_UNITS = QStringLiteral("M");
        doc->m_pConfigSet->m_PRJ_ID = QStringLiteral("LOG A");
        doc->m_pConfigSet->m_ID = QStringLiteral("C1");
        doc->m_isVertical = true;
        doc->m_hasAccess = true;
        doc->m_units = QStringLiteral("M");
        doc->m_topDepth = 800;
        doc->m_bottomDepth = 1000;
        doc->m_pixelsPerUnit = 10;
        doc->m_accuracyStep = 0.01;
        // Core transfer tests start from 1:240: answering Yes to the scale question then brings a
        // metric log to 1:120.
        doc->m_logScale = 240;
        doc->m_depthMode = 2;
        exec(QStringLiteral("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')"));
    }
    void TearDown() override {
        // The document goes first, while the host, database, dictionary and recorder it was set up
        // with are still in place.
        doc.reset();
        kv::logview::docx::SetDictionaryOverride(oldDictionary);
        kv::setModalDriver({});
        // This releases the recorder, so `rui` must not be used from here on.
        kv::setInteraction(std::move(oldUi));
        kv::setProfilePath(QString());
    }

    void exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    // The first column, numbers in their shortest form (the engines print them differently).
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(sql, params)) {
            QString v = r.value(0);
            // Text that reads as a number is rewritten too: 850.50 comes back as 850.5, while SS
            // stays as it is.
            if (const std::optional<double> d = kv::parseNumber(v))
                v = kv::numberText(*d);
            out << v;
        }
        return out;
    }
    void addDescription(double top, double base, const QString& heading, QVariant pct, const QString& text,
                        const QString& type = QString()) {
        // The bound values follow the column list, so the type comes before the text, unlike in
        // the parameters. An empty type is stored as NULL, as is an invalid `pct`; core rows pass
        // C.
        exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                            "DESC_TYPE, TEXT) VALUES ('W1', ?, ?, ?, ?, ?, ?)"),
             {top, base, heading, pct, type.isEmpty() ? QVariant() : QVariant(type), text});
    }
    // Holds every box since the test last cleared `rui->boxes`, in the order recorded.
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& b : rui->boxes)
            out << b.text;
        return out;
    }

    QTemporaryDir settingsDir;
    // Declared before the host and document that point into it, so it is destroyed after them.
    TestDatabase tdb;
    std::unique_ptr<DescHost> host;
    RecordingUi* rui = nullptr;
    std::unique_ptr<kv::Interaction> oldUi;
    CDBDictionary dictionary;
    CDBDictionary* oldDictionary = nullptr;
    std::unique_ptr<CKelvaneDoc> doc;
};

} // namespace kvtest
