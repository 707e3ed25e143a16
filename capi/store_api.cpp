// The C interface's store file (capi/layoutkeep.h): the redirected settings
// store of the library, reached by value paths instead of through MFC.
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capi/call_guard.h"
#include "capi/file_outcome.h"
#include "capi/handle_table.h"
#include "capi/layoutkeep.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"
#include "store/settings_store.h"
#include "store/store_codec.h"
#include "store/store_file.h"

using namespace Lkp::capi;

namespace {

// What a store needs beyond the framework's calls.
class StoreAccess : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::IsRegKeyRedirected;
    using KCLkpSettingsStore::WriteToFileResult;
};

// An open store file. The store's map and file are process-wide statics, so
// one is open at a time; every call holds StoreMutex().
class Store : public Object {
  public:
    // Building a Store loads the file, since m_store is default-constructed here and takes its
    // file from the process-wide statics. SetSettingsFile must therefore have run first; the file
    // argument is merely remembered for reports and does not choose what is loaded.
    explicit Store(std::filesystem::path file) : m_file(std::move(file)) {}

    StoreAccess& Access() { return m_store; }
    const std::filesystem::path& File() const { return m_file; }

    // The entries' keys as lkp_store_key_count last listed them.
    const std::vector<std::u16string>& Keys(bool bRefresh) {
        // The list is kept between calls so that indexes stay matched to the count the caller was
        // given. Asking for a refresh, or a write or delete that called Changed(), makes it anew,
        // and references returned earlier then no longer hold.
        if (bRefresh || !m_bKeysListed) {
            m_vecKeys = KCLkpSettingsStore::GetStoreKeys();
            m_bKeysListed = true;
        }
        return m_vecKeys;
    }
    void Changed() { m_bKeysListed = false; }

  private:
    const std::filesystem::path m_file;
    StoreAccess m_store;  // loads the file the statics name
    std::vector<std::u16string> m_vecKeys;
    bool m_bKeysListed = false;
};

// The mutex is made on first use and never deleted, so a call arriving while the process runs its
// static destructors can still lock it. It is not recursive: code already holding it must not call
// another function that takes it.
std::mutex& StoreMutex() {
    static std::mutex* const pMutex = new std::mutex;
    return *pMutex;
}
// The handle token of the open store, or 0 when there is none. Open sets it and lkp_store_close
// puts it back to 0.
std::uintptr_t g_openStore = 0;  // guarded by StoreMutex()

// Paths of the store's virtual root are always store paths, so that a
// program without the product's registry paths can use the store too.
const char16_t kVirtualRoot[] = u"HKEY_KARVEX_VIRTUAL_STORE";

// Call this with StoreMutex() held and keep holding it while the reference is in use, because
// lkp_store_close deletes the object under the same lock. The dereference at the end relies on
// Fail not returning.
Store& NeedStore(lkp_store* pHandle) {
    Need(pHandle, "store");
    Store* pStore = Lookup<Store>(pHandle);
    if (pStore == nullptr) {
        Fail(LKP_ERR_HANDLE, "not an open store (closed already, or never opened)");
    }
    return *pStore;
}

// Runs body(store) through Call with StoreMutex() held and the handle checked.
template <class Body>
lkp_status WithStore(const char* pszFunction, lkp_store* store, Body&& body) {
    // The lock comes before the handle check: the other way round, another thread could close the
    // store between the check and the body. The body must not call back into an lkp_store
    // function, which would wait for the lock held here.
    return Call(pszFunction, [&] {
        std::lock_guard<std::mutex> lock(StoreMutex());
        return body(NeedStore(store));
    });
}

// A value path split at its last backslash; a key path ends in one.
struct StorePath {
    std::u16string key;   // without the trailing backslash
    std::u16string name;  // empty for a key path
};

// Splits a path and makes sure it belongs to the store. For example,
// HKEY_KARVEX_VIRTUAL_STORE\App\Width gives the key HKEY_KARVEX_VIRTUAL_STORE\App and the name
// Width; with a backslash at the end instead of \Width the name is empty, which is accepted only
// when bKeyAllowed is set.
StorePath NeedStorePath(Store& store, std::u16string path, bool bKeyAllowed) {
    const std::size_t slash = path.rfind(u'\\');
    // A backslash at position 0 is refused along with a missing one, since it would leave an empty
    // key.
    if (slash == std::u16string::npos || slash == 0) {
        Fail(LKP_ERR_RANGE, "path " + Quoted(path) + " names no key (key\\name)");
    }
    StorePath split{path.substr(0, slash), path.substr(slash + 1)};
    if (split.name.empty() && !bKeyAllowed) {
        Fail(LKP_ERR_RANGE, "path " + Quoted(path) + " names a key, not a value");
    }
    // The backslash cut off by the split is put back for this test, so that a fragment which
    // itself ends in a backslash can still match the last part of the key.
    if (!store.Access().IsRegKeyRedirected(split.key + u"\\")) {
        Fail(LKP_ERR_RANGE, "path " + Quoted(path) +
                                " is not a store path (it contains neither "
                                "HKEY_KARVEX_VIRTUAL_STORE nor a fragment given to "
                                "lkp_store_redirect)");
    }
    return split;
}

// The bytes of a value; nullopt when the key or the value is not there.
std::optional<std::string> RawValue(StoreAccess& store, const StorePath& path) {
    // The key is opened for this one read and closed again below, so no current key is left over
    // from one call to the next.
    if (store.Open(LkpAsWide(path.key.c_str())) == FALSE) {
        return std::nullopt;
    }
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    const BOOL bRead = store.Read(LkpAsWide(path.name.c_str()), &pData, &nBytes);
    // Read hands over an array that the caller must free. It is owned from here on, before the
    // result is looked at, so that each way out releases it; a null pointer does no harm.
    const std::unique_ptr<BYTE[]> pOwned(pData);
    store.Close();
    if (bRead == FALSE) {
        return std::nullopt;
    }
    // The length is passed explicitly, so zero bytes inside the value are kept. What the bytes
    // mean, number, text or plain binary, is left to the caller.
    return std::string(reinterpret_cast<const char*>(pData), nBytes);
}

// A missing key and a missing value end in the same LKP_ERR_NOT_FOUND, as RawValue does not tell
// them apart.
std::string NeedRaw(StoreAccess& store, const StorePath& path) {
    std::optional<std::string> bytes = RawValue(store, path);
    if (!bytes) {
        Fail(LKP_ERR_NOT_FOUND, "no value " + Quoted(path.name) + " under key " + Quoted(path.key));
    }
    return *bytes;
}

// Opens (creating) the key, runs write, closes; a refused write is a name
// or a value out of bounds.
template <class Write>
void WriteValue(Store& store, const StorePath& path, Write&& write) {
    StoreAccess& access = store.Access();
    // The key is made before the value is tried, so a write that is then refused can leave a new
    // key behind.
    if (access.CreateKey(LkpAsWide(path.key.c_str())) == FALSE) {
        Fail(LKP_ERR_RANGE, "key " + Quoted(path.key) + " cannot be made");
    }
    const BOOL bWritten = write(access, LkpAsWide(path.name.c_str()));
    access.Close();
    // The listing is dropped before the result is checked, because CreateKey may have changed the
    // store even when the write failed.
    store.Changed();
    if (bWritten == FALSE) {
        Fail(LKP_ERR_RANGE, "value " + Quoted(path.name) +
                                " is refused: a name of 1 to 1024 units not ending in a "
                                "backslash, and a value of at most 0x20000 bytes");
    }
}

// Copies units out as the header says: a null buffer with no capacity only
// asks for the length.
template <class Unit>
lkp_status CopyOut(std::basic_string_view<Unit> units, Unit* buffer, std::size_t capacity,
                   std::size_t* length, bool bTerminate) {
    // The length is required even when a buffer is given, and it is set before the capacity is
    // checked, so a caller whose buffer is too small learns the size. It does not count the
    // terminator: the text abc reports 3 but needs a capacity of 4, while 3 binary bytes fit in 3.
    std::size_t& n = Need(length, "length");
    n = units.size();
    if (buffer == nullptr) {
        if (capacity != 0) Fail(LKP_ERR_NULL, "buffer is null");
        return LKP_OK;
    }
    const std::size_t needed = units.size() + (bTerminate ? 1 : 0);
    // A buffer that is too small is left untouched; nothing is cut short to fit.
    if (capacity < needed) {
        return Report(LKP_ERR_SPACE, "the buffer holds " + std::to_string(capacity) + ", " +
                                         std::to_string(needed) + " are needed");
    }
    if (!units.empty()) std::memcpy(buffer, units.data(), units.size() * sizeof(Unit));
    // An empty text still gets its terminator, so it needs a capacity of 1, whereas empty binary
    // data fits a capacity of 0.
    if (bTerminate) buffer[units.size()] = Unit{};
    return LKP_OK;
}

// A text copied out in the caller's units: UTF-16 as kept, or UTF-8.
lkp_status CopyText(const std::u16string& text, lkp_char16* buffer, std::size_t capacity,
                    std::size_t* length) {
    return CopyOut(std::basic_string_view<lkp_char16>(LkpAsWide(text.c_str()), text.size()), buffer,
                   capacity, length, true);
}

lkp_status CopyText(const std::u16string& text, char* buffer, std::size_t capacity,
                    std::size_t* length) {
    // Capacity and length count UTF-8 bytes here, not UTF-16 units. A text of the single letter é
    // is one unit but two bytes, so it reports 2 and needs 3 with the terminator.
    const std::string utf8 = Gen::Utf16ToUtf8(text);
    return CopyOut(std::string_view(utf8), buffer, capacity, length, true);
}

// Reads the file once to be able to report on it, then points the statics at it and builds the
// Store, which does its own loading. What the first read finds does not stop the opening: it
// becomes the returned status.
template <class Char>
lkp_status Open(const char* pszFunction, const Char* path, lkp_file_result* result,
                lkp_store** store) {
    return Call(pszFunction, [&] {
        std::lock_guard<std::mutex> lock(StoreMutex());
        Need(store, "store");
        *store = nullptr;
        CheckResult(result);
        const std::filesystem::path file = NeedPath(path);
        // The token is also looked up in the handle table, so that one left behind by a store that
        // no longer exists does not block a new opening.
        if (g_openStore != 0 && HandleTable::Instance().Find(g_openStore) != nullptr) {
            Fail(LKP_ERR_BUSY, "a store file is open already in this process");
        }
        // What the store's own load will find, said as the library's result.
        std::string bytes;
        unsigned mode = 0;
        Gen::FileResult read = Gen::ReadRegularFileResult(file, &bytes, &mode);
        // The mask 0222 covers the write bits of owner, group and others. Mode 0444 gives 0 and
        // counts as read-only; mode 0644 gives 0200 and passes.
        if (read.ok() && (mode & 0222u) == 0) {
            read.Add(Gen::FileProblem::eReadOnly,
                     "the store file is read-only: it is neither loaded nor replaced");
        } else if (read.ok()) {
            // The parsed content is used for the report alone; neither it nor the bytes are handed
            // to the Store.
            read = Lkp::StoreFileResult(Lkp::ParseStoreFile(bytes), bytes.size());
        }
        // The redirection and the file name must be set before the Store is built, as its
        // constructor loads from them.
        KCLkpSettingsStore::AddRedirectedRegPath(kVirtualRoot);
        KCLkpSettingsStore::SetSettingsFile(file);
        auto pStore = std::make_unique<Store>(file);
        // The unique_ptr keeps ownership until release() below, so an exception in between
        // destroys the store instead of leaking it. The token is read after the object has been
        // added to the table.
        HandleTable::Instance().Add(pStore.get());
        g_openStore = pStore->Token();
        const lkp_status status = ReportRead(read, file, result);
        *store = AsHandle<lkp_store>(*pStore.release());
        // The handle has been given out whatever this status is, so a caller that gets something
        // other than LKP_OK must still look at *store and close it.
        return status;
    });
}

template <class Char>
lkp_status Redirect(const char* pszFunction, lkp_store* store, const Char* fragment) {
    // The handle is needed just to show that a store is open: the fragment goes into a
    // process-wide list, and closing the store does not take it out here.
    return WithStore(pszFunction, store, [&](Store&) {
        const std::u16string text = NeedText(fragment, "fragment");
        // An empty fragment would be contained in every path, which would make the check in
        // NeedStorePath meaningless.
        if (text.empty()) Fail(LKP_ERR_RANGE, "the fragment is empty");
        KCLkpSettingsStore::AddRedirectedRegPath(text);
        return LKP_OK;
    });
}

template <class Char>
lkp_status GetNumber(const char* pszFunction, lkp_store* store, const Char* path, uint32_t* value) {
    return WithStore(pszFunction, store, [&](Store& s) {
        // The output pointer is checked before the store is read, and the number is assigned last,
        // so a failed call leaves the caller's variable as it was.
        uint32_t& out = Need(value, "value");
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        const std::optional<DWORD> n = Lkp::detail::ReadNumberValue(NeedRaw(s.Access(), split));
        if (!n) Fail(LKP_ERR_WRONG_KIND, "value " + Quoted(split.name) + " is not a number");
        out = *n;
        return LKP_OK;
    });
}

template <class Char>
lkp_status SetNumber(const char* pszFunction, lkp_store* store, const Char* path, uint32_t value) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        // The cast to DWORD picks the overload of Write that stores a number.
        WriteValue(s, split, [value](StoreAccess& a, LPCWSTR pszName) {
            return a.Write(pszName, static_cast<DWORD>(value));
        });
        return LKP_OK;
    });
}

// Tells two failures apart: LKP_ERR_NOT_FOUND when nothing is stored there, LKP_ERR_WRONG_KIND
// when the bytes do not read as a text.
std::u16string NeedTextValue(Store& s, const StorePath& split) {
    std::optional<std::u16string> text = Lkp::detail::ReadTextValue(NeedRaw(s.Access(), split));
    if (!text) Fail(LKP_ERR_WRONG_KIND, "value " + Quoted(split.name) + " is not a text");
    return *text;
}

template <class Char>
lkp_status SetText(const char* pszFunction, lkp_store* store, const Char* path, const Char* text) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        // The text is converted before WriteValue runs, so that a refused text does not leave a
        // newly made key behind.
        const std::u16string value = NeedText(text, "text");
        WriteValue(s, split, [&value](StoreAccess& a, LPCWSTR pszName) {
            return a.Write(pszName, LkpAsWide(value.c_str()));
        });
        return LKP_OK;
    });
}

template <class Char>
lkp_status GetBinary(const char* pszFunction, lkp_store* store, const Char* path, void* buffer,
                     size_t capacity, size_t* length) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        const std::string bytes = NeedRaw(s.Access(), split);
        // Viewed as char, the buffer's capacity and length are plain byte counts, and no
        // terminator is added.
        return CopyOut(std::string_view(bytes), static_cast<char*>(buffer), capacity, length,
                       false);
    });
}

template <class Char>
lkp_status SetBinary(const char* pszFunction, lkp_store* store, const Char* path, const void* data,
                     size_t length) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        if (data == nullptr && length != 0) Fail(LKP_ERR_NULL, "data is null");
        // This must come before the cast to UINT below, which would cut a larger 64-bit length:
        // 0x100000001 would turn into 1 and be stored as a single byte.
        if (length > Lkp::kStoreFileMaxValueBytes) {
            Fail(LKP_ERR_RANGE, std::to_string(length) + " bytes is more than a value holds (" +
                                    std::to_string(Lkp::kStoreFileMaxValueBytes) + ")");
        }
        // Null data with length 0 is allowed and gives an empty vector, so an empty value is
        // written.
        std::vector<BYTE> bytes(static_cast<const BYTE*>(data),
                                static_cast<const BYTE*>(data) + (data ? length : 0));
        WriteValue(s, split, [&bytes](StoreAccess& a, LPCWSTR pszName) {
            return a.Write(pszName, bytes.data(), static_cast<UINT>(bytes.size()));
        });
        return LKP_OK;
    });
}

template <class Char>
lkp_status Delete(const char* pszFunction, lkp_store* store, const Char* path) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), true);
        StoreAccess& access = s.Access();
        access.Close();  // the current key cannot be deleted
        BOOL bDeleted = FALSE;
        if (split.name.empty()) {
            bDeleted = access.DeleteKey(LkpAsWide(split.key.c_str()));
        } else if (access.Open(LkpAsWide(split.key.c_str())) != FALSE) {
            bDeleted = access.DeleteValue(LkpAsWide(split.name.c_str()));
            access.Close();
        }
        s.Changed();
        if (bDeleted == FALSE) {
            Fail(LKP_ERR_NOT_FOUND, "nothing at " + Quoted(split.key + u"\\" + split.name));
        }
        return LKP_OK;
    });
}

// Valid indexes run from 0 to size - 1, so an empty store refuses index 0 too. The reference
// points into the store's own list and must be used before the lock is released.
const std::u16string& NeedKey(Store& s, std::size_t index) {
    const std::vector<std::u16string>& keys = s.Keys(false);
    if (index >= keys.size()) {
        Fail(LKP_ERR_RANGE,
             "entry " + std::to_string(index) + " of " + std::to_string(keys.size()));
    }
    return keys[index];
}

template <class Char>
lkp_status GetText(const char* pszFunction, lkp_store* store, const Char* path, Char* buffer,
                   size_t capacity, size_t* length) {
    return WithStore(pszFunction, store, [&](Store& s) {
        const StorePath split = NeedStorePath(s, NeedText(path, "path"), false);
        // The value is read afresh on each call, so if it was changed after the caller asked for
        // its length, the capacity is checked against the new text.
        return CopyText(NeedTextValue(s, split), buffer, capacity, length);
    });
}

template <class Char>
lkp_status KeyAt(const char* pszFunction, lkp_store* store, size_t index, Char* buffer,
                 size_t capacity, size_t* length) {
    return WithStore(pszFunction, store, [&](Store& s) {
        return CopyText(NeedKey(s, index), buffer, capacity, length);
    });
}

}  // namespace

extern "C" {

// The handle remembers no text form, so a store opened here also works with the _utf8 functions,
// and the other way round.
lkp_status lkp_store_open(const lkp_char16* path, lkp_file_result* result, lkp_store** store) {
    return Open("lkp_store_open", path, result, store);
}

lkp_status lkp_store_open_utf8(const char* path, lkp_file_result* result, lkp_store** store) {
    return Open("lkp_store_open_utf8", path, result, store);
}

lkp_status lkp_store_close(lkp_store* store) {
    return WithStore("lkp_store_close", store, [&](Store& s) {
        // The map and the file name go first, so that the store object's
        // destruction has nothing to write.
        KCLkpSettingsStore::SetSettingsFile({});
        // The lock outlives the object because the mutex is not part of the Store. Neither s nor
        // the caller's handle may be used after this.
        delete &s;
        g_openStore = 0;
        return LKP_OK;
    });
}

lkp_status lkp_store_save(lkp_store* store, lkp_file_result* result) {
    return WithStore("lkp_store_save", store, [&](Store& s) {
        // The result structure is checked first, so that a bad one is refused before anything is
        // written.
        CheckResult(result);
        return ReportWrite(s.Access().WriteToFileResult(), s.File(), result);
    });
}

lkp_status lkp_store_redirect(lkp_store* store, const lkp_char16* fragment) {
    return Redirect("lkp_store_redirect", store, fragment);
}

lkp_status lkp_store_redirect_utf8(lkp_store* store, const char* fragment) {
    return Redirect("lkp_store_redirect_utf8", store, fragment);
}

lkp_status lkp_store_get_number(lkp_store* store, const lkp_char16* path, uint32_t* value) {
    return GetNumber("lkp_store_get_number", store, path, value);
}

lkp_status lkp_store_get_number_utf8(lkp_store* store, const char* path, uint32_t* value) {
    return GetNumber("lkp_store_get_number_utf8", store, path, value);
}

lkp_status lkp_store_set_number(lkp_store* store, const lkp_char16* path, uint32_t value) {
    return SetNumber("lkp_store_set_number", store, path, value);
}

lkp_status lkp_store_set_number_utf8(lkp_store* store, const char* path, uint32_t value) {
    return SetNumber("lkp_store_set_number_utf8", store, path, value);
}

lkp_status lkp_store_get_text(lkp_store* store, const lkp_char16* path, lkp_char16* buffer,
                              size_t capacity, size_t* length) {
    return GetText("lkp_store_get_text", store, path, buffer, capacity, length);
}

lkp_status lkp_store_get_text_utf8(lkp_store* store, const char* path, char* buffer,
                                   size_t capacity, size_t* length) {
    return GetText("lkp_store_get_text_utf8", store, path, buffer, capacity, length);
}

lkp_status lkp_store_set_text(lkp_store* store, const lkp_char16* path, const lkp_char16* text) {
    return SetText("lkp_store_set_text", store, path, text);
}

lkp_status lkp_store_set_text_utf8(lkp_store* store, const char* path, const char* text) {
    return SetText("lkp_store_set_text_utf8", store, path, text);
}

lkp_status lkp_store_get_binary(lkp_store* store, const lkp_char16* path, void* buffer,
                                size_t capacity, size_t* length) {
    return GetBinary("lkp_store_get_binary", store, path, buffer, capacity, length);
}

lkp_status lkp_store_get_binary_utf8(lkp_store* store, const char* path, void* buffer,
                                     size_t capacity, size_t* length) {
    return GetBinary("lkp_store_get_binary_utf8", store, path, buffer, capacity, length);
}

lkp_status lkp_store_set_binary(lkp_store* store, const lkp_char16* path, const void* data,
                                size_t length) {
    return SetBinary("lkp_store_set_binary", store, path, data, length);
}

lkp_status lkp_store_set_binary_utf8(lkp_store* store, const char* path, const void* data,
                                     size_t length) {
    return SetBinary("lkp_store_set_binary_utf8", store, path, data, length);
}

lkp_status lkp_store_delete(lkp_store* store, const lkp_char16* path) {
    return Delete("lkp_store_delete", store, path);
}

lkp_status lkp_store_delete_utf8(lkp_store* store, const char* path) {
    return Delete("lkp_store_delete_utf8", store, path);
}

lkp_status lkp_store_key_count(lkp_store* store, size_t* count) {
    return WithStore("lkp_store_key_count", store, [&](Store& s) {
        // Counting forces a new listing, which gives a walk with lkp_store_key_at a fresh start.
        // Deleting entries during the walk makes the next lkp_store_key_at list again, so the
        // indexes may shift.
        Need(count, "count") = s.Keys(true).size();
        return LKP_OK;
    });
}

lkp_status lkp_store_key_at(lkp_store* store, size_t index, lkp_char16* buffer, size_t capacity,
                            size_t* length) {
    return KeyAt("lkp_store_key_at", store, index, buffer, capacity, length);
}

lkp_status lkp_store_key_at_utf8(lkp_store* store, size_t index, char* buffer, size_t capacity,
                                 size_t* length) {
    return KeyAt("lkp_store_key_at_utf8", store, index, buffer, capacity, length);
}

}  // extern "C"
