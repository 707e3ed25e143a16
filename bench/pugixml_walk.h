// The baseline of the read benchmarks: what a program using pugixml alone
// writes to get a settings file's records into a map. pugixml's default
// parse (load_file), a walk by element names, numbers by std::from_chars,
// flags compared with "true", names and table ids decoded to UTF-16; the
// first record of an id, table of an id and entry of an id stay. The record
// types are the caller's, with the members of the library's records: the
// in-process benchmarks use the library's own, bench/start_pugixml.cpp (which
// loads nothing of the library) its own.
//
//   pugi::xml_document doc;
//   doc.load_file(path);
//   auto records = lkp_bench::PugiWalk<Base, Window, Docked>(doc);
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace lkp_bench {

namespace walk {

inline std::int32_t Long(const char* text) {
    std::int32_t v = 0;
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

inline std::int32_t Long(pugi::xml_node node) { return Long(node.child_value()); }

inline std::int32_t LongAttribute(pugi::xml_node node, const char* name) {
    return Long(node.attribute(name).value());
}

inline bool Flag(pugi::xml_node node) { return std::strcmp(node.child_value(), "true") == 0; }

// UTF-8 to UTF-16, as a program without a conversion library would write it.
inline std::u16string Utf16(const char* text) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t cp = *p++;
        int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        cp &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = (cp << 6) | (*p++ & 0x3F);
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD7C0 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

template <class Record>
void Tables(pugi::xml_node setting, Record* pRecord) {
    for (pugi::xml_node t = setting.child("LKP_TABLE"); t; t = t.next_sibling("LKP_TABLE")) {
        auto [table, bNew] =
            pRecord->m_mapTables.try_emplace(Utf16(t.attribute("tableid").value()));
        if (!bNew) continue;
        auto& info = table->second;
        for (pugi::xml_node c = t.child("LKP_COLUMN"); c; c = c.next_sibling("LKP_COLUMN")) {
            info.m_mapColumns.try_emplace(
                static_cast<std::uint32_t>(LongAttribute(c, "columnid")),
                typename decltype(info.m_mapColumns)::mapped_type{Long(c.child("LKP_WIDTH")),
                                                                  Long(c.child("LKP_COLPOSITION")),
                                                                  Flag(c.child("LKP_VISIBLE"))});
        }
        for (pugi::xml_node r = t.child("LKP_ROW"); r; r = r.next_sibling("LKP_ROW")) {
            info.m_mapRows.try_emplace(
                static_cast<std::uint32_t>(LongAttribute(r, "rowid")),
                typename decltype(info.m_mapRows)::mapped_type{Long(r.child("LKP_HEIGHT")),
                                                               Long(r.child("LKP_ROWPOSITION")),
                                                               Flag(r.child("LKP_VISIBLE"))});
        }
        info.m_nColumns = static_cast<std::uint32_t>(info.m_mapColumns.size());
        info.m_nRows = static_cast<std::uint32_t>(info.m_mapRows.size());
    }
}

}  // namespace walk

template <class Base, class Window, class Docked>
std::map<std::int32_t, std::unique_ptr<Base>> PugiWalk(const pugi::xml_document& doc) {
    using namespace walk;
    std::map<std::int32_t, std::unique_ptr<Base>> out;
    pugi::xml_node root;
    for (pugi::xml_node c = doc.child("DI_COMPONENTS").child("DI_COMPONENT"); c;
         c = c.next_sibling("DI_COMPONENT")) {
        if (std::strcmp(c.attribute("id").value(), "1") == 0) root = c.child("LKP");
    }
    for (pugi::xml_node s = root.child("LKP_WINDOWS").child("LKP_SETTING"); s;
         s = s.next_sibling("LKP_SETTING")) {
        auto [it, bNew] = out.try_emplace(LongAttribute(s, "windowid"));
        if (!bNew) continue;
        const pugi::xml_node r = s.child("LKP_RECT");
        std::unique_ptr<Base> pRecord;
        if (LongAttribute(s, "windowtype") == 2) {
            auto pDock = std::make_unique<Docked>();
            pDock->m_bDocked = Flag(r.child("LKP_DOCKED"));
            pDock->m_nDockType = Long(r.child("LKP_DOCKTYPE"));
            pDock->m_nPos1 = Long(r.child("LKP_POS1"));
            pDock->m_nPos2 = Long(r.child("LKP_POS2"));
            pDock->m_fSize1 = static_cast<float>(std::strtod(r.child_value("LKP_SIZE1"), nullptr));
            pDock->m_nSize2 = Long(r.child("LKP_SIZE2"));
            pRecord = std::move(pDock);
        } else {
            auto pWnd = std::make_unique<Window>();
            pWnd->m_bMaximized = Flag(r.child("LKP_MAXIMIZED"));
            pRecord = std::move(pWnd);
        }
        pRecord->m_strWindowName = Utf16(s.attribute("windowname").value());
        pRecord->m_rcWindow = {Long(r.child("LKP_LEFT")), Long(r.child("LKP_TOP")),
                               Long(r.child("LKP_RIGHT")), Long(r.child("LKP_BOTTOM"))};
        Tables(s, pRecord.get());
        it->second = std::move(pRecord);
    }
    return out;
}

}  // namespace lkp_bench
