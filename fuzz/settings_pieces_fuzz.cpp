// Reads arbitrary bytes as a settings component three ways: as the library
// reads (the settings records a few at a time), with a record in each piece,
// and with the file parsed whole. The three must give the same map, the same
// resolution and the same report, problem by problem and place by place: a
// read in pieces either makes the tree of the whole file or gives itself up
// and reads the file whole (platform/di/record_pieces.h).
//
// The input is the file's bytes; the seeds are settings files, some damaged
// in their records, between them and around them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "file/settings_doc.h"
#include "fuzz/settings_check.h"
#include "platform/di/piece_bytes.h"

namespace {

// The settings document with its records left unnamed: read from the whole tree.
class WholeDoc : public KCLkpDiDoc {
  public:
    WholeDoc() { SetRecords(u"", u""); }
};

class WholeManager : public KCLkpDiManager {
  public:
    WholeManager(KCLkpSettingMap* pMap, Lkp::ScreenResolution* pResolution)
        : KCLkpDiManager(pMap, pResolution), m_pMap(pMap), m_pResolution(pResolution) {}
    KCDiDoc* CreateComponent(int id) override {
        if (id != fuzzcheck::kSettingsComponent) return KCLkpDiManager::CreateComponent(id);
        auto* pDoc = new WholeDoc;
        pDoc->Attach(m_pMap, m_pResolution);
        return pDoc;
    }

  private:
    KCLkpSettingMap* m_pMap;
    Lkp::ScreenResolution* m_pResolution;
};

struct Read {
    KCLkpSettingMap map;
    Lkp::ScreenResolution resolution{7, 9};  // kept where the file has none
    Gen::FileResult result;
    bool bRead = false;
};

void ReadLibrary(std::string_view bytes, Read* pRead) {
    KCLkpDiManager manager(&pRead->map, &pRead->resolution);
    std::string copy(bytes);
    pRead->bRead =
        manager.ImportComponentInPlace(&copy, fuzzcheck::kSettingsComponent, &pRead->result);
}

void ReadWhole(std::string_view bytes, Read* pRead) {
    WholeManager manager(&pRead->map, &pRead->resolution);
    std::string copy(bytes);
    pRead->bRead =
        manager.ImportComponentInPlace(&copy, fuzzcheck::kSettingsComponent, &pRead->result);
}

void CheckSame(const Read& want, const Read& got) {
    using fuzzcheck::Check;
    Check(want.bRead == got.bRead, "read or not");
    fuzzcheck::CheckSameMaps(want.map, got.map);
    Check(
        want.resolution.m_lX == got.resolution.m_lX && want.resolution.m_lY == got.resolution.m_lY,
        "resolution");
    Check(want.result.issues.size() == got.result.issues.size(), "number of problems");
    for (std::size_t i = 0; i < want.result.issues.size(); ++i) {
        const Gen::FileIssue& a = want.result.issues[i];
        const Gen::FileIssue& b = got.result.issues[i];
        Check(a.what == b.what && a.detail == b.detail, "problem", static_cast<long>(i));
        Check(a.offset == b.offset && a.line == b.line && a.column == b.column, "place",
              static_cast<long>(i));
        Check(a.record == b.record && a.field == b.field && a.value == b.value,
              "record, field or value", static_cast<long>(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::g_written = bytes;
    Read whole, library, single;
    ReadWhole(bytes, &whole);
    ReadLibrary(bytes, &library);
    {
        const DI::detail::ScopedPieceBytes aRecordAPiece(1);
        ReadLibrary(bytes, &single);
    }
    CheckSame(whole, library);
    CheckSame(whole, single);
    fuzzcheck::g_written = {};
    return 0;
}
