/*
 * Stores the placements of a window setting as nested elements with one number or flag in each
 * leaf, and reads them back. Both directions reach every element through Child and share the same
 * names, so a change to the layout has to be made in the Put and the Get functions alike. On
 * reading, a missing or malformed value fails the whole place, and ReadPlacements goes on with the
 * next one.
 */
#include "file/monitor_placement_doc.h"

#include <string>
#include <string_view>

#include "platform/di/di_element.h"
#include "platform/gen/convert.h"

namespace {

constexpr std::u16string_view kPlacements = u"LKP_PLACEMENTS";
constexpr std::u16string_view kPlace = u"LKP_PLACE";
constexpr std::u16string_view kNormal = u"LKP_NORMAL";
constexpr std::u16string_view kMaximized = u"LKP_MAXIMIZED";
constexpr std::u16string_view kMonitor = u"LKP_MONITOR";
constexpr std::u16string_view kDesk = u"LKP_DESK";
constexpr std::u16string_view kLeft = u"LKP_LEFT";
constexpr std::u16string_view kTop = u"LKP_TOP";
constexpr std::u16string_view kRight = u"LKP_RIGHT";
constexpr std::u16string_view kBottom = u"LKP_BOTTOM";
constexpr std::u16string_view kDpi = u"LKP_DPI";
// More monitors than any desk has: a longer list is not read.
constexpr int kMaxMonitors = 64;

// p goes into DXchild as the parent and comes back as the child. A null parent gives null, so
// reading calls can be nested and the innermost Get answers false.
KCDiElement* Child(KCDiElement* pParent, std::u16string_view name, int index = 0) {
    KCDiElement* p = pParent;
    if (p != nullptr) DI::DX::DXchild(name, &p, index, true);
    return p;
}

// Uses the child without a test, so it is for writing only.
void Put(KCDiElement* pParent, std::u16string_view name, std::u16string text) {
    Child(pParent, name)->m_strText = std::move(text);
}

template <class T>
bool Get(KCDiElement* pParent, std::u16string_view name, T* pValue) {
    KCDiElement* p = Child(pParent, name);
    return p != nullptr && Gen::convert(p->m_strText, pValue);
}

void PutRect(KCDiElement* p, const RECT& rc) {
    Put(p, kLeft, Gen::convert2str(rc.left));
    Put(p, kTop, Gen::convert2str(rc.top));
    Put(p, kRight, Gen::convert2str(rc.right));
    Put(p, kBottom, Gen::convert2str(rc.bottom));
}

bool GetRect(KCDiElement* p, RECT* pRc) {
    return Get(p, kLeft, &pRc->left) && Get(p, kTop, &pRc->top) && Get(p, kRight, &pRc->right) &&
           Get(p, kBottom, &pRc->bottom);
}

void PutMonitor(KCDiElement* p, const Lkp::MonitorRef& m) {
    PutRect(p, m.m_rcMonitor);
    Put(p, kDpi, Gen::convert2str(static_cast<LONG>(m.m_uDpi)));
}

bool GetMonitor(KCDiElement* p, Lkp::MonitorRef* pMonitor) {
    // Read as a signed number, so that -96 is refused instead of turning into a huge UINT.
    LONG lDpi = 0;
    if (p == nullptr || !GetRect(p, &pMonitor->m_rcMonitor) || !Get(p, kDpi, &lDpi) || lDpi <= 0) {
        return false;
    }
    pMonitor->m_uDpi = static_cast<UINT>(lDpi);
    return true;
}

bool GetPlace(KCDiElement* pPlace, Lkp::ArrangementPlace* pOut) {
    Lkp::Placement& place = pOut->m_place;
    if (!GetRect(Child(pPlace, kNormal), &place.m_rcNormal) ||
        !Get(pPlace, kMaximized, &place.m_bMaximized) ||
        !GetMonitor(Child(pPlace, kMonitor), &place.m_monitor)) {
        return false;
    }
    KCDiElement* pDesk = Child(pPlace, kDesk);
    if (pDesk == nullptr) return false;
    // Ends at the first index without a monitor. Of a list of 70 the first 64 are used and the
    // place is still kept.
    for (int n = 0; n < kMaxMonitors; ++n) {
        KCDiElement* pMonitor = Child(pDesk, kMonitor, n);
        if (pMonitor == nullptr) break;
        Lkp::MonitorRef m;
        if (!GetMonitor(pMonitor, &m)) return false;
        pOut->m_arrangement.push_back(m);
    }
    if (pOut->m_arrangement.empty()) return false;
    // The order of the monitors in the file is therefore not relied on.
    Lkp::SortArrangement(&pOut->m_arrangement);
    return true;
}

}  // namespace

namespace Lkp {

void WritePlacements(KCDiElement* pSetting, const std::vector<ArrangementPlace>& places) {
    // Leaves before Child is called, so no LKP_PLACEMENTS is asked for when there is nothing to
    // put in it.
    if (pSetting == nullptr || places.empty()) return;
    KCDiElement* pPlacements = Child(pSetting, kPlacements);
    int n = 0;
    for (const ArrangementPlace& entry : places) {
        KCDiElement* pPlace = Child(pPlacements, kPlace, n++);
        PutRect(Child(pPlace, kNormal), entry.m_place.m_rcNormal);
        Put(pPlace, kMaximized, Gen::convert2str(entry.m_place.m_bMaximized));
        PutMonitor(Child(pPlace, kMonitor), entry.m_place.m_monitor);
        KCDiElement* pDesk = Child(pPlace, kDesk);
        int m = 0;
        for (const MonitorRef& monitor : entry.m_arrangement) {
            PutMonitor(Child(pDesk, kMonitor, m++), monitor);
        }
    }
}

bool ReadPlacements(KCDiElement* pSetting, std::vector<ArrangementPlace>* pPlaces) {
    KCDiElement* pPlacements = Child(pSetting, kPlacements);
    if (pPlacements == nullptr) return false;
    // The limit counts stored places and not n, so a place that is left out takes no slot. Entries
    // already in the vector count as well, since it is not cleared.
    for (int n = 0; pPlaces->size() < kMaxArrangements; ++n) {
        KCDiElement* pPlace = Child(pPlacements, kPlace, n);
        if (pPlace == nullptr) break;
        ArrangementPlace entry;
        // GetPlace may fail with the entry half filled, so each turn starts with a fresh one.
        if (GetPlace(pPlace, &entry)) pPlaces->push_back(std::move(entry));
    }
    // True even when no place was sound; the caller has to look at the vector.
    return true;
}

}  // namespace Lkp
