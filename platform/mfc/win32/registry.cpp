// Windows: the registry functions on the real registry (HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE), so CSettingsStore keeps every path that is not
// redirected where the framework keeps it. Paths go to the registry as they
// are, and it answers as Windows does: names compare ignoring case (non-ASCII
// letters too), a path with a leading backslash is refused. Reset leaves the
// real registry alone; a test removes the keys it made with DeleteKey.
#include <cstring>

#include "platform/mfc/registry.h"

namespace Registry {
namespace {

HKEY RootKey(Root root) {
    return root == Root::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::wstring Wide(std::u16string_view text) {
    return std::wstring(LkpAsWide(text.data()), text.size());
}

// An open key, closed with the object.
class Key {
  public:
    Key(Root root, std::u16string_view path, REGSAM access) {
        if (RegOpenKeyExW(RootKey(root), Wide(path).c_str(), 0, access, &m_hKey) != ERROR_SUCCESS) {
            m_hKey = nullptr;
        }
    }
    ~Key() {
        if (m_hKey != nullptr) RegCloseKey(m_hKey);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    explicit operator bool() const { return m_hKey != nullptr; }
    HKEY get() const { return m_hKey; }

  private:
    HKEY m_hKey = nullptr;
};

}  // namespace

bool CreateKey(Root root, std::u16string_view path) {
    HKEY hKey = nullptr;
    const LONG r = RegCreateKeyExW(RootKey(root), Wide(path).c_str(), 0, nullptr, 0,
                                   KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr);
    if (r != ERROR_SUCCESS) return false;
    RegCloseKey(hKey);
    return true;
}

bool KeyExists(Root root, std::u16string_view path) {
    return static_cast<bool>(Key(root, path, KEY_READ));
}

bool DeleteKey(Root root, std::u16string_view path) {
    // The root itself is never removed.
    if (path.find_first_not_of(u'\\') == std::u16string_view::npos) return false;
    if (!KeyExists(root, path)) return false;
    // Given a sub-key, RegDeleteTreeW removes the key itself with its subtree.
    return RegDeleteTreeW(RootKey(root), Wide(path).c_str()) == ERROR_SUCCESS;
}

bool SetValue(Root root, std::u16string_view path, std::u16string_view name, Value value) {
    Key key(root, path, KEY_SET_VALUE);
    if (!key) return false;
    const std::wstring wname = Wide(name);
    LONG r = ERROR_INVALID_PARAMETER;
    if (const DWORD* number = std::get_if<DWORD>(&value)) {
        r = RegSetValueExW(key.get(), wname.c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(number), sizeof(DWORD));
    } else if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
        // With its terminating NUL, as the registry keeps REG_SZ.
        r = RegSetValueExW(key.get(), wname.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text->c_str()),
                           static_cast<DWORD>((text->size() + 1) * sizeof(char16_t)));
    } else if (const Binary* bytes = std::get_if<Binary>(&value)) {
        r = RegSetValueExW(key.get(), wname.c_str(), 0, REG_BINARY,
                           bytes->empty() ? nullptr : bytes->data(),
                           static_cast<DWORD>(bytes->size()));
    }
    return r == ERROR_SUCCESS;
}

std::optional<Value> GetValue(Root root, std::u16string_view path, std::u16string_view name) {
    Key key(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    const std::wstring wname = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    Binary bytes(size);
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type,
                         bytes.empty() ? nullptr : bytes.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    bytes.resize(size);
    switch (type) {
        case REG_DWORD: {
            // A DWORD value of another size does not decode.
            if (bytes.size() != sizeof(DWORD)) return std::nullopt;
            DWORD number = 0;
            std::memcpy(&number, bytes.data(), sizeof number);
            return Value{number};
        }
        case REG_SZ:
        case REG_EXPAND_SZ: {
            std::u16string text(bytes.size() / 2, u'\0');
            if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
            // The text ends at its first NUL, stored or not.
            const std::size_t nul = text.find(u'\0');
            if (nul != std::u16string::npos) text.resize(nul);
            return Value{std::move(text)};
        }
        case REG_BINARY:
            return Value{std::move(bytes)};
        default:
            return std::nullopt;
    }
}

bool DeleteValue(Root root, std::u16string_view path, std::u16string_view name) {
    Key key(root, path, KEY_SET_VALUE);
    return key && RegDeleteValueW(key.get(), Wide(name).c_str()) == ERROR_SUCCESS;
}

namespace {

// Names of a key's sub-keys or values, as the registry enumerates them.
std::vector<std::u16string> Names(Root root, std::u16string_view path, bool bValues) {
    std::vector<std::u16string> names;
    Key key(root, path, KEY_READ);
    if (!key) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD length = sizeof name / sizeof name[0];
        const LONG r =
            bValues
                ? RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr)
                : RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(LkpAsUtf16(name), length);
    }
    return names;
}

}  // namespace

std::vector<std::u16string> SubKeyNames(Root root, std::u16string_view path) {
    return Names(root, path, false);
}

std::vector<std::u16string> ValueNames(Root root, std::u16string_view path) {
    return Names(root, path, true);
}

void Reset() {}

}  // namespace Registry
