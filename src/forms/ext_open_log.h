#pragma once
// "Open Log": a second way to choose a log, beside File > Open. The wells are
// a paged list (CWellListCtrl) moved by its scroll bar and the page keys, and
// narrowed by a query on the well name or the UWI; the logs of the chosen
// well and the recently opened logs are listed as File > Open lists them.
// Nothing of the program opens it.
#include "forms/well_list_ctrl.h"
#include "platform/dialog.h"

#include <memory>

class CDynaDatabase;

class CExtOpenLog : public kv::Dialog {
public:
    enum : int {
        IDD = 10194,
        IdWellList = 1030,
        IdScroll = 1031,
        IdLogs = 1032,
        IdRecent = 1033,
        IdQuery = 1034,
        IdByName = 1035,
        IdByUwi = 1036,
        IdSearch = 1037,
    };

    explicit CExtOpenLog(QWidget* parent = nullptr);
    ~CExtOpenLog() override;

    CDynaDatabase* m_pDatabase = nullptr;
    CWellListCtrl m_wells;
    QString m_strQuery;
    int m_nSearchIn = 0; // 0 well name, 1 UWI
    // After Open: the chosen log or recent entry, and the UWI whose logs were listed.
    QString m_strLogSel, m_strRecentSel, m_strUWI;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onDestroy() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

    // The well filter of a query text: "*" stands for any text (the first
    // one), else the text may lie anywhere; empty for no query.
    static QString QueryFilter(const QString& column, const QString& text);
    // Requeries the wells with the query and the sort.
    void RunQuery();
    // A header click: the wells sorted by that column.
    void OnColumnClick(int column);
    // A code of the scroll bar or the keys: 0/1 line, 2/3 page up/down, 6 top, 7 bottom.
    void OnScroll(int code);
    // The logs of the well of a list row.
    void OnWellChosen(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_strSort = QStringLiteral("WELL_NAME");
    bool m_bQueried = false;
};
