/*
 * Converts a window record's per-monitor-arrangement placements to child elements of its setting
 * element and back. Writing goes down from the setting to one element per place, each holding a
 * normal rectangle, a maximised flag, the window's monitor and the list of monitors on the desk.
 * Reading takes the same path with the same element names, and each helper answers false as soon
 * as a piece is absent or does not parse. That false travels up to the place, which is then
 * dropped whole while its siblings are still read. The writer and reader share no state beyond the
 * names below, so a name changed here changes both directions at once.
 */
#include "file/monitor_placement_doc.h"

#include <string>
#include <string_view>

#include "platform/di/di_element.h"
#include "platform/gen/convert.h"

namespace {

constexpr std::u16string_view kPlacements = Lkp::kPlacementsElement;
constexpr std::u16string_view kPlace = u"LKP_PLACE";
constexpr std::u16string_view kNormal = u"LKP_NORMAL";
constexpr std::u16string_view kMaximized = u"LKP_MAXIMIZED";
constexpr std::u16string_view kMonitor = u"LKP_MONITOR";
constexpr std::u16string_view kDesk = u"LKP_DESK";
constexpr std::u16string_view kRect = u"LKP_RECT";
constexpr std::u16string_view kLeft = u"LKP_LEFT";
constexpr std::u16string_view kTop = u"LKP_TOP";
constexpr std::u16string_view kRight = u"LKP_RIGHT";
constexpr std::u16string_view kBottom = u"LKP_BOTTOM";
constexpr std::u16string_view kDpi = u"LKP_DPI";
// Attributes.
constexpr const char16_t* kSpace = Lkp::kRectSpace;
constexpr const char16_t* kInset = Lkp::kRectInset;
constexpr char16_t kArranged[] = u"arranged";
constexpr char16_t kFullscreen[] = u"fullscreen";
constexpr char16_t kDesktop[] = u"desktop";
// The one space rectangles are written in: the screen's coordinates.
constexpr std::u16string_view kScreen = u"screen";
// More monitors than any desk has: a longer list is not read.
constexpr int kMaxMonitors = 64;

// A null parent gives null, so the readers can chain lookups and test only the last result. The
// index picks among siblings of the same name, counted from 0.
KCDiElement* Child(KCDiElement* pParent, std::u16string_view name, int index = 0) {
    KCDiElement* p = pParent;
    if (p != nullptr) DI::DX::DXchild(name, &p, index, true);
    return p;
}

// Dereferences the child without a test, so it is for the writing side, where the element must be
// obtainable; readers go through Get.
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

// Stops at the first side that fails, leaving the earlier sides already stored; callers must
// discard the rectangle on false.
bool GetRect(KCDiElement* p, RECT* pRc) {
    return Get(p, kLeft, &pRc->left) && Get(p, kTop, &pRc->top) && Get(p, kRight, &pRc->right) &&
           Get(p, kBottom, &pRc->bottom);
}

void PutAttribute(KCDiElement* p, const char16_t* name, const std::u16string& value) {
    p->AddAttribute({KCDiSharedString(name), KCDiSharedString(value)});
}

// A rectangle in one attribute: its four sides in decimal, one space apart.
std::u16string RectText(const RECT& rc) {
    return Gen::convert2str(rc.left) + u' ' + Gen::convert2str(rc.top) + u' ' +
           Gen::convert2str(rc.right) + u' ' + Gen::convert2str(rc.bottom);
}

// Inverse of RectText. "7 0 7 7" is cut at its first space three times, giving 7, 0 and 7, and the
// fourth side takes all the text that remains. Too few sides, a leading space or a doubled one
// between the first sides gives false, possibly with some sides already written.
bool ParseRect(std::u16string_view text, RECT* pRc) {
    LONG* sides[] = {&pRc->left, &pRc->top, &pRc->right, &pRc->bottom};
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(u' ') : text.size();
        if (end == std::u16string_view::npos || end == 0) return false;
        if (!Gen::convert(std::u16string(text.substr(0, end)), sides[i])) return false;
        text.remove_prefix(i < 3 ? end + 1 : end);
    }
    return true;
}

// Whether the element's space and inset read: an absent space is the
// screen's (files written before the attribute), an absent inset 0.
bool GetSpaceAndInset(const KCDiElement* p, RECT* pInset) {
    std::u16string text;
    if (p->GetAttribute(kSpace, &text) && text != kScreen) return false;
    *pInset = {0, 0, 0, 0};
    // Zeroed first so that an absent inset reads as 0 on every side; a malformed one returns false
    // and may leave the inset half filled.
    return !p->GetAttribute(kInset, &text) || ParseRect(text, pInset);
}

void PutSpaceAndInset(KCDiElement* p, const RECT& rcInset) {
    PutAttribute(p, kSpace, std::u16string(kScreen));
    PutAttribute(p, kInset, RectText(rcInset));
}

void PutMonitor(KCDiElement* p, const Lkp::MonitorRef& m) {
    PutRect(p, m.m_rcMonitor);
    Put(p, kDpi, Gen::convert2str(static_cast<LONG>(m.m_uDpi)));
}

bool GetMonitor(KCDiElement* p, Lkp::MonitorRef* pMonitor) {
    LONG lDpi = 0;
    // Rejecting 0 and below comes before the cast: -1 would otherwise turn into 4294967295 as a
    // UINT.
    if (p == nullptr || !GetRect(p, &pMonitor->m_rcMonitor) || !Get(p, kDpi, &lDpi) || lDpi <= 0) {
        return false;
    }
    pMonitor->m_uDpi = static_cast<UINT>(lDpi);
    return true;
}

// The place's own attributes: snapped, fullscreen.
bool GetPlaceAttributes(const KCDiElement* pPlace, Lkp::Placement* pOut) {
    std::u16string text;
    if (pPlace->GetAttribute(kArranged, &text)) {
        // Parsed into a local so that the optional is set only once all four sides have been read.
        RECT rc{};
        if (!ParseRect(text, &rc)) return false;
        pOut->m_rcArranged = rc;
    }
    // An absent attribute leaves the flag at its initial value, matching the writer, which puts it
    // out only when true.
    return !pPlace->GetAttribute(kFullscreen, &text) || Gen::convert(text, &pOut->m_bFullscreen);
}

bool GetPlace(KCDiElement* pPlace, Lkp::ArrangementPlace* pOut) {
    Lkp::Placement& place = pOut->m_place;
    if (!GetPlaceAttributes(pPlace, &place)) return false;
    KCDiElement* pNormal = Child(pPlace, kNormal);
    if (pNormal == nullptr || !GetSpaceAndInset(pNormal, &place.m_rcInset) ||
        !GetRect(pNormal, &place.m_rcNormal) || !Get(pPlace, kMaximized, &place.m_bMaximized) ||
        !GetMonitor(Child(pPlace, kMonitor), &place.m_monitor)) {
        return false;
    }
    KCDiElement* pDesk = Child(pPlace, kDesk);
    if (pDesk == nullptr) return false;
    // Ends at the first missing index or after 64 monitors. One unreadable monitor rejects the
    // whole place, since a shortened list would describe a different arrangement.
    for (int n = 0; n < kMaxMonitors; ++n) {
        KCDiElement* pMonitor = Child(pDesk, kMonitor, n);
        if (pMonitor == nullptr) break;
        Lkp::MonitorRef m;
        if (!GetMonitor(pMonitor, &m)) return false;
        pOut->m_arrangement.push_back(m);
    }
    if (pOut->m_arrangement.empty()) return false;
    // Done once the list is complete, so the order of the monitors in the file does not matter to
    // what is kept.
    Lkp::SortArrangement(&pOut->m_arrangement);
    return true;
}

}  // namespace

namespace Lkp {

void WritePlacements(KCDiElement* pSetting, const KCLkpMonitorPlacedSettings& record) {
    // A record without places leaves the element untouched, so neither the window inset nor an
    // empty placements element is written.
    if (pSetting == nullptr || record.m_vecPlaces.empty()) return;
    PutSpaceAndInset(Child(pSetting, kRect), record.m_rcWindowInset);
    KCDiElement* pPlacements = Child(pSetting, kPlacements);
    if (record.m_desktopId) PutAttribute(pPlacements, kDesktop, DesktopIdText(*record.m_desktopId));
    int n = 0;
    for (const ArrangementPlace& entry : record.m_vecPlaces) {
        const Placement& place = entry.m_place;
        KCDiElement* pPlace = Child(pPlacements, kPlace, n++);
        if (place.m_rcArranged) PutAttribute(pPlace, kArranged, RectText(*place.m_rcArranged));
        if (place.m_bFullscreen) PutAttribute(pPlace, kFullscreen, Gen::convert2str(true));
        KCDiElement* pNormal = Child(pPlace, kNormal);
        PutSpaceAndInset(pNormal, place.m_rcInset);
        PutRect(pNormal, place.m_rcNormal);
        Put(pPlace, kMaximized, Gen::convert2str(place.m_bMaximized));
        PutMonitor(Child(pPlace, kMonitor), place.m_monitor);
        KCDiElement* pDesk = Child(pPlace, kDesk);
        int m = 0;
        for (const MonitorRef& monitor : entry.m_arrangement) {
            PutMonitor(Child(pDesk, kMonitor, m++), monitor);
        }
    }
}

bool ReadPlacements(KCDiElement* pSetting, KCLkpMonitorPlacedSettings* pRecord) {
    // The window's inset is read on its own: if it fails, it is reset to 0, clearing any
    // half-parsed sides, and the places are still read.
    if (KCDiElement* pRect = Child(pSetting, kRect);
        pRect == nullptr || !GetSpaceAndInset(pRect, &pRecord->m_rcWindowInset)) {
        pRecord->m_rcWindowInset = {0, 0, 0, 0};
    }
    KCDiElement* pPlacements = Child(pSetting, kPlacements);
    if (pPlacements == nullptr) return false;
    std::u16string text;
    if (pPlacements->GetAttribute(kDesktop, &text)) pRecord->m_desktopId = ParseDesktopId(text);
    std::vector<ArrangementPlace>& places = pRecord->m_vecPlaces;
    // The limit counts places kept, not elements visited, so an unreadable place does not use up a
    // slot.
    for (int n = 0; places.size() < kMaxArrangements; ++n) {
        KCDiElement* pPlace = Child(pPlacements, kPlace, n);
        if (pPlace == nullptr) break;
        // A fresh entry for each element, so nothing from a place that failed partway reaches the
        // next one.
        ArrangementPlace entry;
        if (GetPlace(pPlace, &entry)) places.push_back(std::move(entry));
    }
    // True means the placements element was there, even if none of its places could be read.
    return true;
}

}  // namespace Lkp
