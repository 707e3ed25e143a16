#include "model/monitor_placement.h"

#include <algorithm>
#include <tuple>

namespace {

void PutHex(std::u16string* pOut, unsigned long long v, int nDigits) {
    for (int i = nDigits - 1; i >= 0; --i) {
        pOut->push_back(u"0123456789ABCDEF"[(v >> (4 * i)) & 0xF]);
    }
}

// nDigits hex digits at text[at]; false for any other character.
bool GetHex(std::u16string_view text, std::size_t at, int nDigits, unsigned long long* pValue) {
    unsigned long long v = 0;
    for (int i = 0; i < nDigits; ++i) {
        const char16_t c = text[at + static_cast<std::size_t>(i)];
        const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                               : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    *pValue = v;
    return true;
}

}  // namespace

namespace Lkp {

std::u16string DesktopIdText(const DesktopId& id) {
    std::u16string out = u"{";
    PutHex(&out, id.m_dwData1, 8);
    out += u'-';
    PutHex(&out, id.m_wData2, 4);
    out += u'-';
    PutHex(&out, id.m_wData3, 4);
    out += u'-';
    for (std::size_t i = 0; i < id.m_abData4.size(); ++i) {
        if (i == 2) out += u'-';
        PutHex(&out, id.m_abData4[i], 2);
    }
    out += u'}';
    return out;
}

std::optional<DesktopId> ParseDesktopId(std::u16string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 units.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
        return std::nullopt;
    }
    DesktopId id;
    unsigned long long v = 0;
    if (!GetHex(text, 1, 8, &v)) return std::nullopt;
    id.m_dwData1 = static_cast<DWORD>(v);
    if (!GetHex(text, 10, 4, &v)) return std::nullopt;
    id.m_wData2 = static_cast<WORD>(v);
    if (!GetHex(text, 15, 4, &v)) return std::nullopt;
    id.m_wData3 = static_cast<WORD>(v);
    for (std::size_t i = 0; i < id.m_abData4.size(); ++i) {
        const std::size_t at = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
        if (!GetHex(text, at, 2, &v)) return std::nullopt;
        id.m_abData4[i] = static_cast<BYTE>(v);
    }
    return id;
}

void SortArrangement(Arrangement* pArrangement) {
    // Find compares monitor by monitor, so both sides must be in this same order. Monitors with
    // top 0 and left 0 and 1920 sort in that order; one with top -1080 goes before both.
    std::sort(pArrangement->begin(), pArrangement->end(),
              [](const MonitorRef& a, const MonitorRef& b) {
                  const RECT& x = a.m_rcMonitor;
                  const RECT& y = b.m_rcMonitor;
                  return std::tie(x.top, x.left, x.bottom, x.right, a.m_uDpi) <
                         std::tie(y.top, y.left, y.bottom, y.right, b.m_uDpi);
              });
}

}  // namespace Lkp

KCLkpMonitorPlacedSettings::~KCLkpMonitorPlacedSettings() = default;

KCLkpBaseSavedSettings* KCLkpMonitorPlacedSettings::Clone() const {
    return new KCLkpMonitorPlacedSettings(*this);
}

const Lkp::Placement* KCLkpMonitorPlacedSettings::Find(const Lkp::Arrangement& arrangement) const {
    for (const Lkp::ArrangementPlace& p : m_vecPlaces) {
        if (p.m_arrangement == arrangement) return &p.m_place;
    }
    return nullptr;
}

const Lkp::Placement* KCLkpMonitorPlacedSettings::MostRecent() const {
    return m_vecPlaces.empty() ? nullptr : &m_vecPlaces.front().m_place;
}

void KCLkpMonitorPlacedSettings::Remember(const Lkp::Arrangement& arrangement,
                                          const Lkp::Placement& place) {
    std::vector<Lkp::ArrangementPlace> places;
    places.reserve(Lkp::kMaxArrangements);
    // Copied before the old entries are moved out, so `place` may point into m_vecPlaces. With 8
    // kept, a new arrangement leaves itself and the 7 newest.
    places.push_back(Lkp::ArrangementPlace{arrangement, place});
    for (Lkp::ArrangementPlace& p : m_vecPlaces) {
        if (places.size() == Lkp::kMaxArrangements) break;
        if (!(p.m_arrangement == arrangement)) places.push_back(std::move(p));
    }
    m_vecPlaces = std::move(places);
}
