#include "app/main_frame.h"

#include "app/app_settings.h"
#include "common/meter_bar.h"

#include <QCloseEvent>
#include <QComboBox>

class CMainFrame::StatusMeter : public IMeterBar {
public:
    explicit StatusMeter(kv::MeterBar* bar) : bar_(bar) {}
    void ShowMeter(bool on) override { bar_->showMeter(on); }
    void SetPaneText(const QString& text) override { bar_->setPaneText(text); }
    void SetPercent(int percent) override { bar_->setPercent(percent); }

private:
    kv::MeterBar* bar_;
};

CMainFrame::CMainFrame(QWidget* parent) : kv::MainFrame(parent), m_meter(new StatusMeter(meterBar())) {}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCreate() {
    return true;
}

void CMainFrame::SetMenu(int menuId) {
    m_nMenu = menuId;
}

void CMainFrame::SetStatusPaneText(const QString& text, int pane) {
    meterBar()->setPaneText(pane, text);
}

void CMainFrame::SetStatusTextFromResource(unsigned) {}

void CMainFrame::SetIndicatorText(const QString& text) {
    const int index = meterBar()->paneIndex(ID_INDICATOR_VALUE);
    if (index > 0)
        meterBar()->setPaneText(index, text);
}

void CMainFrame::SetUserPaneText(const QString& text) {
    const int index = meterBar()->paneIndex(ID_INDICATOR_USER);
    if (index > 0)
        meterBar()->setPaneText(index, text);
}

QString CMainFrame::StatusPaneText(int pane) const {
    return meterBar()->paneText(pane);
}

void CMainFrame::FillUnitLists(const QString&) {}

void CMainFrame::ExchangeGotoDepthHistory(bool) {}

void CMainFrame::ToggleBar(int) {}

bool CMainFrame::IsBarVisible(int) const {
    return true;
}

QComboBox* CMainFrame::SelectionList(int id) const {
    auto it = m_lists.find(id);
    return it == m_lists.end() ? nullptr : it->second;
}

IMeterBar& CMainFrame::GetMeterBar() {
    return *m_meter;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_fnConfirmClose && !m_fnConfirmClose()) {
        event->ignore();
        return;
    }
    kv::MainFrame::closeEvent(event);
}

QToolBar* CMainFrame::CreateSelectionBar() {
    return nullptr;
}

QToolBar* CMainFrame::CreateLineBar() {
    return nullptr;
}

QString CMainFrame::BarKey(int) {
    return {};
}

int CMainFrame::BarId(int) const {
    return 0;
}
