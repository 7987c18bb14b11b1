// Texts longer than their columns' widths, written by another program with
// plain SQL: the Well form and its abstract show them whole, a save of
// another field and an edit at their end keep them whole, and the transfer
// program carries them whole into an empty database. On PostgreSQL also
// through a data source set up without MaxVarcharSize, which is said once.
#include "common/dyna_database.h"
#include "forms/generic3_button_dlg.h"
#include "forms/record_protocol.h"
#include "forms/well_abstract_dlg.h"
#include "forms/well_dlg.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "transfer/transfer_params.h"
#include "transfer/transfer_program.h"
#include "well_seed.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace kv::transfer;

// A text of `n` characters with a marker every ten, so a cut shows where.
QString Marked(const QString& tag, int n) {
    QString s;
    while (s.size() < n)
        s += QStringLiteral("%1-%2|").arg(tag).arg(s.size() + 10, 4, 10, QLatin1Char('0'));
    return s.left(n);
}

// The data source the test's program connects through: the run's own, or on
// PostgreSQL a copy of it without MaxVarcharSize.
QString NoSizeDsn() {
    static const QString dsn = [] {
        const QString name = QStringLiteral("KV_PG_NOSIZE");
        QString body;
        for (const QString& line : kvtest::odbcIniSection(kvtest::testOdbcIni(), kvtest::testDsn()).split('\n'))
            if (!line.trimmed().startsWith(QLatin1String("MaxVarcharSize"), Qt::CaseInsensitive) &&
                !line.trimmed().isEmpty())
                body += line + '\n';
        QFile ini(kvtest::testOdbcIni());
        if (ini.open(QIODevice::Append | QIODevice::Text))
            ini.write(("\n[" + name + "]\n" + body).toUtf8());
        return name;
    }();
    return dsn;
}

// Ends the Well form's modal windows: the abstract by the test's handler,
// the rest with Cancel.
class ModalScript {
public:
    ModalScript() {
        previous_ = kv::setModalDriver([this](QDialog& d) {
            if (auto* abs = dynamic_cast<CWellAbstractDlg*>(&d); abs && onAbstract) {
                onAbstract(*abs);
                return;
            }
            if (auto* g = dynamic_cast<CGeneric3ButtonDlg*>(&d)) {
                g->endDialog(4);
                return;
            }
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
    }
    ~ModalScript() { kv::setModalDriver(previous_); }
    std::function<void(CWellAbstractDlg&)> onAbstract;

private:
    kv::ModalDriver previous_;
};

class LongTexts : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir home;
    kvtest::ScopedUi ui;
    ModalScript modal;
};

// A connection as the program makes it, to the test database's tables.
std::unique_ptr<CDynaDatabase> Connect(kvtest::TestDatabase& tdb, const QString& dsn) {
    if (!tdb.isPostgres())
        return tdb.openSecondConnection();
    auto db = std::make_unique<CDynaDatabase>();
    db->Open(dsn, qEnvironmentVariable("KV_PG_USER"), qEnvironmentVariable("KV_PG_PASSWORD"));
    db->execute(QStringLiteral("SET search_path TO %1, public").arg(tdb.schema()));
    return db;
}

// The login of the transfer program: on PostgreSQL its connections search
// the test's schema through libpq's options.
class ProgramLogin {
public:
    ProgramLogin(kvtest::TestDatabase& db, const QString& dsn) : previous_(qgetenv("PGOPTIONS")), dsn_(dsn) {
        if (db.isPostgres())
            qputenv("PGOPTIONS", ("-c search_path=" + db.schema() + ",public").toLocal8Bit());
    }
    ~ProgramLogin() { qputenv("PGOPTIONS", previous_); }
    QStringList options() const {
        return {"--dsn", dsn_, "--user",
                kvtest::usingPostgres() ? qEnvironmentVariable("KV_PG_USER") : QStringLiteral("korvelan")};
    }
    static QByteArray password() {
        return kvtest::usingPostgres() ? qgetenv("KV_PG_PASSWORD") + '\n' : QByteArray();
    }

private:
    QByteArray previous_;
    QString dsn_;
};

QStringList WellRow(CDynaDatabase& db) {
    const auto rows = db.selectTexts("SELECT OPERATOR, LICENSEE, REMARK FROM KV_WELL WHERE UWI = 'W1'");
    return rows.empty() ? QStringList() : rows.front();
}

QString BedText(CDynaDatabase& db) {
    const auto rows = db.selectTexts("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND TOP_DEPTH = 1000");
    return rows.empty() ? QString("<none>") : rows.front().value(0);
}

void TypeAtEnd(QWidget* field, const QString& text, bool dropLast) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    if (dropLast)
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// The parameter: PostgreSQL through a data source without MaxVarcharSize.
TEST_P(LongTexts, SurviveTheFormsAnEditAtTheirEndAndATransfer) {
    const bool noSize = GetParam();
    if (noSize && !kvtest::usingPostgres())
        GTEST_SKIP() << "a PostgreSQL data source";
    kv::setProfilePath(home.filePath("KORVELAN32.INI"));
    kv::profile().writeString("General", "Home Directory", home.path());
    const QString dsn = noSize ? NoSizeDsn() : kvtest::testDsn();
    const QString file = home.filePath("long.exp");
    const QString oper = Marked("OPER", 600), licensee = Marked("LICN", 700), remark = Marked("REMK", 5000),
                  bed = Marked("BNDD", 400);
    QStringList stored;
    QString storedBed;
    {
        kvtest::TestDatabase src;
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", home.path());
        src->execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric', OPERATOR = '" + oper + "', LICENSEE = '" + licensee + "', REMARK = '" +
                     remark + "' WHERE UWI = 'W1'");
        src->execute("UPDATE KV_LITH_INTERVAL SET NO_DATA_DESC = '" + bed + "' WHERE UWI = 'W1' AND TOP_DEPTH = 1000");
        ASSERT_EQ(WellRow(src.db()), QStringList({oper, licensee, remark}));

        std::unique_ptr<CDynaDatabase> db = Connect(src, dsn);
        const auto warnings = [&] {
            int n = 0;
            for (const kvtest::ShownBox& b : ui->boxes)
                n += b.text.contains("MaxVarcharSize") && b.text.contains(dsn);
            return n;
        };
        // Said when the program connects, and once: a second login is told nothing more.
        std::unique_ptr<CDynaDatabase> second = Connect(src, dsn);
        EXPECT_EQ(warnings(), noSize ? 1 : 0);
        second.reset();

        CWellDlg dlg;
        dlg.m_set.setConnection(db.get());
        dlg.m_set.m_UWI = "W1";
        dlg.m_strUnits = "M";
        dlg.show();
        auto* operField = qobject_cast<QLineEdit*>(dlg.item(CWellDlg::IdOperator));
        auto* licenseeField = qobject_cast<QLineEdit*>(dlg.item(1065));
        ASSERT_TRUE(operField && licenseeField);
        EXPECT_EQ(operField->text(), oper);
        EXPECT_EQ(licenseeField->text(), licensee);

        // Another field changed and saved: the long ones stay as stored.
        dlg.setItemText(CWellDlg::IdCountry, "Norway");
        ui->answers.assign(4, kv::IdYes);
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        EXPECT_EQ(WellRow(src.db()), QStringList({oper, licensee, remark}));
        EXPECT_EQ(src->selectTexts("SELECT COUNTRY FROM KV_WELL WHERE UWI = 'W1'").front().value(0), "Norway");

        // The operator's last character typed over, and saved.
        TypeAtEnd(operField, "Z", true);
        ui->answers.assign(4, kv::IdYes);
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        const QString editedOper = oper.left(599) + "Z";
        EXPECT_EQ(WellRow(src.db()), QStringList({editedOper, licensee, remark}));

        // The abstract shows the remark whole and takes typing at its end.
        QString shownRemark;
        modal.onAbstract = [&](CWellAbstractDlg& d) {
            auto* text = qobject_cast<QPlainTextEdit*>(d.item(CWellAbstractDlg::IdText));
            shownRemark = text->toPlainText();
            TypeAtEnd(text, " end", false);
            d.clickButton(kv::IdOk);
        };
        ui->answers.assign(4, kv::IdYes);
        dlg.clickButton(CWellDlg::IdAbstract);
        EXPECT_EQ(shownRemark, remark);
        ui->answers.assign(4, kv::IdYes);
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        stored = WellRow(src.db());
        EXPECT_EQ(stored, QStringList({editedOper, licensee, remark + " end"}));
        for (const kvtest::ShownBox& b : ui->boxes)
            EXPECT_FALSE(b.text.contains("no more than")) << b.text.toStdString();
        dlg.close();
        storedBed = BedText(src.db());
        EXPECT_EQ(storedBed, bed);

        ProgramLogin login(src, dsn);
        ASSERT_EQ(RunTransferProgram(QStringList{"--export", "--uwi", "W1", "--file", file, "--home", home.path()} +
                                         login.options(),
                                     ProgramLogin::password()),
                  ExitDone);
    }
    kvtest::TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    {
        ProgramLogin login(dst, dsn);
        ASSERT_EQ(RunTransferProgram(QStringList{"--import", "--file", file, "--home", home.path()} + login.options(),
                                     ProgramLogin::password()),
                  ExitDone);
    }
    EXPECT_EQ(WellRow(dst.db()), stored);
    EXPECT_EQ(BedText(dst.db()), storedBed);
    kv::setProfilePath(QString());
}

INSTANTIATE_TEST_SUITE_P(DataSources, LongTexts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithoutMaxVarcharSize" : "AsSetUp");
                         });

} // namespace
