/*
 * Turns the whitespace-separated text of a legacy file into window records. ReadLegacySettings
 * checks the header, reads the screen size and the record count, then calls ReadRecord, which goes
 * down through ReadTable to ReadEntries. They all pull items from one ItemReader whose position
 * only moves forward, so the order of the calls is the file format. The first failure is kept in
 * the reader while false travels up through the callers, and the result is filled from it at the
 * end. A record reaches the map only after its last table was read.
 */
#include "file/legacy_reader.h"

#include <cstdint>
#include <cwchar>
#include <locale>
#include <map>
#include <vector>

#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"
#include "platform/win32/winuser.h"

namespace Lkp {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits the input into items and converts them. Every Read* answers false
// once an item is missing or malformed, and the reading then stops; the
// reader keeps why and where, for the result.
class ItemReader {
  public:
    explicit ItemReader(std::string_view bytes) : m_bytes(bytes) {}

    // Offset of the next item (or the end), for diagnostics.
    std::size_t Offset() {
        // Moves the position past blanks, which changes no later read because ReadWord skips the
        // same blanks. After the 12 of "12  7" the answer is 4, where the 7 stands, and not 2.
        SkipSpace();
        return m_pos;
    }

    // Where the item read last began.
    std::size_t ItemStart() const { return m_itemStart; }

    // Records the first reason the reading ends; always false.
    bool Fail(ELegacyStop stop, std::size_t offset) {
        // The first reason wins: a later call, such as the one in the catch handler of
        // ReadLegacySettings, cannot overwrite it.
        if (m_stop == ELegacyStop::eNone) {
            m_stop = stop;
            m_stopOffset = offset;
        }
        return false;
    }
    ELegacyStop Stop() const { return m_stop; }
    std::size_t StopOffset() const { return m_stopOffset; }

    bool ReadWord(std::string_view* pWord) {
        SkipSpace();
        // Set after the blanks are skipped, so that a failure points at the first character of the
        // item.
        m_itemStart = m_pos;
        while (m_pos < m_bytes.size() && !IsSpace(m_bytes[m_pos])) {
            ++m_pos;
        }
        *pWord = m_bytes.substr(m_itemStart, m_pos - m_itemStart);
        // Only the end of the input leaves no word after the blanks.
        return !pWord->empty() || Fail(ELegacyStop::eEndOfFile, m_pos);
    }

    bool ReadLong(LONG* pValue) {
        std::int64_t n = 0;
        if (!ReadInteger(&n)) {
            return false;
        }
        // ReadInteger lets up to 12 digits through, so 2147483648 gets this far and is refused
        // here.
        if (n < INT32_MIN || n > INT32_MAX) {
            return BadItem();
        }
        *pValue = static_cast<LONG>(n);
        return true;
    }

    // An unsigned count; a negative text wraps modulo 2^32 as an unsigned
    // stream extraction does, which puts it above every limit.
    bool ReadULong(ULONG* pValue) {
        std::int64_t n = 0;
        if (!ReadInteger(&n)) {
            return false;
        }
        // The lower bound is the negated maximum and not 0, so -1 passes and the cast makes it
        // 4294967295. ReadEntries then stops at that item with eLimit rather than eBadItem.
        if (n < -static_cast<std::int64_t>(UINT32_MAX) || n > UINT32_MAX) {
            return BadItem();
        }
        *pValue = static_cast<ULONG>(n);
        return true;
    }

    // Flags are written 0 or 1.
    bool ReadFlag(bool* pValue) {
        std::int64_t n = 0;
        if (!ReadInteger(&n)) {
            return false;
        }
        // The value is compared, not the text, so "01" and "+1" also count as set.
        if (n != 0 && n != 1) {
            return BadItem();
        }
        *pValue = n == 1;
        return true;
    }

    // The next item widened to UTF-16 through the global locale.
    bool ReadText(std::u16string* pText) {
        std::string_view word;
        // A missing word was already recorded as eEndOfFile by ReadWord; BadItem is reached only
        // when Widen refuses the bytes.
        return ReadWord(&word) && (Widen(word, pText) || BadItem());
    }

  private:
    // Points at the item read last, so it must be called before the next item is read.
    bool BadItem() { return Fail(ELegacyStop::eBadItem, m_itemStart); }

    void SkipSpace() {
        while (m_pos < m_bytes.size() && IsSpace(m_bytes[m_pos])) {
            ++m_pos;
        }
    }

    // Optional sign and decimal digits, nothing else. Leading zeros do not
    // count; past 12 significant digits the value is out of every range, and
    // stopping there keeps it from overflowing before the caller's check.
    bool ReadInteger(std::int64_t* pValue) {
        std::string_view word;
        if (!ReadWord(&word)) {
            return false;
        }
        bool bNegative = false;
        // front() needs a non-empty word, which ReadWord guarantees when it answers true.
        if (word.front() == '+' || word.front() == '-') {
            bNegative = word.front() == '-';
            word.remove_prefix(1);
        }
        // A sign with nothing after it is no number.
        if (word.empty()) {
            return BadItem();
        }
        // Keeps the last digit, so "000" becomes "0" and not an empty word.
        while (word.size() > 1 && word.front() == '0') {
            word.remove_prefix(1);
        }
        if (word.size() > 12) {
            return BadItem();
        }
        std::int64_t n = 0;
        for (char c : word) {
            // A second sign ends here as well: "+-5" has become "-5", and its '-' is not a digit.
            if (c < '0' || c > '9') {
                return BadItem();
            }
            n = n * 10 + (c - '0');
        }
        *pValue = bNegative ? -n : n;
        return true;
    }

    static bool Widen(std::string_view word, std::u16string* pText) {
        bool bAscii = true;
        for (char c : word) {
            bAscii = bAscii && static_cast<unsigned char>(c) < 0x80;
        }
        // ASCII words skip the locale, because each byte is already its own UTF-16 unit.
        if (bAscii) {
            pText->assign(word.begin(), word.end());
            return true;
        }
        using Codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;
        // The facet belongs to the locale, so this copy of the global one has to live as long as
        // cvt is used.
        const std::locale loc;
        const Codecvt& cvt = std::use_facet<Codecvt>(loc);
        std::mbstate_t state{};
        // One wide character per byte; should a facet need more room, it answers partial and the
        // word is refused below.
        std::wstring wide(word.size(), L'\0');
        const char* pFromNext = nullptr;
        wchar_t* pToNext = nullptr;
        const auto result = cvt.in(state, word.data(), word.data() + word.size(), pFromNext,
                                   wide.data(), wide.data() + wide.size(), pToNext);
        if (result == Codecvt::noconv) {
            pText->assign(word.begin(), word.end());
            return true;
        }
        // A word that ends inside a multibyte character leaves the state
        // unfinished even when the facet answers ok.
        if (result != Codecvt::ok || pFromNext != word.data() + word.size() ||
            std::mbsinit(&state) == 0) {
            return false;
        }
        // Cuts the unused zeros at the end: five bytes that hold four characters leave one.
        wide.resize(static_cast<std::size_t>(pToNext - wide.data()));
        *pText = Gen::WideToUtf16(wide);
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_itemStart = 0;
    ELegacyStop m_stop = ELegacyStop::eNone;
    std::size_t m_stopOffset = 0;
};

bool ReadHeader(ItemReader* pReader) {
    std::string_view word;
    // The word runs to the next blank, so a byte order mark before it or a letter after it makes
    // it differ. A wrong word records no stop in the reader.
    return pReader->ReadWord(&word) && word == kLegacyHeader;
}

// Moves a window that lies on no monitor to (100, 100). False when the
// rectangle is inverted or empty and cannot be placed.
bool CorrectOffScreen(PersWndSetting* pRecord) {
    RECT& rc = pRecord->m_rcWindow;
    // A maximised window keeps its rectangle wherever it lies, and no monitor is asked for.
    if (pRecord->m_bMaximized || MonitorFromRect(&rc, MONITOR_DEFAULTTONULL) != nullptr) {
        return true;
    }
    const POINT pt = Lkp::g_ptFallbackPos;
    // A rectangle whose right and bottom are both 0 just gets a new corner; those two stay 0. This
    // test must come before the next one, which would refuse it whenever left or top is not
    // negative.
    if (rc.right == 0 && rc.bottom == 0) {
        rc.left = pt.x;
        rc.top = pt.y;
        return true;
    }
    if (rc.bottom <= rc.top || rc.right <= rc.left) {
        return false;
    }
    // 64-bit arithmetic: a far-away rectangle may not fit 32 bits once moved.
    const std::int64_t nRight = std::int64_t{rc.right} + pt.x - rc.left;
    const std::int64_t nBottom = std::int64_t{rc.bottom} + pt.y - rc.top;
    // The right edge lies beyond the left and the bottom below the top here, so each sum exceeds
    // the fallback coordinate and only the upper bound can be passed.
    if (nRight > INT32_MAX || nBottom > INT32_MAX) {
        return false;
    }
    // The size is kept: with the fallback (100, 100), the rectangle (5000, 4000, 5800, 4600)
    // becomes (100, 100, 900, 700).
    rc = RECT{pt.x, pt.y, static_cast<LONG>(nRight), static_cast<LONG>(nBottom)};
    return true;
}

// Reads a count and then that many entries of id, size, position and visible flag; fill turns the
// last three into the map's value type. A repeated id overwrites the earlier entry, so the map can
// end up smaller than *pnCount.
template <class TInfo, class TFill>
bool ReadEntries(ItemReader* pReader, ULONG nMax, ULONG* pnCount, std::map<ULONG, TInfo>* pMap,
                 TFill fill) {
    if (!pReader->ReadULong(pnCount)) {
        return false;
    }
    // Checked before the loop, so a damaged count is reported at the count itself and not at some
    // later item.
    if (*pnCount > nMax) {
        return pReader->Fail(ELegacyStop::eLimit, pReader->ItemStart());
    }
    for (ULONG n = 0; n < *pnCount; ++n) {
        LONG lId = 0;
        LONG lSize = 0;
        LONG lPosition = 0;
        bool bVisible = false;
        if (!pReader->ReadLong(&lId) || !pReader->ReadLong(&lSize) ||
            !pReader->ReadLong(&lPosition) || !pReader->ReadFlag(&bVisible)) {
            return false;
        }
        // The id is stored with the same 32 bits, read as unsigned.
        (*pMap)[static_cast<ULONG>(lId)] = fill(lSize, lPosition, bVisible);
    }
    return true;
}

// Collects both lists in local maps and touches the record only when they are whole. The table id
// is a single item and so holds no blanks.
bool ReadTable(ItemReader* pReader, PersWndSetting* pRecord) {
    std::u16string strTableId;
    if (!pReader->ReadText(&strTableId)) {
        return false;
    }
    ULONG nColumns = 0;
    ULONG nRows = 0;
    std::map<ULONG, ColumnInfo> mapColumns;
    std::map<ULONG, RowInfo> mapRows;
    if (!ReadEntries(pReader, kLegacyMaxColumns, &nColumns, &mapColumns,
                     [](LONG w, LONG p, bool v) {
                         return ColumnInfo{w, p, v};
                     }) ||
        !ReadEntries(pReader, kLegacyMaxRows, &nRows, &mapRows, [](LONG h, LONG p, bool v) {
            return RowInfo{h, p, v};
        })) {
        return false;
    }
    // A table id that repeats within a record replaces the earlier table.
    TableInfo& table = pRecord->m_mapTables[strTableId];
    // These are the counts the file gives, which exceed the sizes of the maps when ids repeat.
    table.m_nColumns = nColumns;
    table.m_nRows = nRows;
    table.m_mapColumns = std::move(mapColumns);
    table.m_mapRows = std::move(mapRows);
    return true;
}

bool ReadRecord(ItemReader* pReader, KCLkpSettingMap* pMap) {
    // Taken before the first read, because ItemStart has moved on to the maximised flag by the
    // time the rectangle is judged.
    const std::size_t nRecordStart = pReader->Offset();
    PersWndSetting record;
    LONG lId = 0;
    RECT& rc = record.m_rcWindow;
    if (!pReader->ReadLong(&lId) || !pReader->ReadLong(&rc.left) || !pReader->ReadLong(&rc.top) ||
        !pReader->ReadLong(&rc.right) || !pReader->ReadLong(&rc.bottom) ||
        !pReader->ReadFlag(&record.m_bMaximized)) {
        return false;
    }
    // Has to wait for the maximised flag, which follows the rectangle in the file and decides
    // whether it may be moved.
    if (!CorrectOffScreen(&record)) {
        return pReader->Fail(ELegacyStop::eOffScreen, nRecordStart);
    }
    LONG lTables = 0;
    if (!pReader->ReadLong(&lTables)) {
        return false;
    }
    // A count of 10 passes and 11 stops the reading. A negative count passes too; the loop then
    // does not run and the record has no tables.
    if (lTables > kLegacyMaxTables) {
        return pReader->Fail(ELegacyStop::eLimit, pReader->ItemStart());
    }
    for (LONG n = 0; n < lTables; ++n) {
        if (!ReadTable(pReader, &record)) {
            return false;
        }
    }
    pMap->AddWndSettings(lId, &record);
    return true;
}

}  // namespace

std::optional<std::string> LoadLegacyFile(const std::filesystem::path& pthFile) {
    std::string bytes;
    if (!Gen::ReadRegularFile(pthFile, &bytes)) {
        return std::nullopt;
    }
    return bytes;
}

LegacyReadResult ReadLegacySettings(std::string_view bytes, KCLkpSettingMap* pMap) noexcept {
    LegacyReadResult result;
    ItemReader reader(bytes);
    // The function is noexcept, so an exception that got past this block, such as a failed
    // allocation, would end the program.
    try {
        // Returns the defaults, with header false and stop eNoHeader. The reader's own stop must
        // not be copied here, since it is still eNone after a wrong word or a null map.
        if (pMap == nullptr || !ReadHeader(&reader)) {
            result.stopOffset = 0;
            return result;
        }
        // Set before the other items are read, so a file cut off right after the header still
        // counts as a legacy file.
        result.header = true;
        // Read only to get past them; ReadLegacyResolution is the function that returns these two
        // numbers.
        LONG lWidth = 0;
        LONG lHeight = 0;
        if (reader.ReadLong(&lWidth) && reader.ReadLong(&lHeight) &&
            reader.ReadLong(&result.announced)) {
            // Compared as signed numbers, so an announced count of -1 or 0 reads no record and the
            // result is complete.
            while (static_cast<LONG>(result.records) < result.announced &&
                   ReadRecord(&reader, pMap)) {
                // Counted after the record was added, so when the third record fails this is 2,
                // which is also that record's zero-based index.
                ++result.records;
            }
        }
    } catch (...) {
        // Ends the reading as a bad item does; the records added so far stay.
        reader.Fail(ELegacyStop::eFailure, reader.ItemStart());
    }
    result.stop = reader.Stop();
    result.complete = result.stop == ELegacyStop::eNone;
    // When complete, Offset also skips trailing blanks. Text after the last announced record is
    // not read and does not make the result incomplete.
    result.stopOffset = result.complete ? reader.Offset() : reader.StopOffset();
    return result;
}

bool HasLegacyHeader(std::string_view bytes) noexcept {
    ItemReader reader(bytes);
    return ReadHeader(&reader);
}

Gen::FileResult LegacyFileResult(const LegacyReadResult& result, std::string_view bytes) {
    Gen::FileResult out;
    if (!result.header) {
        out.Add(Gen::FileProblem::eWrongKind,
                "not a legacy settings file: it does not begin with \"" +
                    std::string(kLegacyHeader) + "\"");
        return out;
    }
    if (result.complete) {
        return out;
    }
    // When the screen size or the count itself failed, announced is still 0, so this is false and
    // the issue gets no record index.
    const bool bInRecord = static_cast<LONG>(result.records) < result.announced;
    Gen::FileProblem what = Gen::FileProblem::eDamagedRecord;
    if (result.stop == ELegacyStop::eEndOfFile) {
        what = Gen::FileProblem::eMalformed;
    } else if (result.stop == ELegacyStop::eFailure) {
        what = Gen::FileProblem::eNotReadable;
    }
    std::string detail = LegacyStopText(result.stop);
    // For a stop in the third of five records this adds " (2 of the 5 records it announces read)".
    if (result.announced > 0) {
        detail += " (" + std::to_string(result.records) + " of the " +
                  std::to_string(result.announced) + " records it announces read)";
    }
    Gen::FileIssue& issue = out.Add(what, std::move(detail));
    issue.offset = result.stopOffset;
    // The bytes must be the ones the result came from, or the offset would name a wrong line.
    if (!bytes.empty()) {
        int line = 0;
        int column = 0;
        Gen::LineColumnAt(bytes, result.stopOffset, &line, &column);
        issue.line = line;
        issue.column = column;
    }
    if (bInRecord) {
        issue.record = result.records;
    }
    return out;
}

// Looks at nothing after the two numbers, so a file damaged further on still gives its resolution.
std::optional<ScreenResolution> ReadLegacyResolution(std::string_view bytes) noexcept {
    ItemReader reader(bytes);
    ScreenResolution res;
    if (ReadHeader(&reader) && reader.ReadLong(&res.m_lX) && reader.ReadLong(&res.m_lY)) {
        return res;
    }
    return std::nullopt;
}

LegacyReadResult CheckLegacySettingsFile(const std::filesystem::path& file) noexcept {
    try {
        std::optional<std::string> bytes = LoadLegacyFile(file);
        if (!bytes) {
            return LegacyReadResult{};
        }
        // Needed even though its content is dropped, because ReadLegacySettings treats a null map
        // like a missing header.
        KCLkpSettingMap scratch;
        return ReadLegacySettings(*bytes, &scratch);
    } catch (...) {
        // Out of memory for the file's bytes or the scratch map.
        LegacyReadResult result;
        result.stop = ELegacyStop::eFailure;
        return result;
    }
}

const char* LegacyStopText(ELegacyStop stop) noexcept {
    switch (stop) {
        case ELegacyStop::eNone:
            return "every record was read";
        case ELegacyStop::eNoHeader:
            return "no legacy header";
        case ELegacyStop::eEndOfFile:
            return "the file ends early";
        case ELegacyStop::eBadItem:
            return "an item that cannot be read";
        case ELegacyStop::eLimit:
            // The numbers are typed out here, so they must change together with the kLegacyMax
            // constants.
            return "a count above its limit (10 tables, 100 columns or rows)";
        case ELegacyStop::eOffScreen:
            return "a rectangle off every monitor that cannot be moved on screen";
        case ELegacyStop::eFailure:
            return "the reading failed";
    }
    return "unknown";
}

}  // namespace Lkp
