/*
 * Hands out one settings store per object, built from the class held in the static m_pRTIDefault
 * or, failing that, as a plain CSettingsStore. The selection is read when a store is first made,
 * so changing it later does not affect existing stores.
 */
#include "platform/mfc/csettings_store_sp.h"

CRuntimeClass* CSettingsStoreSP::m_pRTIDefault = nullptr;

BOOL CSettingsStoreSP::SetRuntimeClass(CRuntimeClass* pRTI) {
    if (pRTI != nullptr && !pRTI->IsDerivedFrom(RUNTIME_CLASS(CSettingsStore))) {
        return FALSE;
    }
    m_pRTIDefault = pRTI;
    return TRUE;
}

CSettingsStoreSP::CSettingsStoreSP(DWORD dwUserData)
    : m_pRegistry(nullptr), m_dwUserData(dwUserData) {}

CSettingsStoreSP::~CSettingsStoreSP() { delete m_pRegistry; }

CSettingsStore& CSettingsStoreSP::Create(BOOL bAdmin, BOOL bReadOnly) {
    if (m_pRegistry != nullptr) {
        return *m_pRegistry;
    }
    if (m_pRTIDefault != nullptr) {
        CObject* pObj = m_pRTIDefault->CreateObject();
        if (pObj != nullptr && pObj->IsKindOf(RUNTIME_CLASS(CSettingsStore))) {
            m_pRegistry = static_cast<CSettingsStore*>(pObj);
            // CreateObject takes no arguments, so the flags the constructor would have received
            // are set here, before the caller sees the store.
            m_pRegistry->m_bAdmin = bAdmin;
            m_pRegistry->m_bReadOnly = bReadOnly;
            m_pRegistry->m_dwUserData = m_dwUserData;
            return *m_pRegistry;
        }
        delete pObj;
    }
    m_pRegistry = new CSettingsStore(bAdmin, bReadOnly);
    m_pRegistry->m_dwUserData = m_dwUserData;
    return *m_pRegistry;
}
