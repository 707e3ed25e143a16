#include "tools/store_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <random>
#include <set>
#include <sstream>

#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"
#include "store/product_key.h"
#include "store/settings_store.h"
#include "store/store_codec.h"
#include "store/store_file.h"
#include "tools/file_bytes.h"
#include "tools/file_kind.h"
#include "tools/json_writer.h"
#include "tools/number_text.h"
#include "tools/settings_source.h"
#include "tools/text_table.h"

namespace lkptool {

namespace {

std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::string* problem) {
    std::optional<std::string> bytes = ReadFileBytes(path, problem);
    // Matches the exact text of ReadFileBytes; other problems pass through unchanged. The problem
    // pointer must not be null.
    if (!bytes && *problem == "is a folder") *problem = "is a folder, not a store file";
    return bytes;
}

// The file's entries, or the one-line problem that stops the command.
struct LoadedStore {
    // Callers test this before they touch content, which is not usable when a problem is set.
    std::optional<std::string> problem;
    std::string bytes;  // the whole file
    Lkp::StoreFileContent content;
};

LoadedStore ParseLoaded(std::string bytes) {
    LoadedStore loaded;
    loaded.bytes = std::move(bytes);
    switch (SniffFileKind(loaded.bytes)) {
        case FileKind::kEmpty:
            loaded.problem = "is empty (0 bytes), not a store file";
            return loaded;
        case FileKind::kBlank:
            loaded.problem = "holds only blanks, not a store file";
            return loaded;
        case FileKind::kOther:
            loaded.problem =
                "not a store file: it does not begin with a store file's version "
                "word (" +
                HexText(Lkp::kStoreFileVersionBase) + " and up)";
            return loaded;
        case FileKind::kXml:
        case FileKind::kLegacy:
            if (const auto format = SettingsFormatOf(loaded.bytes)) {
                loaded.problem = std::string("is a settings file (") + FormatName(*format) +
                                 "); use 'layoutkeep show'";
            } else {
                loaded.problem = "is XML, not a store file";
            }
            return loaded;
        default:
            break;
    }
    loaded.content = Lkp::ParseStoreFile(loaded.bytes);
    if (!loaded.content.ok()) {
        loaded.problem = "damaged store file: " + loaded.content.error->what + " at byte " +
                         std::to_string(loaded.content.error->offset) +
                         "; the settings store reads it as empty and replaces it at its next save";
    }
    return loaded;
}

// Reads the file once and parses it.
LoadedStore LoadStoreFile(const std::filesystem::path& path) {
    std::string problem;
    std::optional<std::string> bytes = ReadBytes(path, &problem);
    if (!bytes) {
        LoadedStore loaded;
        loaded.problem = problem;
        return loaded;
    }
    return ParseLoaded(std::move(*bytes));
}

// Whether text can be shown without losing or garbling anything. Control characters below 0x20
// fail, except tab, line feed and carriage return, and surrogates must form pairs: D83D DE00
// passes, while either half alone fails. Empty text passes.
bool IsPrintableText(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
        if (Gen::IsLeadSurrogate(c)) {
            if (i + 1 >= text.size() || !Gen::IsTrailSurrogate(text[i + 1])) return false;
            // Steps over the second half of the pair, which the next round would otherwise take
            // for a lone trail surrogate and reject.
            ++i;
        } else if (Gen::IsTrailSurrogate(c)) {
            return false;
        }
    }
    return true;
}

const char* KindName(StoreValueKind kind) {
    switch (kind) {
        case StoreValueKind::kKey:
            return "key";
        case StoreValueKind::kEmpty:
            return "empty";
        case StoreValueKind::kNumber:
            return "number";
        case StoreValueKind::kText:
            return "text";
        case StoreValueKind::kBinary:
            return "binary";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "binary";
}

std::string FullHex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Two digits for each byte, high half first and without separators: the byte 0x3c becomes
    // "3c".
    for (char b : bytes) {
        hex.push_back(kHex[(static_cast<unsigned char>(b) >> 4) & 0xF]);
        hex.push_back(kHex[static_cast<unsigned char>(b) & 0xF]);
    }
    return hex;
}

std::string VersionText(const Lkp::StoreFileContent& content) {
    // Content that carries no version is shown as version 0.
    const std::uint32_t version = content.version.value_or(0);
    return std::to_string(version) + (version == Lkp::kStoreFileCurrentVersion
                                          ? " (current)"
                                          : " (older; 'store upgrade' rewrites it)");
}

// The entries in key order (UTF-16 units), which the file's own order (that
// of the store's hash map when it saved) is not.
std::vector<const Lkp::StoreFileEntry*> SortedEntries(const Lkp::StoreFileContent& content) {
    std::vector<const Lkp::StoreFileEntry*> sorted;
    for (const Lkp::StoreFileEntry& entry : content.entries) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->key < b->key; });
    return sorted;
}

void PrintDumpText(const std::filesystem::path& file, const Lkp::StoreFileContent& content,
                   std::size_t width, std::ostream& out) {
    out << "Store file " << file.string() << '\n';
    out << "Version: " << VersionText(content) << '\n';
    out << "Entries: " << content.entries.size() << '\n';
    if (content.entries.empty()) return;
    out << '\n';
    TextTable table({"key", "kind", "value"});
    for (const Lkp::StoreFileEntry* sorted : SortedEntries(content)) {
        const Lkp::StoreFileEntry& entry = *sorted;
        const StoreValueKind kind = ClassifyStoreValue(entry.key, entry.value);
        std::string value;
        switch (kind) {
            case StoreValueKind::kKey:
                break;
            case StoreValueKind::kEmpty:
                value = "(no bytes: reads as absent)";
                break;
            case StoreValueKind::kNumber: {
                const DWORD number = *Lkp::detail::ReadNumberValue(entry.value);
                value = std::to_string(number) + " (" + HexText(number) + ")";
                break;
            }
            case StoreValueKind::kText:
                value = JsonQuote(*Lkp::detail::ReadTextValue(entry.value));
                break;
            case StoreValueKind::kBinary:
                value = ShortHex(entry.value);
                break;
        }
        // Keys are shown as JSON strings only when they hold something a
        // terminal would not show plainly.
        std::string key = Gen::Utf16ToUtf8(entry.key);
        if (!IsPrintableText(entry.key) || key.find('"') != std::string::npos) {
            key = JsonQuote(entry.key);
        }
        table.AddRow({key, KindName(kind), value});
    }
    table.Print(out, "  ", width);
}

void PrintDumpJson(const std::filesystem::path& file, const Lkp::StoreFileContent& content,
                   std::ostream& out) {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("file").Utf8String(file.string());
    json.Key("version").Int(content.version.value_or(0));
    json.Key("current").Bool(content.version == Lkp::kStoreFileCurrentVersion);
    json.Key("entries").BeginArray();
    for (const Lkp::StoreFileEntry* sorted : SortedEntries(content)) {
        const Lkp::StoreFileEntry& entry = *sorted;
        const StoreValueKind kind = ClassifyStoreValue(entry.key, entry.value);
        json.BeginObject();
        json.Key("key").String(entry.key);
        json.Key("kind").Utf8String(KindName(kind));
        json.Key("bytes").Int(static_cast<std::int64_t>(entry.value.size()));
        if (kind == StoreValueKind::kNumber)
            json.Key("value").Int(*Lkp::detail::ReadNumberValue(entry.value));
        if (kind == StoreValueKind::kText)
            json.Key("value").String(*Lkp::detail::ReadTextValue(entry.value));
        json.Key("hex").Utf8String(FullHex(entry.value));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
}

// Gives the tool the store's own file write, which is protected: the store
// normally saves only when a store object is destroyed after a change.
class StoreImageWriter : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::WriteToFile;
};

// A private folder for the staged image, removed with its content.
class StagingDir {
  public:
    // Tries up to 100 names made of the process id and a random number. create_directory returns
    // false for a folder that already exists, so only one made by this call is adopted and later
    // removed. If every attempt fails the path stays empty, which the caller must check.
    StagingDir() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            std::filesystem::path candidate =
                base / ("layoutkeep-upgrade-" + std::to_string(::getpid()) + "-" +
                        std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
        }
    }
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    ~StagingDir() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would own the same folder, and the first of the two to be destroyed would remove it
    // under the other.
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Loads `staged` through a store object (the load upgrades version 0 keys)
// and saves it as the current version; the store's statics are left with no
// file and an empty map.
bool RewriteThroughStore(const std::filesystem::path& staged) {
    // Has to come before the store object is made, since that object loads whichever file is set
    // at the time.
    KCLkpSettingsStore::SetSettingsFile(staged);
    bool written = false;
    {
        // The inner scope destroys the store object while the staged file is still set. Were the
        // file unset first, the destructor would run against a different state from the one the
        // object was loaded in.
        StoreImageWriter store;
        written = store.WriteToFile();
    }
    KCLkpSettingsStore::SetSettingsFile({});
    return written;
}

// Whether the rewritten entries can be the upgrade of the old ones: every
// value comes from an old entry, nothing appears from nowhere and nothing is
// lost except keys that merged.
bool PlausibleUpgrade(const Lkp::StoreFileContent& before, const Lkp::StoreFileContent& after) {
    // Merging can only lower the number of entries: 5 old entries may become 4, never 6.
    if (after.entries.size() > before.entries.size()) return false;
    // An empty result from a file that had entries means they were not loaded, which the checks
    // below would not notice for version 0.
    if (after.entries.empty() != before.entries.empty()) return false;
    // Keys may merge only when coming from version 0; from any other version the count has to stay
    // the same.
    if (before.version != 0u && after.entries.size() != before.entries.size()) return false;
    // Values are compared rather than keys, because the upgrade renames keys. A multiset lets each
    // old value be used once: with old values a, a, b, the result a, b passes, but b, b fails at
    // the second b.
    std::multiset<std::string> values;
    for (const auto& entry : before.entries) values.insert(entry.value);
    for (const auto& entry : after.entries) {
        const auto found = values.find(entry.value);
        if (found == values.end()) return false;
        // Erasing by iterator removes this one element. Erasing by value would drop all equal ones
        // and wrongly reject a file in which several keys share a value.
        values.erase(found);
    }
    return true;
}

}  // namespace

StoreValueKind ClassifyStoreValue(const std::u16string& key, const std::string& bytes) {
    if (bytes.empty()) {
        // The key matters only for an empty value: a trailing backslash marks the entry as a key,
        // and anything else is a value with no bytes.
        return !key.empty() && key.back() == u'\\' ? StoreValueKind::kKey : StoreValueKind::kEmpty;
    }
    // Tested before text, so four bytes count as a number even if they could also be read as text.
    if (bytes.size() == 4) return StoreValueKind::kNumber;
    // A text value with a NUL inside is not shown as text: it would not read back whole.
    const std::optional<std::u16string> text = Lkp::detail::ReadTextValue(bytes);
    // If the text was cut short at a NUL, the size worked out from its length is smaller than the
    // stored size, and the value falls through to binary.
    if (text && Lkp::detail::TextValueSize(text->size()) == bytes.size() &&
        IsPrintableText(*text)) {
        return StoreValueKind::kText;
    }
    return StoreValueKind::kBinary;
}

// Shows at most limit bytes but always states the full size: with a limit of 2, the bytes 01 02 ff
// give "01 02 ... (3 bytes)".
std::string ShortHex(const std::string& bytes, std::size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        if (i > 0) hex.push_back(' ');
        hex.push_back(kHex[(static_cast<unsigned char>(bytes[i]) >> 4) & 0xF]);
        hex.push_back(kHex[static_cast<unsigned char>(bytes[i]) & 0xF]);
    }
    if (bytes.size() > limit) hex += " ...";
    return hex + " (" + std::to_string(bytes.size()) + " bytes)";
}

int RunStoreDump(const StoreDumpOptions& options, Console& console) {
    const LoadedStore loaded = LoadStoreFile(options.file);
    if (loaded.problem) return ReportFileError(console.err, options.file, *loaded.problem);
    if (options.json) {
        PrintDumpJson(options.file, loaded.content, console.out);
    } else {
        PrintDumpText(options.file, loaded.content, console.width, console.out);
    }
    return kExitOk;
}

int RunStoreUpgrade(const StoreUpgradeOptions& options, Console& console) {
    const LoadedStore loaded = LoadStoreFile(options.file);
    if (loaded.problem) return ReportFileError(console.err, options.file, *loaded.problem);
    const Lkp::StoreFileContent& before = loaded.content;
    if (before.version == Lkp::kStoreFileCurrentVersion) {
        console.out << "Store file " << options.file.string() << " is already version "
                    << Lkp::kStoreFileCurrentVersion << "; left as it is\n";
        return kExitOk;
    }
    // A file without write permission is left alone, as the store itself
    // leaves it; judged by the mode too, since root may write anything.
    std::error_code ec;
    if (!Gen::MayWriteFile(options.file)) {
        return ReportFileError(console.err, options.file,
                               "cannot upgrade: the file is read-only; left as it is");
    }

    // The store loads and saves the file it is told to; it works on a staged
    // copy so that the original is replaced only by an image checked here.
    StagingDir staging;
    if (staging.path().empty()) {
        return ReportFileError(console.err, options.file, "cannot make a temporary folder");
    }
    // The copy is written from the bytes read above: the file is read once.
    const std::filesystem::path staged = staging.path() / "store.dat";
    const Gen::FileResult copied =
        Gen::WriteFileAtomicallyWithModeResult(staged, loaded.bytes, 0600);
    if (!copied.ok()) {
        const std::string& reason = copied.First()->reason;
        return ReportFileError(console.err, options.file,
                               "cannot upgrade: cannot write a working copy in " +
                                   staging.path().string() +
                                   (!reason.empty() ? " (" + reason + ")" : std::string()));
    }
    if (!RewriteThroughStore(staged)) {
        return ReportFileError(console.err, options.file,
                               "cannot upgrade: the store could not save it");
    }
    const LoadedStore after = LoadStoreFile(staged);
    if (after.problem || after.content.version != Lkp::kStoreFileCurrentVersion ||
        !PlausibleUpgrade(before, after.content)) {
        return ReportFileError(
            console.err, options.file,
            "cannot upgrade: the store did not load the whole file; left as it is");
    }
    const Gen::FileResult written = Gen::WriteFileAtomicallyResult(options.file, after.bytes);
    if (!written.ok()) {
        return ReportFileError(
            console.err, options.file,
            "cannot write the upgraded file: " + written.First()->Describe() + "; left as it is");
    }

    std::set<std::u16string> newKeys;
    for (const auto& entry : after.content.entries) newKeys.insert(entry.key);
    std::size_t moved = 0;
    for (const auto& entry : before.entries) moved += newKeys.count(entry.key) == 0;
    const std::size_t merged = before.entries.size() - after.content.entries.size();
    std::ostringstream text;
    text << "Upgraded " << options.file.string() << " from version " << before.version.value_or(0)
         << " to version " << Lkp::kStoreFileCurrentVersion << ": "
         << CountText(after.content.entries.size(), "entry", "entries");
    if (before.version == 0u) {
        text << ", " << CountText(moved, "key", "keys") << " moved onto "
             << Gen::Utf16ToUtf8(Lkp::detail::kVirtualRoot);
        if (merged > 0) text << ", " << merged << " merged into a key of the same name";
    }
    PrintWrapped(console.out, text.str(), console.width);
    return kExitOk;
}

}  // namespace lkptool
