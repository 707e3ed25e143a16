// CSettingsStore: the framework's store of its own settings (docking state,
// toolbars, window placement), one object per read or write session, over
// the stand-in registry. A session opens or creates one key and reads or
// writes named values of it.
//
//   CSettingsStore store(FALSE, FALSE);  // current user, read and write
//   if (store.CreateKey(u"Software\\Karvex\\Pane")) store.Write(u"Width", DWORD{120});
//
// Keys lie under the current user's root, or the local machine's when bAdmin
// is set. A read-only store refuses CreateKey, every write and every delete.
// The overloads for rectangles, ints and objects are built on the binary and
// DWORD ones through virtual calls, so a subclass that overrides those serves
// all of them. Failures are FALSE results, never exceptions: a value that does
// not decode, or is of another kind, reads as absent.
#pragma once

#include <optional>
#include <string>

#include "../export.h"
#include "../wintypes.h"
#include "crect.h"
#include "cstring.h"
#include "object.h"

class LKP_API CSettingsStore : public CObject {
    DECLARE_DYNCREATE(CSettingsStore)

  public:
    CSettingsStore(BOOL bAdmin, BOOL bReadOnly);
    ~CSettingsStore() override;

    // Creates the key with its missing parents and makes it the open key.
    virtual BOOL CreateKey(LPCWSTR pszPath);
    // Makes an existing key the open key; an absent one leaves the open key.
    virtual BOOL Open(LPCWSTR pszPath);
    virtual void Close();
    // Removes a value of the open key.
    virtual BOOL DeleteValue(LPCWSTR pszValue);
    // Removes a key and its whole subtree under the root bAdmin selects, and
    // closes the open key.
    virtual BOOL DeleteKey(LPCWSTR pszPath, BOOL bAdmin = FALSE);

    // Writers and readers of values of the open key. A null name is the
    // key's default value. Readers leave their output unchanged on FALSE.
    virtual BOOL Write(LPCWSTR pszKey, CObject* pObj);
    virtual BOOL Write(LPCWSTR pszKey, CObject& obj);
    virtual BOOL Write(LPCWSTR pszKey, LPBYTE pData, UINT nBytes);
    virtual BOOL Write(LPCWSTR pszKey, const CRect& rect);
    virtual BOOL Write(LPCWSTR pszKey, LPCWSTR lpszVal);
    virtual BOOL Write(LPCWSTR pszKey, DWORD dwVal);
    virtual BOOL Write(LPCWSTR pszKey, int iVal);

    // Makes the stored object's class by name; the caller owns the object.
    virtual BOOL Read(LPCWSTR pszKey, CObject*& pObj);
    virtual BOOL Read(LPCWSTR pszKey, CObject& obj);
    // On TRUE *ppData is a new[] buffer of *pBytes bytes that the caller
    // frees with delete[]; on FALSE *ppData is null.
    virtual BOOL Read(LPCWSTR pszKey, BYTE** ppData, UINT* pBytes);
    virtual BOOL Read(LPCWSTR pszKey, CRect& rect);
    virtual BOOL Read(LPCWSTR pszKey, CString& sVal);
    virtual BOOL Read(LPCWSTR pszKey, DWORD& dwVal);
    virtual BOOL Read(LPCWSTR pszKey, int& iVal);

  protected:
    // For dynamic creation: current user, read and write; CSettingsStoreSP
    // sets the flags after creating the object.
    CSettingsStore();

    BOOL m_bReadOnly;
    BOOL m_bAdmin;
    DWORD m_dwUserData;

  private:
    friend class CSettingsStoreSP;

    // The open key's path relative to the root; none before an Open or
    // CreateKey succeeds and after Close.
    std::optional<std::u16string> m_strOpenKey;
};
