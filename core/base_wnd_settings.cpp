#include "core/base_wnd_settings.h"

#include <cassert>
#include <cstdint>
#include <memory>

#include "core/layoutkeep_handler.h"
#include "core/manager_lifetime.h"
#include "platform/gen/hash_combine.h"
#include "platform/mfc/cwnd.h"

const LONG KCLkpBaseWndSettings::ms_clInvalidID;

namespace {

std::uint64_t HashUnits(const std::u16string& str) {
    std::uint64_t h = 0;
    for (char16_t c : str) {
        h = Gen::HashCombine(h, static_cast<std::uint16_t>(c));
    }
    return h;
}

// The held record, which a concrete derived class makes in its constructor
// and which is then replaced clone-first, so it is never null.
const KCLkpBaseSavedSettings& HeldRecord(const KCLkpBaseSavedSettings* pHeld) {
    assert(pHeld != nullptr && "the derived class's constructor makes the held record");
    return *pHeld;
}

}  // namespace

KCLkpBaseWndSettings::KCLkpBaseWndSettings(KCLkpLayoutkeepHandler* pHandler)
    : m_pPersHandler(pHandler) {}

KCLkpBaseWndSettings::~KCLkpBaseWndSettings() {
    if (KCLkpLayoutkeepHandler* pHandler = ExistingHandler()) {
        pHandler->Forget(this);
    }
    delete m_pSavedSetting;
}

void KCLkpBaseWndSettings::CreateWndSetting(CWnd* pWnd, LONG lId, bool bSavePositionOnly,
                                            bool bFlag1, bool bFlag2) {
    m_bExtraFlag1 = bFlag1;
    m_bExtraFlag2 = bFlag2;
    m_pWnd = pWnd;
    m_lId = lId;
    m_bSavePositionOnly = bSavePositionOnly;

    KCLkpLayoutkeepHandler* pHandler = GetPersHandler();
    const KCLkpBaseSavedSettings* pStored =
        pHandler != nullptr ? pHandler->GetWndSettings(lId) : nullptr;
    if (pStored != nullptr && pStored->GetType() == HeldRecord(m_pSavedSetting).GetType()) {
        ReplaceHeld(*pStored);
    }
    m_bSavedSettingSet = false;
    if (pHandler != nullptr) {  // null only once the manager is gone, at exit
        pHandler->RegisterWindow(this);
    }
}

void KCLkpBaseWndSettings::Destroy() {
    if (KCLkpLayoutkeepHandler* pHandler = ExistingHandler()) {
        pHandler->Remove(this);
    }
}

void KCLkpBaseWndSettings::SetSavedWndSetting(const KCLkpBaseSavedSettings* pSettings) {
    if (pSettings == nullptr || pSettings->GetType() != HeldRecord(m_pSavedSetting).GetType()) {
        return;
    }
    ReplaceHeld(*pSettings);
    m_bSavedSettingSet = true;
}

void KCLkpBaseWndSettings::SetDefault(ULONG ulGroup, ULONG ulIndex, bool bUpdate) {
    m_bDefaultUpdate = bUpdate;
    const ULONG ulId = (ulGroup + 660U) * 100U + ulIndex;
    m_lDefaultId = static_cast<LONG>(ulId);
}

ULONG KCLkpBaseWndSettings::HashID(const std::u16string& str) {
    return static_cast<ULONG>(HashUnits(str));
}

ULONG KCLkpBaseWndSettings::HashID(const std::u16string& str, const ULONG& n) {
    return static_cast<ULONG>(Gen::HashCombine(HashUnits(str), n));
}

KCLkpLayoutkeepHandler* KCLkpBaseWndSettings::GetPersHandler() {
    if (m_pPersHandler != nullptr) {
        return m_pPersHandler;
    }
    return KCLkpLayoutkeepManager::Instance();
}

KCLkpLayoutkeepHandler* KCLkpBaseWndSettings::ExistingHandler() const {
    if (m_pPersHandler != nullptr) {
        return m_pPersHandler;
    }
    // An object that was never registered with the manager must not build it
    // (possibly during exit), and one that outlives it must not touch it.
    if (Lkp::detail::GetManagerState() != Lkp::detail::ManagerState::eAlive) {
        return nullptr;
    }
    return KCLkpLayoutkeepManager::Instance();
}

void KCLkpBaseWndSettings::ReplaceHeld(const KCLkpBaseSavedSettings& settings) {
    // Clone first: if the clone throws, the old record is still held; and
    // settings may be the held record itself.
    std::unique_ptr<KCLkpBaseSavedSettings> pClone(settings.Clone());
    delete m_pSavedSetting;
    m_pSavedSetting = pClone.release();
}
