// layoutkeep.hpp: the C interface (layoutkeep.h) for C++17 programs of any
// compiler: handles that close themselves, failures as exceptions, texts as
// standard strings. Header only; needs nothing but the C interface and the
// standard library. Installed as <layoutkeep/layoutkeep.hpp>.
//
//   layoutkeep::Layout layout;
//   layoutkeep::FileResult read = layout.Read("settings.xml");  // damage is reported, not thrown
//   layoutkeep::Window frame = layout.TrackNext(layoutkeep::HashId("MainFrame"));
//   HWND hWnd = CreateWindowExW(...);      // opens where it was left
//   ...
//   layout.Save("settings.xml");
//
// Every call throws layoutkeep::Error (its status and the library's text)
// when the C call fails, except the file operations, which return what
// became of the file in a FileResult and throw only for a bad argument,
// handle or thread. The threading rules are the C interface's: a Layout and
// its Windows belong to the thread that made the Layout.
#ifndef LKP_LAYOUTKEEP_HPP
#define LKP_LAYOUTKEEP_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "layoutkeep.h"

namespace layoutkeep {

// UTF-16 text in the platform's unit (std::wstring on Windows).
using String = std::basic_string<lkp_char16>;

class Error : public std::runtime_error {
  public:
    Error(lkp_status status, const std::string& text)
        : std::runtime_error(text), m_status(status) {}
    lkp_status status() const noexcept { return m_status; }

  private:
    lkp_status m_status;
};

namespace detail {

inline void Check(lkp_status status) {
    if (status != LKP_OK) {
        throw Error(status, lkp_last_error_utf8());
    }
}

template <class T>
T Sized() {
    T value{};
    value.size = sizeof(T);
    return value;
}

}  // namespace detail

// What became of a file (lkp_file_result, with its texts copied).
struct FileResult {
    lkp_status status = LKP_OK;  // LKP_OK, LKP_ERR_DAMAGED or LKP_ERR_FILE
    lkp_outcome outcome = LKP_FILE_READ;
    lkp_problem problem = LKP_PROBLEM_NONE;
    std::uint32_t problemCount = 0;
    int line = 0;    // 0 when not known
    int column = 0;  // 0 when not known
    std::int64_t offset = -1;
    std::int64_t record = -1;
    std::string message;                // UTF-8; empty when all went well
    std::optional<std::string> keptAs;  // UTF-8

    bool ok() const { return status == LKP_OK; }
    bool fresh() const { return outcome == LKP_FILE_FRESH; }
    bool damaged() const { return outcome == LKP_FILE_DAMAGED; }
};

namespace detail {

// Runs a file call: its own statuses come back in the result, the rest throw.
template <class Fn>
FileResult FileCall(Fn&& fn) {
    lkp_file_result raw = Sized<lkp_file_result>();
    const lkp_status status = fn(&raw);
    if (status != LKP_OK && status != LKP_ERR_DAMAGED && status != LKP_ERR_FILE) {
        Check(status);
    }
    FileResult result;
    result.status = status;
    result.outcome = static_cast<lkp_outcome>(raw.outcome);
    result.problem = static_cast<lkp_problem>(raw.problem);
    result.problemCount = raw.problem_count;
    result.line = raw.line;
    result.column = raw.column;
    result.offset = raw.offset;
    result.record = raw.record;
    if (raw.message_utf8 != nullptr) result.message = raw.message_utf8;
    if (raw.kept_as_utf8 != nullptr) result.keptAs = std::string(raw.kept_as_utf8);
    return result;
}

inline const char* Text(const std::string& text) { return text.c_str(); }
inline const lkp_char16* Text(const String& text) { return text.c_str(); }

}  // namespace detail

// Window ids.
inline std::int32_t HashId(const std::string& name) {
    std::int32_t id = LKP_NO_ID;
    detail::Check(lkp_hash_id_utf8(name.c_str(), &id));
    return id;
}
inline std::int32_t HashId(const String& name) {
    std::int32_t id = LKP_NO_ID;
    detail::Check(lkp_hash_id(name.c_str(), &id));
    return id;
}
inline std::int32_t HashId(const std::string& name, std::uint32_t index) {
    std::int32_t id = LKP_NO_ID;
    detail::Check(lkp_hash_id_indexed_utf8(name.c_str(), index, &id));
    return id;
}
inline std::int32_t HashId(const String& name, std::uint32_t index) {
    std::int32_t id = LKP_NO_ID;
    detail::Check(lkp_hash_id_indexed(name.c_str(), index, &id));
    return id;
}
inline std::int32_t DefaultId(std::uint32_t group, std::uint32_t index) {
    std::int32_t id = LKP_NO_ID;
    detail::Check(lkp_default_id(group, index, &id));
    return id;
}

struct Place {
    lkp_rect rect{};
    bool maximized = false;
    std::string name;  // UTF-8; set: empty keeps the saved name
};

struct DockedPane {
    lkp_rect rect{};
    bool docked = true;
    std::int32_t dockType = 0;
    std::int32_t position1 = 0;
    std::int32_t position2 = 0;
    float size1 = 0.0f;
    std::int32_t size2 = 0;
    std::string name;  // UTF-8; set: empty keeps the saved name
};

// A column or a row of a table; `saved` false for the layout of an unsaved one.
struct TableEntry {
    std::int32_t extent = 0;  // a column's width, a row's height
    std::int32_t position = 0;
    bool visible = true;
    bool saved = false;
};

struct TrackOptions {
    std::uint32_t flags = 0;  // LKP_TRACK_*
    std::int32_t defaultId = LKP_NO_ID;
};

// One tracked window. Stops tracking it (saving it first) when destroyed,
// unless release() was called; a window that was destroyed has ended its
// tracking by itself, and this object then has nothing to stop.
class Window {
  public:
    Window() noexcept = default;
    explicit Window(lkp_window* handle) noexcept : m_handle(handle) {}
    ~Window() { reset(); }
    Window(Window&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Window& operator=(Window&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    lkp_window* get() const noexcept { return m_handle; }
    // Lets the window be tracked until it is destroyed, without this object.
    lkp_window* release() noexcept { return std::exchange(m_handle, nullptr); }
    // Saves and stops now; errors (a window gone already) are ignored.
    void reset() noexcept {
        if (m_handle != nullptr) {
            lkp_window_stop(std::exchange(m_handle, nullptr), 0);
        }
    }

    void Save() { detail::Check(lkp_window_save(m_handle)); }
    lkp_hwnd Handle() const {
        lkp_hwnd hwnd = nullptr;
        detail::Check(lkp_window_handle(m_handle, &hwnd));
        return hwnd;
    }
    void Stop(std::uint32_t flags = 0) {
        detail::Check(lkp_window_stop(m_handle, flags));
        m_handle = nullptr;
    }

  private:
    lkp_window* m_handle = nullptr;
};

class Layout {
  public:
    Layout() { detail::Check(lkp_layout_create(&m_handle)); }
    explicit Layout(lkp_layout* handle) noexcept : m_handle(handle) {}
    ~Layout() {
        if (m_handle != nullptr) lkp_layout_close(m_handle);
    }
    Layout(Layout&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Layout& operator=(Layout&& other) noexcept {
        if (this != &other) {
            if (m_handle != nullptr) lkp_layout_close(m_handle);
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    lkp_layout* get() const noexcept { return m_handle; }

    template <class Path>
    FileResult Read(const Path& path) {
        return detail::FileCall(
            [&](lkp_file_result* pResult) { return ReadRaw(detail::Text(path), pResult); });
    }
    template <class Path>
    FileResult Save(const Path& path, std::uint32_t flags = 0) {
        return detail::FileCall(
            [&](lkp_file_result* pResult) { return SaveRaw(detail::Text(path), flags, pResult); });
    }

    Window TrackNext(std::int32_t id, const TrackOptions& options = {}) {
        lkp_track_options raw = Options(options);
        lkp_window* handle = nullptr;
        detail::Check(lkp_track_next_window(m_handle, id, &raw, &handle));
        return Window(handle);
    }
    Window Track(lkp_hwnd hwnd, std::int32_t id, const TrackOptions& options = {}) {
        lkp_track_options raw = Options(options);
        lkp_window* handle = nullptr;
        detail::Check(lkp_track_window(m_handle, hwnd, id, &raw, &handle));
        return Window(handle);
    }

    // Nothing when the id has no record.
    std::optional<Place> GetPlace(std::int32_t id) const {
        lkp_place raw = detail::Sized<lkp_place>();
        const lkp_status status = lkp_layout_get_place(m_handle, id, &raw);
        if (status == LKP_ERR_NOT_FOUND) return std::nullopt;
        detail::Check(status);
        return Place{raw.rect, raw.maximized != 0, raw.name_utf8};
    }
    void SetPlace(std::int32_t id, const Place& place) {
        lkp_place raw = detail::Sized<lkp_place>();
        raw.rect = place.rect;
        raw.maximized = place.maximized ? 1 : 0;
        raw.name_utf8 = place.name.empty() ? nullptr : place.name.c_str();
        detail::Check(lkp_layout_set_place(m_handle, id, &raw));
    }
    std::optional<DockedPane> GetDockedPane(std::int32_t id) const {
        lkp_docked_pane raw = detail::Sized<lkp_docked_pane>();
        const lkp_status status = lkp_layout_get_docked_pane(m_handle, id, &raw);
        if (status == LKP_ERR_NOT_FOUND) return std::nullopt;
        detail::Check(status);
        return DockedPane{raw.rect,      raw.docked != 0, raw.dock_type, raw.position1,
                          raw.position2, raw.size1,       raw.size2,     raw.name_utf8};
    }
    void SetDockedPane(std::int32_t id, const DockedPane& pane) {
        lkp_docked_pane raw = detail::Sized<lkp_docked_pane>();
        raw.rect = pane.rect;
        raw.docked = pane.docked ? 1 : 0;
        raw.dock_type = pane.dockType;
        raw.position1 = pane.position1;
        raw.position2 = pane.position2;
        raw.size1 = pane.size1;
        raw.size2 = pane.size2;
        raw.name_utf8 = pane.name.empty() ? nullptr : pane.name.c_str();
        detail::Check(lkp_layout_set_docked_pane(m_handle, id, &raw));
    }
    // False when there was no record.
    bool Remove(std::int32_t id) {
        const lkp_status status = lkp_layout_remove(m_handle, id);
        if (status == LKP_ERR_NOT_FOUND) return false;
        detail::Check(status);
        return true;
    }

    // Tables; an empty table id is the default table.
    TableEntry GetColumn(std::int32_t id, std::uint32_t column,
                         const std::string& table = {}) const {
        lkp_column raw = detail::Sized<lkp_column>();
        detail::Check(lkp_layout_get_column_utf8(m_handle, id, TableId(table), column, &raw));
        return TableEntry{raw.width, raw.position, raw.visible != 0, raw.saved != 0};
    }
    void SetColumn(std::int32_t id, std::uint32_t column, const TableEntry& entry,
                   const std::string& table = {}) {
        lkp_column raw = detail::Sized<lkp_column>();
        raw.width = entry.extent;
        raw.position = entry.position;
        raw.visible = entry.visible ? 1 : 0;
        detail::Check(lkp_layout_set_column_utf8(m_handle, id, TableId(table), column, &raw));
    }
    TableEntry GetRow(std::int32_t id, std::uint32_t row, const std::string& table = {}) const {
        lkp_row raw = detail::Sized<lkp_row>();
        detail::Check(lkp_layout_get_row_utf8(m_handle, id, TableId(table), row, &raw));
        return TableEntry{raw.height, raw.position, raw.visible != 0, raw.saved != 0};
    }
    void SetRow(std::int32_t id, std::uint32_t row, const TableEntry& entry,
                const std::string& table = {}) {
        lkp_row raw = detail::Sized<lkp_row>();
        raw.height = entry.extent;
        raw.position = entry.position;
        raw.visible = entry.visible ? 1 : 0;
        detail::Check(lkp_layout_set_row_utf8(m_handle, id, TableId(table), row, &raw));
    }

  private:
    lkp_status ReadRaw(const char* path, lkp_file_result* r) {
        return lkp_layout_read_utf8(m_handle, path, r);
    }
    lkp_status ReadRaw(const lkp_char16* path, lkp_file_result* r) {
        return lkp_layout_read(m_handle, path, r);
    }
    lkp_status SaveRaw(const char* path, std::uint32_t flags, lkp_file_result* r) {
        return lkp_layout_save_utf8(m_handle, path, flags, r);
    }
    lkp_status SaveRaw(const lkp_char16* path, std::uint32_t flags, lkp_file_result* r) {
        return lkp_layout_save(m_handle, path, flags, r);
    }
    static lkp_track_options Options(const TrackOptions& options) {
        lkp_track_options raw = detail::Sized<lkp_track_options>();
        raw.flags = options.flags;
        raw.default_id = options.defaultId;
        return raw;
    }
    static const char* TableId(const std::string& table) {
        return table.empty() ? nullptr : table.c_str();
    }

    lkp_layout* m_handle = nullptr;
};

// The store file. Closing drops what was not saved.
class Store {
  public:
    // The file's outcome goes to *pResult when given; a damaged or unreadable
    // file still opens (empty).
    template <class Path>
    explicit Store(const Path& path, FileResult* pResult = nullptr) {
        FileResult result =
            detail::FileCall([&](lkp_file_result* r) { return OpenRaw(detail::Text(path), r); });
        if (pResult != nullptr) *pResult = std::move(result);
    }
    ~Store() {
        if (m_handle != nullptr) lkp_store_close(m_handle);
    }
    Store(Store&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Store& operator=(Store&& other) noexcept {
        if (this != &other) {
            if (m_handle != nullptr) lkp_store_close(m_handle);
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    lkp_store* get() const noexcept { return m_handle; }

    FileResult Save() {
        return detail::FileCall([&](lkp_file_result* r) { return lkp_store_save(m_handle, r); });
    }
    void Redirect(const std::string& fragment) {
        detail::Check(lkp_store_redirect_utf8(m_handle, fragment.c_str()));
    }

    // Paths are UTF-8 here ("HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag");
    // getters give nothing when the value is not there.
    std::optional<std::uint32_t> GetNumber(const std::string& path) const {
        std::uint32_t value = 0;
        const lkp_status status = lkp_store_get_number_utf8(m_handle, path.c_str(), &value);
        if (status == LKP_ERR_NOT_FOUND) return std::nullopt;
        detail::Check(status);
        return value;
    }
    void SetNumber(const std::string& path, std::uint32_t value) {
        detail::Check(lkp_store_set_number_utf8(m_handle, path.c_str(), value));
    }
    std::optional<std::string> GetText(const std::string& path) const {
        std::size_t length = 0;
        lkp_status status = lkp_store_get_text_utf8(m_handle, path.c_str(), nullptr, 0, &length);
        if (status == LKP_ERR_NOT_FOUND) return std::nullopt;
        detail::Check(status);
        std::string text(length + 1, '\0');
        detail::Check(
            lkp_store_get_text_utf8(m_handle, path.c_str(), &text[0], text.size(), &length));
        text.resize(length);
        return text;
    }
    void SetText(const std::string& path, const std::string& text) {
        detail::Check(lkp_store_set_text_utf8(m_handle, path.c_str(), text.c_str()));
    }
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& path) const {
        std::size_t length = 0;
        lkp_status status = lkp_store_get_binary_utf8(m_handle, path.c_str(), nullptr, 0, &length);
        if (status == LKP_ERR_NOT_FOUND) return std::nullopt;
        detail::Check(status);
        std::vector<std::uint8_t> bytes(length);
        detail::Check(
            lkp_store_get_binary_utf8(m_handle, path.c_str(), bytes.data(), bytes.size(), &length));
        return bytes;
    }
    void SetBinary(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        detail::Check(
            lkp_store_set_binary_utf8(m_handle, path.c_str(), bytes.data(), bytes.size()));
    }
    // False when nothing was there.
    bool Delete(const std::string& path) {
        const lkp_status status = lkp_store_delete_utf8(m_handle, path.c_str());
        if (status == LKP_ERR_NOT_FOUND) return false;
        detail::Check(status);
        return true;
    }
    // Every entry's key, UTF-8, in the store's order.
    std::vector<std::string> Keys() const {
        std::size_t count = 0;
        detail::Check(lkp_store_key_count(m_handle, &count));
        std::vector<std::string> keys;
        keys.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t length = 0;
            detail::Check(lkp_store_key_at_utf8(m_handle, i, nullptr, 0, &length));
            std::string key(length + 1, '\0');
            detail::Check(lkp_store_key_at_utf8(m_handle, i, &key[0], key.size(), &length));
            key.resize(length);
            keys.push_back(std::move(key));
        }
        return keys;
    }

  private:
    lkp_status OpenRaw(const char* path, lkp_file_result* r) {
        return lkp_store_open_utf8(path, r, &m_handle);
    }
    lkp_status OpenRaw(const lkp_char16* path, lkp_file_result* r) {
        return lkp_store_open(path, r, &m_handle);
    }

    lkp_store* m_handle = nullptr;
};

}  // namespace layoutkeep

#endif  // LKP_LAYOUTKEEP_HPP
