// CSettingsStoreSP: how the framework gets a settings store. The application
// selects the store class once (SetRuntimeClass); every framework operation
// that reads or writes settings then makes a CSettingsStoreSP on its stack,
// asks it for a store, and the store is destroyed with it.
//
//   CSettingsStoreSP regSP;
//   CSettingsStore& reg = regSP.Create(FALSE, TRUE);   // read-only, current user
//
// No lock is taken: the selected class is a process-wide setting made before
// the framework starts to use stores.
#pragma once

#include "../export.h"
#include "../wintypes.h"
#include "csettings_store.h"

class LKP_API CSettingsStoreSP {
  public:
    // Selects the class of the stores Create makes from now on; null selects
    // CSettingsStore itself. A class not derived from CSettingsStore is
    // refused with FALSE and the selection stays.
    static BOOL SetRuntimeClass(CRuntimeClass* pRTI);

    explicit CSettingsStoreSP(DWORD dwUserData = 0);
    ~CSettingsStoreSP();

    CSettingsStoreSP(const CSettingsStoreSP&) = delete;
    CSettingsStoreSP& operator=(const CSettingsStoreSP&) = delete;

    // The store of this object, made on the first call by the selected
    // class's CreateObject (a plain CSettingsStore when none is selected or
    // the class cannot be created) and owned by this object; later calls
    // return the same store unchanged.
    CSettingsStore& Create(BOOL bAdmin, BOOL bReadOnly);

  protected:
    CSettingsStore* m_pRegistry;
    DWORD m_dwUserData;

    static CRuntimeClass* m_pRTIDefault;
};
