#pragma once
// "Links": the files linked to depths of the open log. A link opens its file,
// or the file's folder, with the desktop's handler; a link never starts a
// program (a shared database can hold anyone's rows).
#include "forms/record_dialog.h"

class CDynaDatabase;
class CKelvaneDoc;
class CLinksSet;

namespace kv::descriptions {
// LINK_PATH and LINK_FILE joined, a backslash put between them when the path
// does not end with one.
QString JoinLinkPath(const QString& path, const QString& file);
// A chosen file split into its folder (up to and including the last
// separator) and its name; the whole path is the folder when it has no
// separator past its first character.
void SplitLinkPath(const QString& full, QString& path, QString& file);
// True for programs and scripts: by name (executables, scripts, desktop
// entries) or by their first bytes (ELF, "#!").
bool IsProgramFile(const QString& localPath);
} // namespace kv::descriptions

class CLinksDlg : public CRecordDialog {
public:
    enum : int { IDD = 12500, IdDepth = 5005, IdFile = 1041, IdPath = 1040, IdRemark = 5021, IdChoose = 11190,
                 IdOpenFile = 3, IdOpenFolder = 11191 };
    explicit CLinksDlg(QWidget* parent = nullptr);
    ~CLinksDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;   // the log's primary well
    QString m_strLogId; // the log's links group
    QString m_strDepth; // two decimals; empty when none
    QString m_strCross; // across the track, inches, two decimals
    bool m_bNewLink = false;
    CLinksSet* m_pSet = nullptr; // owned

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnChooseFile();
    void OnOpenFile();
    void OnOpenFolder();

private:
    void FailedToLoad(const QString& reason);
};
