// The promises of where windows lie (platform/README.md, "Windows"): the
// desktop window, parents by place and by style, owners, SetParent, the
// Z-order of siblings and the enumeration of windows.
#include <algorithm>
#include <string>
#include <vector>

#include "platform_check.h"

namespace lkpplatform {
namespace {

class TreePromises : public PlatformTest {};

HWND HwndParentOf(HWND h) { return reinterpret_cast<HWND>(GetWindowLongPtrW(h, GWLP_HWNDPARENT)); }

// The desktop window holds the top-level windows and covers the primary
// monitor; it cannot be destroyed. A WS_CHILD window given it lies in it;
// a popup given it has no owner.
TEST_F(TreePromises, TheDesktopWindowHoldsTheTopLevelWindows) {
    const HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(IsWindow(desktop));
    EXPECT_TRUE(SameRect(WindowRectOf(desktop), InfoOf(Primary()).rcMonitor));
    EXPECT_EQ(GetParent(desktop), nullptr);
    EXPECT_EQ(GetAncestor(desktop, GA_PARENT), nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(desktop));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(desktop));

    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND inDesktop = MakeWindow(TEXT("InDesktop"), WS_CHILD, 10, 20, 300, 200, desktop);
    const HWND pop = MakeWindow(TEXT("Pop"), WS_POPUP, 10, 20, 300, 200, desktop);
    ASSERT_TRUE(top && inDesktop && pop);
    EXPECT_EQ(GetAncestor(top, GA_PARENT), desktop);
    EXPECT_EQ(GetAncestor(inDesktop, GA_PARENT), desktop);
    EXPECT_EQ(GetParent(inDesktop), desktop);  // by its style
    EXPECT_TRUE(SameRect(WindowRectOf(inDesktop), RECT{10, 20, 310, 220}));
    EXPECT_FALSE(IsChild(desktop, inDesktop));
    EXPECT_EQ(GetWindow(pop, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(pop), nullptr);
}

// GA_PARENT is where a window lies, GA_ROOT its top-level window, GA_ROOTOWNER
// that window's owner at the end of the chain; IsChild holds through child
// windows only.
TEST_F(TreePromises, AncestorsAndIsChild) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 10, 20, 300, 200, top);
    const HWND grandchild = MakeWindow(TEXT("Grandchild"), WS_CHILD, 1, 2, 30, 30, child);
    const HWND owned = MakeWindow(TEXT("Owned"), WS_POPUP, 300, 300, 100, 100, top);
    ASSERT_TRUE(top && child && grandchild && owned);
    const HWND desktop = GetDesktopWindow();
    EXPECT_EQ(GetAncestor(child, GA_PARENT), top);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), desktop);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(owned, GA_ROOT), owned);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOTOWNER), top);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), top);
    struct Case {
        HWND parent, window;
        bool bChild;
    };
    for (const Case& c :
         {Case{top, child, true}, Case{top, grandchild, true}, Case{child, grandchild, true},
          Case{top, owned, false}, Case{top, top, false}, Case{grandchild, child, false},
          Case{desktop, top, false}, Case{desktop, child, false}}) {
        EXPECT_EQ(IsChild(c.parent, c.window) != FALSE, c.bChild)
            << TitleOf(c.parent) << " / " << TitleOf(c.window);
    }
}

// Taking WS_CHILD away moves nothing: the window still lies in its parent,
// placed in its client area, but GetParent (by the style) no longer names it.
TEST_F(TreePromises, AWindowThatLosesWsChildStaysInItsParent) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD | WS_VISIBLE, 10, 20, 300, 200, top);
    ASSERT_TRUE(top && child);
    const RECT before = WindowRectOf(child);
    SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(WS_VISIBLE));
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetWindow(child, GW_OWNER), nullptr);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), top);
    EXPECT_EQ(HwndParentOf(child), top);
    EXPECT_FALSE(IsChild(top, child));
    EXPECT_TRUE(SameRect(WindowRectOf(child), before));
    ASSERT_TRUE(MoveWindow(child, 5, 6, 300, 200, TRUE));
    const POINT o = ClientOrigin(top);
    EXPECT_EQ(WindowRectOf(child).left, o.x + 5);
    SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(GetParent(child), nullptr);  // a popup's owner: it has none
}

// GWLP_HWNDPARENT gives a top-level window another owner (or none) and moves
// a window that lies in another one, returning the old one either way.
TEST_F(TreePromises, GwlpHwndParentSetsTheOwnerOrTheParent) {
    const HWND a = MakeWindow(TEXT("A"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND b = MakeWindow(TEXT("B"), WS_OVERLAPPEDWINDOW, 200, 100, 600, 400);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 10, 20, 100, 50, a);
    ASSERT_TRUE(a && b && child);
    EXPECT_EQ(SetWindowLongPtrW(b, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(a)), 0);
    EXPECT_EQ(GetWindow(b, GW_OWNER), a);
    EXPECT_EQ(GetAncestor(b, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(reinterpret_cast<HWND>(SetWindowLongPtrW(b, GWLP_HWNDPARENT, 0)), a);
    EXPECT_EQ(GetWindow(b, GW_OWNER), nullptr);

    EXPECT_EQ(reinterpret_cast<HWND>(
                  SetWindowLongPtrW(child, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(b))),
              a);
    EXPECT_EQ(GetParent(child), b);
    const POINT o = ClientOrigin(b);
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{o.x + 10, o.y + 20, o.x + 110, o.y + 70}));
}

// SetParent keeps a window's place in the client area it lies in, now the new
// parent's (the screen for the desktop), and its style and owner; it returns
// the old parent and refuses a handle that is no window, the window itself
// and a window below it.
TEST_F(TreePromises, SetParentMovesAWindowKeepingItsClientPlace) {
    const HWND a = MakeWindow(TEXT("A"), WS_OVERLAPPEDWINDOW, 100, 50, 800, 600);
    const HWND b = MakeWindow(TEXT("B"), WS_OVERLAPPEDWINDOW, 200, 100, 600, 400);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 10, 20, 100, 50, a);
    const HWND grandchild = MakeWindow(TEXT("Grandchild"), WS_CHILD, 1, 2, 10, 10, child);
    const HWND owned = MakeWindow(TEXT("Owned"), WS_POPUP, 300, 300, 100, 100, a);
    ASSERT_TRUE(a && b && child && grandchild && owned);
    const HWND desktop = GetDesktopWindow();

    EXPECT_EQ(SetParent(child, b), a);
    EXPECT_EQ(GetParent(child), b);
    POINT o = ClientOrigin(b);
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{o.x + 10, o.y + 20, o.x + 110, o.y + 70}));
    EXPECT_EQ(SetParent(child, nullptr), b);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), desktop);
    EXPECT_EQ(GetParent(child), desktop);  // still WS_CHILD
    EXPECT_TRUE(SameRect(WindowRectOf(child), RECT{10, 20, 110, 70}));

    EXPECT_EQ(SetParent(owned, b), desktop);
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), b);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
    EXPECT_EQ(GetParent(owned), a);  // a popup's owner
    o = ClientOrigin(b);
    EXPECT_EQ(WindowRectOf(owned).left, o.x + 300);

    DestroyWindow(b);
    SetLastError(0);
    EXPECT_EQ(SetParent(child, b), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_EQ(SetParent(child, child), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(SetParent(child, grandchild), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), desktop);
}

// The windows of `mine` in the order `walk` meets them.
template <typename Walk>
std::vector<std::string> Met(const std::vector<HWND>& mine, Walk walk) {
    struct Seen {
        const std::vector<HWND>* pMine;
        std::vector<std::string> titles;
    } seen{&mine, {}};
    walk(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(p);
            if (std::find(s->pMine->begin(), s->pMine->end(), h) != s->pMine->end()) {
                s->titles.push_back(TitleOf(h));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.titles;
}

using Titles = std::vector<std::string>;

// The next window of `mine` that GetWindow(cmd) meets from h, passing over
// the windows of other programs (under Wine, other tests' windows lie in the
// same Z-order).
HWND NextOfMine(const std::vector<HWND>& mine, HWND h, UINT cmd) {
    for (HWND next = GetWindow(h, cmd); next != nullptr; next = GetWindow(next, cmd)) {
        if (std::find(mine.begin(), mine.end(), next) != mine.end()) return next;
    }
    return nullptr;
}

// New top-level windows go above the others; SetWindowPos reorders; EnumWindows
// and GetWindow follow the Z-order. Other windows of the system may lie in
// between: only the tests' own are compared.
TEST_F(TreePromises, TopLevelWindowsInZOrderNewestFirst) {
    const HWND a = MakeWindow(TEXT("A"), WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
    const HWND b = MakeWindow(TEXT("B"), WS_OVERLAPPEDWINDOW, 20, 20, 300, 200);
    const HWND c = MakeWindow(TEXT("C"), WS_POPUP, 30, 30, 300, 200);
    ASSERT_TRUE(a && b && c);
    const std::vector<HWND> mine{a, b, c};
    const auto enumerated = [&] {
        return Met(mine, [](WNDENUMPROC f, LPARAM p) { EnumWindows(f, p); });
    };
    EXPECT_EQ(enumerated(), (Titles{"C", "B", "A"}));
    EXPECT_EQ(NextOfMine(mine, c, GW_HWNDNEXT), b);
    EXPECT_EQ(NextOfMine(mine, a, GW_HWNDPREV), b);
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, keep));
    EXPECT_EQ(enumerated(), (Titles{"A", "C", "B"}));
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, keep));
    EXPECT_EQ(enumerated(), (Titles{"C", "B", "A"}));
    ASSERT_TRUE(SetWindowPos(a, c, 0, 0, 0, 0, keep));
    EXPECT_EQ(enumerated(), (Titles{"C", "A", "B"}));
    ASSERT_TRUE(SetWindowPos(b, HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(enumerated(), (Titles{"C", "A", "B"}));
}

// Children lie in creation order (a maximised one on top), and
// EnumChildWindows goes down into each before its next sibling.
TEST_F(TreePromises, ChildWindowsInCreationOrderAndDepthFirst) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 10, 10, 600, 400);
    const HWND c1 = MakeWindow(TEXT("c1"), WS_CHILD, 0, 0, 10, 10, top);
    const HWND c2 = MakeWindow(TEXT("c2"), WS_CHILD, 0, 0, 10, 10, top);
    const HWND g1 = MakeWindow(TEXT("g1"), WS_CHILD, 0, 0, 5, 5, c1);
    const HWND c3 = MakeWindow(TEXT("c3"), WS_CHILD, 0, 0, 10, 10, top);
    ASSERT_TRUE(top && c1 && c2 && g1 && c3);
    const std::vector<HWND> mine{c1, c2, g1, c3};
    EXPECT_EQ(Met(mine, [top](WNDENUMPROC f, LPARAM p) { EnumChildWindows(top, f, p); }),
              (Titles{"c1", "g1", "c2", "c3"}));
    EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c1, GW_HWNDLAST), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDFIRST), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), nullptr);
    const HWND maximised =
        MakeWindow(TEXT("cmax"), WS_CHILD | WS_MAXIMIZE | WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, top);
    ASSERT_NE(maximised, nullptr);
    EXPECT_EQ(GetWindow(top, GW_CHILD), maximised);
}

BOOL Stop(HWND, LPARAM) { return FALSE; }
BOOL Go(HWND, LPARAM) { return TRUE; }
BOOL StopMonitors(HMONITOR, HDC, LPRECT, LPARAM) { return FALSE; }
BOOL GoMonitors(HMONITOR, HDC, LPRECT, LPARAM) { return TRUE; }

// The enumerations say FALSE when the callback stopped them, EnumChildWindows
// also when there was nothing to enumerate.
TEST_F(TreePromises, EnumerationsSayWhetherTheyRanToTheEnd) {
    const HWND top = MakeWindow(TEXT("Top"), WS_OVERLAPPEDWINDOW, 10, 10, 600, 400);
    const HWND child = MakeWindow(TEXT("Child"), WS_CHILD, 0, 0, 10, 10, top);
    ASSERT_TRUE(top && child);
    EXPECT_FALSE(EnumChildWindows(child, &Go, 0));
    EXPECT_FALSE(EnumChildWindows(top, &Stop, 0));
    EXPECT_TRUE(EnumChildWindows(top, &Go, 0));
    EXPECT_FALSE(EnumWindows(&Stop, 0));
    EXPECT_TRUE(EnumWindows(&Go, 0));
    EXPECT_FALSE(EnumDisplayMonitors(nullptr, nullptr, &StopMonitors, 0));
    EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &GoMonitors, 0));
}

}  // namespace
}  // namespace lkpplatform
