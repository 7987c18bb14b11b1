#pragma once
// The LAS unwrap utility: copies a wrapped LAS 2.0 file (each depth step's
// values spread over several lines, the depth alone on the first) to "uw_"
// + its name in the same folder, one line per depth step, in lower case.
#include "import/las_unwrap_joiner.h"
#include "platform/dialog.h"

class CLasUnwrapDlg : public kv::Dialog {
public:
    enum : int { IDD = 10285, IdChoose = 11074, IdFileName = 10713, IdStatus = 10714, IdUnwrap = 11076 };
    explicit CLasUnwrapDlg(QWidget* parent = nullptr);

    QString m_strFileName;
    QString m_strStatus;
    QString m_strFolder;
    QString m_strPath;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnChooseFile();
    // Writes the copy; false when nothing was written.
    bool UnwrapFile();
    // The copy's path for the chosen file.
    QString CopyPath() const;

    // The two passes without the dialog. The scan finds the ~C and ~A title
    // lines; the copy is written whole or not at all (`error` says why).
    static CLasUnwrapJoiner::ScanResult ScanFile(const QString& path, int& curveLine, int& asciiLine);
    static bool WriteCopy(const QString& path, const QString& copyPath, int curveLine, int asciiLine, QString* error);
    // "uw_" + the file's name, in its folder.
    static QString CopyPathOf(const QString& path);
};
