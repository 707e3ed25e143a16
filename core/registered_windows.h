// RegisteredWindows: a handler's index from a window handle to its registered
// window-settings objects, so that a notification finds the object without
// walking the registered list.
//
//   RegisteredWindows index;
//   index.Add(it);                       // it: the entry just appended to the list
//   RegisteredWindows::Entry first;
//   if (index.Find(hWnd, &first)) { ... }  // the first registered for the window
//
// An object's window handle is the one its CWnd carries at the moment of the
// call, and CWnd binds and unbinds handles without telling anyone. So the index
// files entries under the object's CWnd, which only CreateWndSetting changes,
// and Find goes from the handle to the CWnd bound to it through MFC's handle
// map (CWnd::FromHandlePermanent). A CWnd that MFC made for a foreign window
// (CWnd::FromHandle) is not in that map; it keeps its handle for life, so it is
// also filed under that handle when it is registered.
//
// Within one CWnd the entries keep registration order, and Find checks each
// one's current handle, so the first object registered for a window is the one
// found, also after others were removed. Find allocates nothing. The index
// does not own the objects; the handler keeps it in step with its list.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/pointer_set.h"
#include "platform/mfc/cwnd.h"
#include "platform/win32/winuser.h"

class KCLkpBaseWndSettings;

class RegisteredWindows {
  public:
    using List = std::list<KCLkpBaseWndSettings*>;
    using Entry = List::iterator;

    // Files the entry (its object not null) after every entry filed before.
    // When the object's CWnd has changed since its earlier entries were filed
    // (CreateWndSetting again with another window), they move along with it.
    void Add(Entry it);
    // Drops the entry; call before erasing it from the list.
    void Erase(Entry it);
    // The first filed entry whose object's window handle is hWnd; false when
    // there is none or hWnd is null. Inline up to the handle map's answer:
    // every window's creation and destruction asks.
    bool Find(HWND hWnd, Entry* pFirst) const {
        if (hWnd == nullptr || m_mapByWnd.empty()) {
            return false;
        }
        const CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == nullptr ? m_mapForeign.empty() : !m_setWnds.Contains(pWnd)) {
            return false;  // most windows: none of ours, or a CWnd no object uses
        }
        return FindFiled(hWnd, pWnd, pFirst);
    }
    // The first filed entry of pSettings; false when it has none.
    bool FirstOf(const KCLkpBaseWndSettings* pSettings, Entry* pFirst) const;
    void Clear();

  private:
    struct Slot {
        std::uint64_t nOrder;  // registration order
        Entry it;
    };
    struct Bucket {
        std::vector<Slot> slots;  // ascending nOrder
        HWND hForeign = nullptr;  // the handle of a CWnd made for a foreign window
    };
    struct Filed {
        const CWnd* pWnd;  // the bucket its entries are in
        std::size_t nEntries;
        Entry first;  // the first of them, found without the bucket
    };

    // Find past the handle map: pWnd is the CWnd bound to hWnd, or null.
    bool FindFiled(HWND hWnd, const CWnd* pWnd, Entry* pFirst) const;
    // Moves the entries of pSettings from one bucket to another, keeping order.
    void Move(const KCLkpBaseWndSettings* pSettings, const CWnd* pFrom, const CWnd* pTo);
    void DropIfEmpty(const CWnd* pWnd);

    // Entries by the CWnd their object had when filed.
    std::unordered_map<const CWnd*, Bucket> m_mapByWnd;
    // The CWnds of m_mapByWnd (perhaps one more after a failed allocation),
    // for the quick answer that most windows get.
    PointerSet m_setWnds;
    std::unordered_map<const KCLkpBaseWndSettings*, Filed> m_mapFiled;
    // CWnds made for foreign windows, by their handle.
    std::unordered_map<HWND, const CWnd*> m_mapForeign;
    std::uint64_t m_nNext = 0;
};
