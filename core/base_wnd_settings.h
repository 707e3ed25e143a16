// KCLkpBaseWndSettings: the object by which an application asks the library to
// remember one window. It binds an MFC window and a window id, registers itself
// with a handler, is told when the window is created and destroyed, and holds
// its own copy of the window's saved record (placement and table layouts).
//
//   KCLkpWndSettings wnd;                         // a concrete derived class
//   wnd.CreateWndSetting(&frame, lId, false, false, false);  // before frame is created
//
// Ownership: the object owns its held record; it never owns the CWnd or the
// handler. A null handler means the process-wide manager. Not copyable; used
// from the thread that creates and destroys the window.
//
// Bodies: base_wnd_settings.cpp; the table-layout members in table_layout.cpp.
#pragma once

#include <string>

#include "../model/saved_settings.h"
#include "../model/table_info.h"
#include "../platform/export.h"
#include "../platform/mfc/cwnd.h"
#include "../platform/win32/winuser.h"
#include "../platform/wintypes.h"

class KCLkpLayoutkeepHandler;

class LKP_API KCLkpBaseWndSettings {
  public:
    // No window id, no default id.
    static const LONG ms_clInvalidID = -1;

    explicit KCLkpBaseWndSettings(KCLkpLayoutkeepHandler* pHandler = nullptr);
    // Deletes the held record. Derived destructors call Destroy() first, which
    // saves the window while the derived part still exists; entries that are
    // still in the handler's list after that (an object registered twice, or a
    // derived class that never called Destroy) are dropped here unsaved, so the
    // handler is never left with a dangling pointer.
    virtual ~KCLkpBaseWndSettings();

    KCLkpBaseWndSettings(const KCLkpBaseWndSettings&) = delete;
    KCLkpBaseWndSettings& operator=(const KCLkpBaseWndSettings&) = delete;

    // The window of this object is being created (called by the handler from
    // the creation notification, before the window exists on screen).
    virtual void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) = 0;
    // Stores the window's current state in the handler's map.
    virtual void SaveWindowPosition() = 0;

    // Binds the object to pWnd and lId, takes a clone of the map's record for
    // lId when it has the held record's type, and registers the object. pWnd
    // need not have a window yet; it is read only when a notification comes.
    void CreateWndSetting(CWnd* pWnd, LONG lId, bool bSavePositionOnly, bool bFlag1, bool bFlag2);
    // Saves, updates the default and unregisters the object if it is
    // registered; otherwise nothing. Does nothing once the process-wide manager
    // has been destroyed (an object that outlives it at exit).
    void Destroy();

    LONG GetId() const { return m_lId; }
    // The CWnd given to CreateWndSetting; null before.
    CWnd* GetWnd() const { return m_pWnd; }
    // The handle the CWnd carries now; null without a CWnd.
    HWND GetHandle() const { return m_pWnd != nullptr ? m_pWnd->m_hWnd : nullptr; }

    // Never null once a concrete derived class is constructed.
    const KCLkpBaseSavedSettings* GetSavedWndSetting() const { return m_pSavedSetting; }
    // Takes over a clone of pSettings when it has the held record's type;
    // otherwise (also for null) nothing changes. The caller keeps pSettings.
    void SetSavedWndSetting(const KCLkpBaseSavedSettings* pSettings);

    LONG GetDefaultId() const { return m_lDefaultId; }
    void SetDefaultId(LONG lId) { m_lDefaultId = lId; }
    // Default id (ulGroup + 660) * 100 + ulIndex in wrapping unsigned 32-bit
    // arithmetic: group 0 starts at 66000; consecutive indexes give
    // consecutive ids, which the cascade of a window family relies on.
    void SetDefault(ULONG ulGroup, ULONG ulIndex, bool bUpdate);
    bool IsDefaultUpdate() const { return m_bDefaultUpdate; }
    bool SavePositonOnly() const { return m_bSavePositionOnly; }

    // Window ids from names: a 64-bit hash-combine over the UTF-16 code units
    // (no case folding; a character outside the BMP counts as two units), cut
    // to 32 bits. Stored settings files are keyed by these values, so the
    // arithmetic must never change.
    static ULONG HashID(const std::u16string& str);
    static ULONG HashID(const std::u16string& str, const ULONG& n);

    // Table layouts in the held record. They act only while the object is
    // registered: before and after, the getters return false and leave info
    // untouched, and the savers do nothing. An unsaved column or row gives the
    // layout of an unsaved entry (Lkp::ColumnInfo::Unsaved, Lkp::RowInfo::Unsaved) and false.
    bool GetColumnInfo(ULONG ulColumn, Lkp::ColumnInfo& info, std::u16string strTableId);
    void SaveColumnInfo(ULONG ulColumn, const Lkp::ColumnInfo& info, std::u16string strTableId);
    bool GetRowInfo(ULONG ulRow, Lkp::RowInfo& info, std::u16string strTableId);
    void SaveRowInfo(ULONG ulRow, const Lkp::RowInfo& info, std::u16string strTableId);

  protected:
    // The handler given to the constructor, else the process-wide manager.
    // Null once the manager has been destroyed at exit.
    KCLkpLayoutkeepHandler* GetPersHandler();

    LONG m_lId = ms_clInvalidID;
    CWnd* m_pWnd = nullptr;
    bool m_bSavePositionOnly = false;
    // Stored for derived classes; the library never reads them.
    bool m_bExtraFlag1 = false;
    bool m_bExtraFlag2 = false;
    // Set when SetSavedWndSetting took over a record, cleared by
    // CreateWndSetting: only then is the held rectangle a real placement.
    bool m_bSavedSettingSet = false;
    // Owned. Replaced clone-first, so it is never null or dangling.
    KCLkpBaseSavedSettings* m_pSavedSetting = nullptr;
    KCLkpLayoutkeepHandler* m_pPersHandler = nullptr;
    LONG m_lDefaultId = ms_clInvalidID;
    bool m_bDefaultUpdate = false;

  private:
    // The handler's index files objects under their CWnd.
    friend class RegisteredWindows;

    // The handler to use for a call that must not create the manager: the
    // given handler, or the manager only while it exists.
    KCLkpLayoutkeepHandler* ExistingHandler() const;
    // Replaces the held record by a clone of settings, clone first.
    void ReplaceHeld(const KCLkpBaseSavedSettings& settings);
    // Registered with an existing handler and holding a record: the
    // table-layout operations act only then.
    bool IsRegisteredNow() const;
};
