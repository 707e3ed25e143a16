#include "store/store_file.h"

#include <cstdio>
#include <utility>

#include "platform/gen/convert.h"
#include "store/store_codec.h"

namespace Lkp {
namespace {

std::string Hex(std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(n));
    return buf;
}

// Little-endian fields read from the front of the image; each read says
// whether the bytes were there.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Offset() const { return m_nPos; }

    bool Number(std::size_t nBytes, std::uint32_t* out) {
        if (m_bytes.size() - m_nPos < nBytes) {
            return false;
        }
        *out = detail::GetLittleEndian(m_bytes.substr(m_nPos), nBytes);
        m_nPos += nBytes;
        return true;
    }

    bool Units(std::size_t nUnits, std::u16string* out) {
        if ((m_bytes.size() - m_nPos) / 2 < nUnits) {
            return false;
        }
        out->resize(nUnits);
        const std::string_view units = m_bytes.substr(m_nPos, 2 * nUnits);
        for (std::size_t i = 0; i < nUnits; ++i) {
            (*out)[i] = detail::GetUnit(units, i);
        }
        m_nPos += 2 * nUnits;
        return true;
    }

    bool Bytes(std::size_t nBytes, std::string* out) {
        if (m_bytes.size() - m_nPos < nBytes) {
            return false;
        }
        out->assign(m_bytes.substr(m_nPos, nBytes));
        m_nPos += nBytes;
        return true;
    }

  private:
    std::string_view m_bytes;
    std::size_t m_nPos = 0;
};

}  // namespace

std::size_t CommonPrefixLength(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

StoreFileContent ParseStoreFile(std::string_view bytes) {
    StoreFileContent content;
    Reader in(bytes);
    auto fail = [&content](std::string what, std::size_t offset) {
        content.error = StoreFileError{std::move(what), offset};
        return content;
    };

    std::uint32_t word = 0;
    if (!in.Number(4, &word)) {
        return fail("file ends inside the version word", 0);
    }
    const std::uint32_t version = word - kStoreFileVersionBase;
    content.version = version;
    if (version > kStoreFileCurrentVersion) {
        return fail("unknown version word " + Hex(word), 0);
    }

    std::uint32_t count = 0;
    if (!in.Number(2, &count)) {
        return fail("file ends inside the entry count", in.Offset());
    }
    content.entries.reserve(count);

    std::u16string prevKey;
    std::u16string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto entry = [i] { return "entry " + std::to_string(i) + ": "; };
        std::size_t at = in.Offset();
        std::uint32_t keyLength = 0;
        if (!in.Number(2, &keyLength)) {
            return fail(entry() + "file ends inside the key length", at);
        }
        if (keyLength == 0 || keyLength > kStoreFileMaxKeyUnits) {
            return fail(entry() + "key length " + std::to_string(keyLength) + " outside 1 to " +
                            std::to_string(kStoreFileMaxKeyUnits),
                        at);
        }
        at = in.Offset();
        std::uint32_t shared = 0;
        if (!in.Number(2, &shared)) {
            return fail(entry() + "file ends inside the shared prefix", at);
        }
        if (shared > keyLength) {
            return fail(entry() + "shared prefix " + std::to_string(shared) + " above key length " +
                            std::to_string(keyLength),
                        at);
        }

        StoreFileEntry item;
        at = in.Offset();
        if (version < 2) {
            if (!in.Units(keyLength, &item.key)) {
                return fail(entry() + "file ends inside the key text", at);
            }
        } else {
            // A prefix longer than the previous key would make a key shorter
            // than its length field says: the file is inconsistent.
            if (shared > prevKey.size()) {
                return fail(entry() + "shared prefix " + std::to_string(shared) +
                                " longer than the previous key",
                            at - 2);
            }
            if (!in.Units(keyLength - shared, &text)) {
                return fail(entry() + "file ends inside the key text", at);
            }
            item.key.reserve(keyLength);
            item.key.assign(prevKey, 0, shared);
            item.key += Gen::convert2str(text);
        }
        prevKey = item.key;

        at = in.Offset();
        std::uint32_t valueLength = 0;
        if (!in.Number(4, &valueLength)) {
            return fail(entry() + "file ends inside the value length", at);
        }
        if (valueLength > kStoreFileMaxValueBytes) {
            return fail(entry() + "value length " + std::to_string(valueLength) + " above " +
                            std::to_string(kStoreFileMaxValueBytes),
                        at);
        }
        at = in.Offset();
        if (!in.Bytes(valueLength, &item.value)) {
            return fail(entry() + "file ends inside the value", at);
        }
        content.entries.push_back(std::move(item));
    }

    const std::size_t at = in.Offset();
    std::uint32_t marker = 0;
    if (!in.Number(4, &marker)) {
        return fail("file ends before the end marker", at);
    }
    if (marker != kStoreFileEndMarker) {
        return fail("end marker " + Hex(marker) + " instead of " + Hex(kStoreFileEndMarker), at);
    }
    return content;
}

StoreFileEncoder::StoreFileEncoder(std::size_t nEntries, std::size_t nReserveBytes,
                                   std::string buffer)
    : m_bytes(std::move(buffer)), m_nEntries(nEntries) {
    m_bytes.clear();
    if (nEntries > kStoreFileMaxEntries) {
        Fail(std::to_string(nEntries) + " entries, more than " +
             std::to_string(kStoreFileMaxEntries));
        return;
    }
    m_bytes.reserve(nReserveBytes > 10 ? nReserveBytes : 10);
    detail::PutLittleEndian(&m_bytes, kStoreFileVersionBase + kStoreFileCurrentVersion, 4);
    detail::PutLittleEndian(&m_bytes, static_cast<std::uint32_t>(nEntries), 2);
}

void StoreFileEncoder::Fail(std::string what) {
    if (!m_error) {
        m_error = StoreFileError{std::move(what), m_bytes.size()};
    }
}

bool StoreFileEncoder::Add(const std::u16string& key, std::string_view value) {
    if (m_error) {
        return false;
    }
    auto entry = [this] { return "entry " + std::to_string(m_nAdded) + ": "; };
    if (m_nAdded == m_nEntries) {
        Fail(entry() + "more entries than announced");
        return false;
    }
    if (key.empty() || key.size() > kStoreFileMaxKeyUnits) {
        Fail(entry() + "key of " + std::to_string(key.size()) + " units, outside 1 to " +
             std::to_string(kStoreFileMaxKeyUnits));
        return false;
    }
    if (value.size() > kStoreFileMaxValueBytes) {
        Fail(entry() + "value of " + std::to_string(value.size()) + " bytes, above " +
             std::to_string(kStoreFileMaxValueBytes));
        return false;
    }
    const std::u16string text = Gen::convert2kstringw(key);
    if (text.size() != key.size()) {
        Fail(entry() + "key text changed its length");
        return false;
    }
    const std::size_t shared = m_nAdded == 0 ? 0 : CommonPrefixLength(m_strPrevKey, key);
    detail::PutLittleEndian(&m_bytes, static_cast<std::uint32_t>(key.size()), 2);
    detail::PutLittleEndian(&m_bytes, static_cast<std::uint32_t>(shared), 2);
    for (std::size_t i = shared; i < text.size(); ++i) {
        detail::PutLittleEndian(&m_bytes, text[i], 2);
    }
    detail::PutLittleEndian(&m_bytes, static_cast<std::uint32_t>(value.size()), 4);
    m_bytes.append(value);
    m_strPrevKey = key;
    ++m_nAdded;
    return true;
}

std::optional<std::string> StoreFileEncoder::Finish() {
    if (!m_error && m_nAdded != m_nEntries) {
        Fail(std::to_string(m_nAdded) + " entries added, " + std::to_string(m_nEntries) +
             " announced");
    }
    if (m_error) {
        return std::nullopt;
    }
    detail::PutLittleEndian(&m_bytes, kStoreFileEndMarker, 4);
    return std::move(m_bytes);
}

}  // namespace Lkp

namespace Lkp {

Gen::FileResult StoreFileResult(const StoreFileContent& content, std::size_t nBytes) {
    Gen::FileResult result;
    if (nBytes == 0) {
        result.Add(Gen::FileProblem::eEmpty, "the file is empty");
        return result;
    }
    if (content.ok()) {
        return result;
    }
    std::string detail = content.error->what;
    std::optional<std::size_t> record;
    constexpr std::string_view kEntry = "entry ";
    if (detail.compare(0, kEntry.size(), kEntry) == 0) {
        // "entry N: ...": the index goes into the record, the rest is the detail.
        record = content.entries.size();
        const std::size_t colon = detail.find(": ");
        if (colon != std::string::npos) {
            detail.erase(0, colon + 2);
        }
    }
    Gen::FileProblem what = Gen::FileProblem::eDamagedRecord;
    if (!content.version || detail.rfind("unknown version", 0) == 0) {
        what = content.version ? Gen::FileProblem::eWrongKind : Gen::FileProblem::eMalformed;
    } else if (detail.rfind("file ends", 0) == 0) {
        what = Gen::FileProblem::eMalformed;
    }
    Gen::FileIssue& issue = result.Add(what, std::move(detail));
    issue.offset = content.error->offset;
    issue.record = record;
    return result;
}

}  // namespace Lkp
