#pragma once
// The record protocol on property pages, and the sheet that hosts such pages
// modal or modeless (the modeless one has an Exit button and tells its
// document when it goes).
#include "forms/record_protocol.h"
#include "platform/propertysheet.h"

#include <QStringList>

#include <map>

class CDBPropPageParent : public kv::PropertyPage, public CRecordProtocol {
public:
    explicit CDBPropPageParent(kv::DialogTemplate tmpl, QWidget* parent = nullptr);
    ~CDBPropPageParent() override;

    // Exist for the dialog's sake; a page is placed by its sheet.
    bool m_bLockPosition = false;
    bool m_bPositionOnOpen = true;
    char m_chPosition = 'c';

    virtual QWidget* GetSheetWnd() { return parentWidget(); }
    virtual bool OfferShortcuts() { return true; }
    virtual void DisableRecordButtons();
    virtual void OnLeaveUnsaved() {}
    virtual void SetQueryKey(const QString& value) { (void)value; }
    virtual void OnBeforeShortcuts() {}

    bool SaveRecord(bool bTakeControls) { return SaveRecordImpl(bTakeControls); }
    bool SaveWithShortcuts();
    bool OnRecordSave();

    bool onInitDialog() override;
    bool onSetActive() override;
    bool onKillActive() override;
    // Nothing is saved where the window may not write (MayWrite).
    bool onApply() override;
    // Asks about the active page's typing: Cancel (or a save that fails, or
    // a data error the user will correct) keeps the sheet and the typing.
    // Other pages settled theirs when they were left, so nothing asks again
    // when the sheet resets them.
    bool onQueryCancel() override;
    bool onCommand(int id, kv::Notify code) override;
    QColor controlColor(int id) const override;

    bool OnRecordSaved() override;

protected:
    kv::Dialog& Form() override { return *this; }
    bool IsPage() const override { return true; }
    void CloseForm() override;
    // A field whose row stores what was typed in another form (an IADC code
    // spread over its boxes, a gauge as sixteenths): said with the save.
    // Empty `note` takes it back; a record loaded forgets them all.
    void NoteStoredAs(int id, const QString& note);
    void ForgetStoredAs() { m_storedAs.clear(); }
    // Whether the page last refused to be left: brought in front again, its
    // typing is not loaded over.
    bool KeptOnPage() const { return m_keptOnPage; }

private:
    // After a save, the set on the rows browsed before (`browsing`), on the
    // saved row; left on the saved row alone when they do not hold it.
    void ShowSavedAmong(const QString& browsing);
    bool m_bShortcutsShown = false;    // the last save offered the Shortcut Options
    std::map<int, QString> m_storedAs; // by field
    QStringList m_savedAs;             // the notes of the save that wrote last
    bool m_keptOnPage = false;         // a leave was refused: the page is in front with its typing
    bool KeepOnPage();                 // refuses the leave (false), marking the page kept
};

// What a modeless sheet needs of the document that owns it.
class CSheetDocumentLink {
public:
    virtual ~CSheetDocumentLink() = default;
    virtual int ModelessKind() const = 0; // 40: the bit-record sheet
    virtual void ReloadBitRecords() = 0;  // of the log's UWI
    virtual void ReleaseEditObjects() = 0;
};

class CDBPropertySheet : public kv::PropertySheet {
public:
    enum : int { IdExit = 11134 };
    explicit CDBPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    bool m_bModal = true;
    CSheetDocumentLink* m_pDocument = nullptr;

    void AddSheetFlags(unsigned flags) { addSheetFlags(flags); }
    bool CreateModeless();
    // On the active page: enter query mode, give the page the key, apply.
    void ApplyToActivePage(const QString& value);
    void OnExit();

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;
};
