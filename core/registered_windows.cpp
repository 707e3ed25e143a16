/*
 * Keeps entries in buckets by CWnd, with a set of the bucket keys for quick refusals, a summary
 * per object and a map of foreign handles. Add and Erase change these together, and DropIfEmpty
 * retires a bucket with its handle and its set member. A lookup goes from handle to CWnd to
 * bucket, then compares current handles. The summary names the bucket an object's entries really
 * lie in, so they are still found after the object's CWnd pointer has changed.
 */
#include "core/registered_windows.h"

#include <algorithm>
#include <iterator>

#include "core/base_wnd_settings.h"
#include "platform/mfc/cwnd.h"

void RegisteredWindows::Add(Entry it) {
    const KCLkpBaseWndSettings* pSettings = *it;
    const CWnd* pWnd = pSettings->m_pWnd;
    // First, so that a failure here changes nothing, and every bucket made
    // below (also by Move) is in the set.
    m_setWnds.Insert(pWnd);
    auto filed = m_mapFiled.find(pSettings);
    if (filed != m_mapFiled.end() && filed->second.pWnd != pWnd) {
        Move(pSettings, filed->second.pWnd, pWnd);
        filed->second.pWnd = pWnd;
    }
    // Everything that allocates comes before the entry is filed, so a failed
    // allocation leaves the index as it was.
    Bucket& bucket = m_mapByWnd[pWnd];
    try {
        // Room is made now so that the push_back below cannot throw once the maps have been
        // changed.
        bucket.slots.reserve(bucket.slots.size() + 1);
        // A CWnd bound to a window but missing from MFC's handle map is one
        // MFC made for a foreign window; it keeps that window until deleted.
        if (pWnd != nullptr && pWnd->m_hWnd != nullptr && bucket.hForeign == nullptr &&
            CWnd::FromHandlePermanent(pWnd->m_hWnd) != pWnd) {
            m_mapForeign[pWnd->m_hWnd] = pWnd;
            bucket.hForeign = pWnd->m_hWnd;
        }
        if (filed == m_mapFiled.end()) {
            // Starts at zero entries; the increment at the end counts this one, as it does for an
            // object filed before.
            filed = m_mapFiled.emplace(pSettings, Filed{pWnd, 0, it}).first;
        }
    } catch (...) {
        DropIfEmpty(pWnd);
        throw;
    }
    bucket.slots.push_back(Slot{m_nNext++, it});
    ++filed->second.nEntries;
}

// Uses the object's address only as a key and goes by the filed CWnd, not the one the object holds
// now. The list entry must still exist, since it is read here.
void RegisteredWindows::Erase(Entry it) {
    auto filed = m_mapFiled.find(*it);
    if (filed == m_mapFiled.end()) {
        return;
    }
    const CWnd* pWnd = filed->second.pWnd;
    auto bucket = m_mapByWnd.find(pWnd);
    if (bucket != m_mapByWnd.end()) {
        auto& slots = bucket->second.slots;
        const auto erased = slots.erase(std::find_if(
            slots.begin(), slots.end(), [&](const Slot& slot) { return slot.it == it; }));
        // With orders 0 and 2 for this object and 1 for another, erasing 0 leaves the search
        // starting at 1, and first becomes 2.
        if (filed->second.nEntries > 1 && filed->second.first == it) {
            // The next of its entries is after this one in the bucket.
            filed->second.first = std::find_if(erased, slots.end(), [&](const Slot& slot) {
                                      return *slot.it == *it;
                                  })->it;
        }
    }
    if (--filed->second.nEntries == 0) {
        m_mapFiled.erase(filed);
    }
    DropIfEmpty(pWnd);
}

bool RegisteredWindows::FindFiled(HWND hWnd, const CWnd* pWnd, Entry* pFirst) const {
    if (pWnd == nullptr) {
        auto foreign = m_mapForeign.find(hWnd);
        if (foreign == m_mapForeign.end()) {
            return false;
        }
        // Replaces the null before the bucket lookup, so objects filed without a CWnd are not
        // searched for a foreign handle.
        pWnd = foreign->second;
    }
    auto bucket = m_mapByWnd.find(pWnd);
    if (bucket == m_mapByWnd.end()) {
        return false;
    }
    for (const Slot& slot : bucket->second.slots) {
        if ((*slot.it)->GetHandle() == hWnd) {
            *pFirst = slot.it;
            return true;
        }
    }
    return false;
}

bool RegisteredWindows::FirstOf(const KCLkpBaseWndSettings* pSettings, Entry* pFirst) const {
    auto filed = m_mapFiled.find(pSettings);
    if (filed == m_mapFiled.end()) {
        return false;
    }
    *pFirst = filed->second.first;
    return true;
}

// m_nNext runs on, as only the relative order of entries matters.
void RegisteredWindows::Clear() {
    m_mapByWnd.clear();
    m_setWnds.Clear();
    m_mapFiled.clear();
    m_mapForeign.clear();
}

// pFrom and pTo must differ, which Add checks. Both references stay valid when the map grows,
// because unordered_map does not relocate its elements.
void RegisteredWindows::Move(const KCLkpBaseWndSettings* pSettings, const CWnd* pFrom,
                             const CWnd* pTo) {
    auto& from = m_mapByWnd.at(pFrom).slots;
    auto& to = m_mapByWnd[pTo].slots;
    to.reserve(to.size() + from.size());
    const auto isMoved = [&](const Slot& slot) { return *slot.it == pSettings; };
    std::copy_if(from.begin(), from.end(), std::back_inserter(to), isMoved);
    from.erase(std::remove_if(from.begin(), from.end(), isMoved), from.end());
    // Moved entries may be older than those already there: orders 1 and 4 joining 2 and 3 give 2,
    // 3, 1, 4 before the sort.
    std::sort(to.begin(), to.end(),
              [](const Slot& a, const Slot& b) { return a.nOrder < b.nOrder; });
    DropIfEmpty(pFrom);
}

void RegisteredWindows::DropIfEmpty(const CWnd* pWnd) {
    auto bucket = m_mapByWnd.find(pWnd);
    if (bucket != m_mapByWnd.end()) {
        if (!bucket->second.slots.empty()) {
            return;
        }
        if (bucket->second.hForeign != nullptr) {
            m_mapForeign.erase(bucket->second.hForeign);
        }
        m_mapByWnd.erase(bucket);
    }
    m_setWnds.Erase(pWnd);
}
