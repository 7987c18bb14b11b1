#pragma once
// "Core Layer Group": picks the core photo group of a layer from the groups
// of a well, or takes a typed new ID.
#include "platform/dialog.h"

#include <QStringList>

class CCoreAnalysisLayerIDDlg : public kv::Dialog {
public:
    enum : int { IDD = 10332, IdGroup = 10636 };
    explicit CCoreAnalysisLayerIDDlg(QWidget* parent = nullptr);

    QString m_strGroupId; // the current group on entry, the chosen one after OK
    QStringList m_groups; // the IDs offered (the caller reads them from the database)

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
};
