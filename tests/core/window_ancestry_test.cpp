// Which windows have registered windows below them: children at any depth
// and owned windows count under every window above them, and only while the
// object that was recorded stays registered.
#include "core/window_ancestry.h"

#include <gtest/gtest.h>

#include "platform/win32/desktop.h"

namespace {

HWND Make(DWORD dwStyle, HWND hParent) {
    return CreateWindowExW(0, u"Frame", u"W", dwStyle, 0, 0, 200, 100, hParent, nullptr, nullptr,
                           nullptr);
}

TEST(WindowAncestry, CountsEveryWindowAboveWhileRecorded) {
    win32sim::ScopedDesktop desktop;
    const HWND hFrame = Make(WS_OVERLAPPEDWINDOW, nullptr);
    const HWND hView = Make(WS_CHILD, hFrame);
    const HWND hDialog = Make(WS_POPUP | WS_CAPTION, hView);  // owned by the frame
    const HWND hStranger = Make(WS_POPUP, nullptr);
    const auto* a = reinterpret_cast<const KCLkpBaseWndSettings*>(0x10);
    const auto* b = reinterpret_cast<const KCLkpBaseWndSettings*>(0x20);

    WindowAncestry ancestry;
    ancestry.Record(a, hView);  // a child pane of the view
    ancestry.Record(b, hDialog);
    for (HWND h : {hFrame, hView, hDialog}) EXPECT_TRUE(ancestry.HasRegisteredBelow(h)) << h;
    EXPECT_FALSE(ancestry.HasRegisteredBelow(hStranger));
    EXPECT_FALSE(ancestry.HasRegisteredBelow(nullptr));

    ancestry.Drop(b);
    EXPECT_FALSE(ancestry.HasRegisteredBelow(hDialog));
    EXPECT_TRUE(ancestry.HasRegisteredBelow(hFrame));  // a is still below it
    // Recording again replaces the old chain.
    ancestry.Record(a, hStranger);
    EXPECT_FALSE(ancestry.HasRegisteredBelow(hFrame));
    EXPECT_TRUE(ancestry.HasRegisteredBelow(hStranger));
    ancestry.Record(a, nullptr);
    EXPECT_FALSE(ancestry.HasRegisteredBelow(hStranger));
}

}  // namespace
