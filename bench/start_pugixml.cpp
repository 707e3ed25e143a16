// The other side of the start pair (bench/start_bench.cpp): the same start
// with pugixml alone. It loads and walks the settings file into records of
// its own (nothing of the library is loaded: only its header-only types) and
// looks up its first window's record.
//
//   start_pugixml <settings file> <window id>     exit status 0 when found
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "bench/pugixml_walk.h"
#include "model/table_info.h"
#include "platform/wintypes.h"

namespace {

struct Record {
    virtual ~Record() = default;
    RECT m_rcWindow{};
    std::map<std::u16string, Lkp::TableInfo> m_mapTables;
    std::u16string m_strWindowName;
};

struct Window : Record {
    bool m_bMaximized = false;
};

struct Docked : Record {
    bool m_bDocked = true;
    std::int32_t m_nDockType = 0, m_nPos1 = 0, m_nPos2 = 0;
    float m_fSize1 = 0;
    std::int32_t m_nSize2 = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    pugi::xml_document doc;
    if (!doc.load_file(argv[1])) return 1;
    const auto records = lkp_bench::PugiWalk<Record, Window, Docked>(doc);
    return records.count(static_cast<std::int32_t>(std::atol(argv[2]))) != 0 ? 0 : 1;
}
