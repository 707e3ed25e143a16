// The store file: the bytes that keep the redirected settings store's map
// between runs. StoreFileEncoder turns map entries into the bytes of the
// current version; ParseStoreFile reads the bytes of any known version and
// says what is wrong, and at which byte, when they are damaged. The layout,
// with worked examples, is in docs/store-file.md.
//
//   Lkp::StoreFileContent content = Lkp::ParseStoreFile(bytes);
//   if (!content.ok()) std::printf("%s at byte %zu\n", content.error->what.c_str(),
//   content.error->offset);
//
// Neither side touches a file: KCLkpSettingsStore reads and writes the bytes,
// and the command-line tool dumps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/export.h"
#include "../platform/gen/file_result.h"

namespace Lkp {

// The version word is this base plus the version number.
inline constexpr std::uint32_t kStoreFileVersionBase = 0xE0F00001;
// Versions 0 and 1 keep whole keys; 2 (the one written) keeps each key after
// the units it shares with the previous entry's key.
inline constexpr unsigned kStoreFileCurrentVersion = 2;
inline constexpr std::uint32_t kStoreFileEndMarker = 0x9F70;
inline constexpr std::size_t kStoreFileMaxEntries = 0xFFFF;
inline constexpr std::size_t kStoreFileMaxKeyUnits = 1024;
inline constexpr std::size_t kStoreFileMaxValueBytes = 0x20000;

struct StoreFileEntry {
    std::u16string key;
    std::string value;  // bytes, may hold NULs
};

struct StoreFileError {
    std::string what;
    std::size_t offset;  // of the first byte of the field that is wrong or cut short
};

struct LKP_API StoreFileContent {
    // The version word less kStoreFileVersionBase (modulo 2^32), as soon as
    // the word could be read: also for an unknown version, whose file is
    // then damaged.
    std::optional<std::uint32_t> version;
    // In file order. All of the file's entries when ok(); those read before
    // the damage otherwise.
    std::vector<StoreFileEntry> entries;
    std::optional<StoreFileError> error;

    bool ok() const { return !error.has_value(); }
};

// Reads a whole store file image. Bytes after the end marker are not looked at.
LKP_API StoreFileContent ParseStoreFile(std::string_view bytes);

// What a parse found, as the library's one result type: ok, or one problem
// at the error's byte offset: eEmpty for no bytes, eWrongKind for an unknown
// version word, eMalformed for a file that ends inside a field, and
// eDamagedRecord (with the entry's index) for a field out of its bounds or a
// wrong end marker. The detail is the error's text.
LKP_API Gen::FileResult StoreFileResult(const StoreFileContent& content, std::size_t nBytes);

// Builds the image of a current-version store file entry by entry, in the
// order the entries are to appear. Any entry out of bounds (empty key, key
// over 1024 units, value over 0x20000 bytes) or an entry count over 65535
// fails the whole image: a file is written completely or not at all.
class LKP_API StoreFileEncoder {
  public:
    // nEntries is the number of Add calls that will follow; nReserveBytes,
    // when known, sizes the buffer once. `buffer` is emptied and its storage
    // reused: pass the bytes of an earlier Finish to save allocating (and
    // faulting in) a large buffer anew for every image.
    explicit StoreFileEncoder(std::size_t nEntries, std::size_t nReserveBytes = 0,
                              std::string buffer = {});

    // False, with error() set, when the entry is out of bounds or one entry
    // too many; the encoder then refuses everything after.
    bool Add(const std::u16string& key, std::string_view value);

    // The finished bytes, or nullopt when an entry was refused or fewer
    // entries than announced were added (error() says which).
    std::optional<std::string> Finish();

    const std::optional<StoreFileError>& error() const { return m_error; }

    // The encoded size of one entry, for sizing the buffer beforehand.
    static std::size_t EntrySize(std::size_t nKeyUnits, std::size_t nValueBytes) {
        return 2 + 2 + 2 * nKeyUnits + 4 + nValueBytes;
    }

  private:
    void Fail(std::string what);

    std::string m_bytes;
    std::u16string m_strPrevKey;
    std::size_t m_nEntries;
    std::size_t m_nAdded = 0;
    std::optional<StoreFileError> m_error;
};

// Units that a and b share from their first unit on, compared exactly.
LKP_API std::size_t CommonPrefixLength(std::u16string_view a, std::u16string_view b);

}  // namespace Lkp
