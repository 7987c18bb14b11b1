#pragma once
// The "Lookup Table" pick list behind the List buttons: shows one page of the
// caller's record box at a time, pages with a scroll bar, narrows the list
// with Query, and answers with Select (IdOk; the box's recordset stands on the
// chosen row), Clear Field (5001) or Cancel.
#include "platform/dialog.h"

class CRecordComboBox;

class CLookupTable : public kv::Dialog {
public:
    enum : int { IDD = 108, IdLabel = 1041, IdList = 1027, IdScroll = 1031, IdQuery = 5000,
                 IdClearField = 5001 };
    // Scroll-bar actions as the bar reports them.
    enum : int { SbLineUp = 0, SbLineDown = 1, SbPageUp = 2, SbPageDown = 3, SbThumbPosition = 4,
                 SbThumbTrack = 5, SbTop = 6, SbBottom = 7, SbEndScroll = 8 };

    explicit CLookupTable(QWidget* parent = nullptr);
    CLookupTable(int templateId, QWidget* parent);
    ~CLookupTable() override;

    CRecordComboBox* m_pBox = nullptr; // the caller's box, not owned
    QString m_strText;                 // the edit field of the box
    QString m_strCaption;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onDestroy() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

    // A scroll message of the pager: code and, for the thumb, its position.
    void OnVScroll(int code, int pos);
    void OnQuery();
    // The list's item at index is chosen (a click), as the user would.
    void SelectItem(int index);

private:
    void attachBox();
};
