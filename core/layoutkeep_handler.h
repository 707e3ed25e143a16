// KCLkpLayoutkeepHandler: the hub of window tracking. As a CBT hook client it is
// told of every window created or destroyed on the hooked threads; it keeps the
// window-settings objects the application registered and the map of saved
// settings by window id. A registered window is placed by its object when it is
// created and saved into the map when it is destroyed.
//
//   KCLkpLayoutkeepHandler* pHandler = KCLkpLayoutkeepManager::Instance();
//   pHandler->ReadSettingsFile(path);   // before the windows are created
//
// Ownership: the map owns its records; the registered objects belong to the
// application and are never deleted here. Not thread-safe: one handler is used
// from one thread at a time (in practice the UI thread that creates and
// destroys the registered windows).
//
// Bodies: layoutkeep_handler.cpp; KCLkpLayoutkeepManager's in
// layoutkeep_manager.cpp, WriteMerged's in settings_merge.cpp.
#pragma once

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "../model/saved_settings.h"
#include "../model/setting_map.h"
#include "../platform/export.h"
#include "../platform/gen/file_result.h"
#include "../platform/hook/hook_client.h"
#include "../platform/win32/winuser.h"
#include "../platform/wintypes.h"

class KCLkpBaseWndSettings;

class LKP_API KCLkpLayoutkeepHandler : public KCHookCbtClient {
  public:
    KCLkpLayoutkeepHandler();
    // bCurrentThreadOnly: hear only of the windows of the constructing thread
    // (the default hears every thread's), for a handler that belongs to one
    // thread and must not be reached from the others.
    explicit KCLkpLayoutkeepHandler(bool bCurrentThreadOnly);
    // Forgets the registered objects without saving them and deletes the
    // map's records; nothing is written.
    ~KCLkpLayoutkeepHandler() override;

    KCLkpLayoutkeepHandler(const KCLkpLayoutkeepHandler&) = delete;
    KCLkpLayoutkeepHandler& operator=(const KCLkpLayoutkeepHandler&) = delete;

    // Appends pSettings to the registered list; duplicates are kept, and every
    // lookup takes the first match from the front. Null is ignored.
    void RegisterWindow(KCLkpBaseWndSettings* pSettings);
    // Saves, updates the default and unregisters the first entry of pSettings;
    // nothing when it is not registered.
    void Remove(KCLkpBaseWndSettings* pSettings);
    bool IsRegisteredWindow(const KCLkpBaseWndSettings* pSettings) const;
    // For windows not made by CWnd::CreateEx (plain CreateWindowExW, another
    // toolkit): binds the CWnd of pSettings to the next window created on the
    // calling thread, in that window's creation notification and before it is
    // placed, so that it is placed and saved as a CreateEx window is. Windows
    // of the input method's class ("IME", which Windows adds beside a thread's
    // first top-level window) are passed over. pSettings is registered and
    // its CWnd has no window; false otherwise or when the thread has a request
    // pending. The request goes when the object is unregistered.
    bool TrackNextWindow(KCLkpBaseWndSettings* pSettings);

    // Replaces the map's content by the file's; registered objects keep the
    // records they hold.
    void ReadSettingsFile(const std::filesystem::path& path);
    // Saves every registered window (they stay registered), then writes every
    // entry of the map.
    void WriteSettingsFile(const std::filesystem::path& path);
    // As above, writing only the listed entries (an empty list: every entry).
    void WriteSettingsFile(const std::filesystem::path& path, const std::vector<LONG>& ids);

    // The same three, saying what became of the file, so that an application
    // can tell a fresh start from a damaged file and a saved file from a
    // failed save:
    //
    //   Gen::FileResult r = pHandler->ReadSettingsFileResult(path);
    //   if (r.IsDamaged()) log(r.Message(path));  // "line 7, column 3, record 2, ..."
    //
    // Reading: ok (read whole), IsMissing() (no file: a fresh start), or the
    // problems in file order; the map holds what could be read. A file that
    // is there but cannot be read ("in use by another program", "no
    // permission to read it": IsUnreadable(), not damage) leaves the map
    // empty, and the next write of every entry reads the file again and
    // merges into it, as a merging write does (it is refused, with the
    // reason, while the file still cannot be read; the map keeps its records
    // for the next try). Writing: ok when written; keptAs set when the file
    // this path read as damaged was kept beside it (`<name>.damaged`, never
    // replacing an earlier one, never a second copy); otherwise why it was
    // not written (the old file is then as it was).
    Gen::FileResult ReadSettingsFileResult(const std::filesystem::path& path);
    Gen::FileResult WriteSettingsFileResult(const std::filesystem::path& path);
    Gen::FileResult WriteSettingsFileResult(const std::filesystem::path& path,
                                            const std::vector<LONG>& ids);
    // Saves and unregisters every object whose held record is a docked pane;
    // no default update.
    void SaveDockedWndSettings();
    // Makes path the file of the redirected settings store.
    void SetDockSettingsFile(const std::filesystem::path& path);

    // For applications that run more than one instance at a time. With merging
    // on, WriteSettingsFile of every entry takes the file's advisory lock
    // (Gen::FileLock), reads the file again and writes it back with the
    // records this handler changed since it last read or wrote the file
    // replacing theirs (or removing them) and every other record kept; the
    // map then holds what was written. A file that cannot be read then is
    // not replaced (the write says why). Off (the default), the map is
    // written as it is. A write of listed entries never merges.
    void SetMergeOnWrite(bool bMerge) { m_bMergeOnWrite = bMerge; }
    bool IsMergeOnWrite() const { return m_bMergeOnWrite; }

    // Forwarders to the map, which stores clones.
    void AddWndSettings(LONG lId, const KCLkpBaseSavedSettings* pSettings);
    void CopyWndSettings(LONG lId, const KCLkpBaseSavedSettings* pSettings);
    void InsertNewWndSettings(LONG lId, const KCLkpBaseSavedSettings* pSettings);
    const KCLkpBaseSavedSettings* GetWndSettings(LONG lId) const;
    void RemoveWndSettings(LONG lId);

    // Hook notifications. The object is found through an index, in a time
    // that does not grow with the number registered; a window that no
    // registered object has allocates nothing. A destruction saves and
    // unregisters the window and every registered window below it (a walk
    // over its child windows and, for a top-level window, the top-level
    // windows it owns, in a time that grows with the windows, not with the
    // number registered; skipped, at the cost of one lookup, for a window
    // that no registered window was below when it was created).
    void OnCreateWindow(HWND hWnd, CBT_CREATEWNDW* pCreate) override;
    void OnDestroyWindow(HWND hWnd) override;

  private:
    using RegisteredList = std::list<KCLkpBaseWndSettings*>;

    // Erases one entry from the list and from the index.
    void EraseEntry(RegisteredList::iterator it);

    // Drops every entry of pSettings unsaved; for an object being destroyed.
    friend class KCLkpBaseWndSettings;
    void Forget(const KCLkpBaseWndSettings* pSettings);

    // First registered object whose window handle is hWnd, or end(). A null
    // handle is no window (the index never matches it): objects whose CWnd
    // has no window yet must not match it. Inline in layoutkeep_handler.cpp,
    // where all its calls are.
    RegisteredList::iterator FindWindowW(HWND hWnd);
    void SaveSettingsAndRemove(RegisteredList::iterator it);
    // The entry bound by the calling thread's TrackNextWindow request, or end().
    RegisteredList::iterator BindNextWindow(HWND hWnd, const CBT_CREATEWNDW* pCreate);
    // Saves and unregisters every registered window below hWnd: its child
    // windows at every depth and the windows it owns, with theirs. They are
    // destroyed with hWnd, and the platform need not tell of each (Wine tells
    // only of the window given to DestroyWindow and the windows it owns);
    // when it does, the notification finds them unregistered, so nothing is
    // saved twice. They are saved in registration order, not in the order the
    // platform keeps its windows in (Windows' documentation promises none; its
    // Z-order puts the newest first): of two windows below hWnd saved under
    // one id, the one registered later is saved last and wins, as in the save
    // pass of WriteSettingsFile.
    void SaveWindowsBelowAndRemove(HWND hWnd);
    void SaveAllWindowPositions();
    // Copies the record of the object's own id onto its default id's existing
    // record when asked to, then clears the default id. Null does nothing.
    void UpdateDefault(KCLkpBaseWndSettings* pSettings);

    // The ids this handler changed since it last read or merged the file:
    // true when the record was removed.
    void NoteChanged(LONG lId, bool bRemoved) { m_mapChanged[lId] = bRemoved; }
    Gen::FileResult WriteMerged(const std::filesystem::path& path);

    KCLkpSettingMap m_mapSavedSettings;
    RegisteredList m_lstRegistered;
    std::map<LONG, bool> m_mapChanged;
    bool m_bMergeOnWrite = false;
    // TrackNextWindow's requests: the thread and the object waiting there.
    std::vector<std::pair<DWORD, KCLkpBaseWndSettings*>> m_vecNextWindow;
    // The path of the last read when it found a file it could not read.
    std::filesystem::path m_pthUnread;
    // The two indexes, kept out of this header (their headers are the
    // library's own, not installed): `index`, m_lstRegistered's entries by
    // window (core/registered_windows.h), and `ancestry`, which windows have
    // registered windows below them (core/window_ancestry.h).
    struct Indexes;
    std::unique_ptr<Indexes> m_pIndexes;
};

// The process-wide handler, used by every window-settings object that was not
// given a handler of its own. Built on the first Instance() call (safe under
// concurrent first use) and destroyed at exit without saving anything.
class LKP_API KCLkpLayoutkeepManager : public KCLkpLayoutkeepHandler {
  public:
    // The one manager. Null once it has been destroyed at exit, so that late
    // callers cannot reach a destroyed object.
    static KCLkpLayoutkeepManager* Instance();

  private:
    KCLkpLayoutkeepManager();
    ~KCLkpLayoutkeepManager() override;
};
