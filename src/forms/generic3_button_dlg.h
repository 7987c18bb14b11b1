#pragma once
// A small modal question with a message and four buttons whose captions the
// caller sets; doModal returns 1, 2, 3 or 4. Enter gives 1, Escape and the
// close box give 2.
#include "platform/dialog.h"

class CGeneric3ButtonDlg : public kv::Dialog {
public:
    enum : int { IDD = 10147, IdMessage = 10589, IdButton1 = 10587, IdButton2 = 10588,
                 IdButton3 = 3, IdButton4 = 4 };
    explicit CGeneric3ButtonDlg(QWidget* parent = nullptr);

    QString m_strTitle;
    QString m_strMessage;
    QString m_strButton1, m_strButton2, m_strButton3, m_strButton4;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override { endDialog(1); }
    void onCancel() override { endDialog(2); }
};
