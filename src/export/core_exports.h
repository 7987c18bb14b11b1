#pragma once
// The core text exports: core sleeve data of one core photo group, Rido-Stark
// intervals, and core interval and point tests. Each file is built whole in
// memory (delimited text, Windows-1252, CRLF) and written in one step, so a
// database or file error leaves an existing file as it was.
#include "common/delimited_text.h"
#include "platform/dialog.h"

class CDynaDatabase;

namespace kv::core_export {

// Throw kv::DbError when the rows cannot be read. `notes`, when given, gets
// for each core whose core record (Reports > Core...) keeps another
// recovery than its sleeves hold both figures: the file's totals are the
// sleeves'.
DelimitedText CoreSleeveText(CDynaDatabase* db, const QString& uwi, const QString& groupId,
                             bool metric, QStringList* notes = nullptr);
DelimitedText RidoStarkText(CDynaDatabase* db, const QString& uwi, int format);
DelimitedText CoreTestText(CDynaDatabase* db, const QString& uwi, int format, bool singlePoint);

// Registers the four dialogs with the dialog registry.
void InstallCoreExportDialogs();

} // namespace kv::core_export

// "Export Core Analysis": the group, then the file.
class CCoreAnalysisExportDlg : public kv::Dialog {
public:
    enum : int { IDD = 10357, IdGroup = 10636 };
    CCoreAnalysisExportDlg(CDynaDatabase* db, QString uwi, bool metric, QWidget* parent = nullptr);

    QString m_strGroupId;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    void onOK() override;
    // True when the dialog should close.
    bool WriteExport();

private:
    CDynaDatabase* m_db;
    QString m_uwi;
    bool m_metric;
};

// The Rido-Stark and core test exports: a format, then the file.
class CCoreFormatExportDlg : public kv::Dialog {
public:
    enum Kind { RidoStark, IntervalTests, PointTests };
    enum : int { IdComma = 10974, IdTab = 10975, IdSpace = 10976, IdExport = 5017 };
    CCoreFormatExportDlg(Kind kind, CDynaDatabase* db, QString uwi, QWidget* parent = nullptr);

    int m_format = -1;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    // The test exports open where they were last closed.
    bool onInitDialog() override;
    void onCancel() override;
    // True when the dialog should close.
    bool Export();

private:
    Kind m_kind;
    CDynaDatabase* m_db;
    QString m_uwi;
};
