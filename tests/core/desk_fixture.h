// The desk the core tests run on: the simulated desktop with a primary monitor
// (0, 0, 1920, 1080), a second monitor (-1280, 0, 0, 1024) to its left and a
// 40-pixel taskbar along the bottom of the primary one, plus a handler of the
// test's own. Windows are created and destroyed for real (CWnd::CreateEx /
// DestroyWindow), so the handler hears of them through the hook chain.
//
//   class MyTest : public DeskTest {};
//   TEST_F(MyTest, X) { KCLkpWndSettings s(&m_handler); CWnd w; Create(w, {10, 10, 50, 50}); }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layoutkeep_handler.h"
#include "core/wnd_settings.h"
#include "model/saved_settings.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/desktop.h"
#include "platform/win32/winuser.h"

namespace coretest {

// Window settings that count what the handler asked of them: the creations
// they heard of and the saves.
class CountingSettings : public KCLkpWndSettings {
  public:
    explicit CountingSettings(KCLkpLayoutkeepHandler* pHandler) : KCLkpWndSettings(pHandler) {}
    ~CountingSettings() override { Destroy(); }

    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override {
        ++m_nCreated;
        KCLkpWndSettings::OnCreateWindow(hWnd, pCreate);
    }
    void SaveWindowPosition() override {
        ++m_nSaved;
        KCLkpWndSettings::SaveWindowPosition();
    }

    int m_nCreated = 0;
    int m_nSaved = 0;
};

inline constexpr LONG kTaskbar = 40;
// The primary work area less the taskbar's thickness on every side: the part a
// saved rectangle must overlap to be valid there.
inline constexpr RECT kPrimaryInner = {kTaskbar, kTaskbar, 1920 - kTaskbar, 1080 - 2 * kTaskbar};

inline PersWndSetting WindowRecord(RECT rc, bool bMaximized = false, std::u16string strName = u"") {
    PersWndSetting rec;
    rec.m_rcWindow = rc;
    rec.m_bMaximized = bMaximized;
    rec.m_strWindowName = std::move(strName);
    return rec;
}

inline RECT WindowRect(HWND hWnd) {
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// The window record the handler holds under lId, or null.
inline const PersWndSetting* StoredWindow(const KCLkpLayoutkeepHandler& handler, LONG lId) {
    return dynamic_cast<const PersWndSetting*>(handler.GetWndSettings(lId));
}

class DeskTest : public testing::Test {
  protected:
    void SetUp() override {
        m_monitors = win32sim::UseTwoMonitors();
        ASSERT_TRUE(win32sim::DockTaskbar(ABE_BOTTOM, kTaskbar));
    }

    // Creates a top-level window (or a child of hParent with WS_CHILD in dwStyle)
    // at rc as the application asks for it.
    static void Create(CWnd& wnd, RECT rc, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                       HWND hParent = nullptr, const char16_t* pszTitle = u"Window") {
        ASSERT_TRUE(wnd.CreateEx(0, u"Frame", pszTitle, dwStyle, rc.left, rc.top,
                                 rc.right - rc.left, rc.bottom - rc.top, hParent, nullptr));
    }

    // Messages of one kind sent or posted to hWnd so far.
    static std::vector<win32sim::Message> MessagesTo(HWND hWnd, UINT uMsg) {
        std::vector<win32sim::Message> out;
        for (const win32sim::Message& m : win32sim::MessageLog()) {
            if (m.hwnd == hWnd && m.msg == uMsg) {
                out.push_back(m);
            }
        }
        return out;
    }

    win32sim::ScopedDesktop m_desktop;  // first: reset before and after everything else
    KCLkpLayoutkeepHandler m_handler;
    win32sim::TwoMonitors m_monitors{};
};

}  // namespace coretest
