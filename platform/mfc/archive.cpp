/*
 * Turns values and objects into a flat run of bytes and back. The insertion operators append
 * through PutLittleEndian and Write; the extraction operators advance m_nReadPos through
 * GetLittleEndian and ReadExactly. Plain values carry no type mark, so a reader must extract the
 * same types in the same order as they were inserted. Objects get a class record in front, and
 * their own Serialize then calls back into the same archive for the contents.
 */
#include "platform/mfc/archive.h"

#include <cstring>
#include <string>

#include "platform/mfc/object.h"

namespace {
// Tags in front of a stored object: no object, or an object whose class
// record (schema and name) follows.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
}  // namespace

CArchive::CArchive(std::vector<BYTE>& buffer, UINT nMode) : m_buffer(buffer), m_nMode(nMode) {}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    // With nothing to write, lpBuf is not looked at.
    if (nMax == 0) {
        return;
    }
    const auto* p = static_cast<const BYTE*>(lpBuf);
    m_buffer.insert(m_buffer.end(), p, p + nMax);
}

// Gives what is left when that is less than asked: with 10 bytes stored and the position at 8,
// asking for 4 copies 2 and returns 2. The position never passes the size, so the subtraction
// cannot wrap.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    const std::size_t nLeft = m_buffer.size() - m_nReadPos;
    const std::size_t n = nMax < nLeft ? nMax : nLeft;
    if (n != 0) {
        std::memcpy(lpBuf, m_buffer.data() + m_nReadPos, n);
        m_nReadPos += n;
    }
    return static_cast<UINT>(n);
}

// All or nothing: the check comes before the copy, so a failure leaves the position and lpBuf as
// they were.
void CArchive::ReadExactly(void* lpBuf, std::size_t nBytes) {
    if (m_buffer.size() - m_nReadPos < nBytes) {
        throw CArchiveException(CArchiveException::endOfFile, "archive: read past the end");
    }
    Read(lpBuf, static_cast<UINT>(nBytes));
}

template <typename T>
void CArchive::PutLittleEndian(T value) {
    BYTE bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Lowest byte first whatever the host's byte order: the WORD 0x1234 becomes 0x34, 0x12.
        bytes[i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
    }
    Write(bytes, sizeof(T));
}

template <typename T>
T CArchive::GetLittleEndian() {
    BYTE bytes[sizeof(T)];
    ReadExactly(bytes, sizeof(T));
    ULONGLONG n = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Widened before the shift, because a BYTE would be promoted only to int, too narrow for
        // the upper bytes of a 64-bit value.
        n |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
    }
    return static_cast<T>(n);
}

CArchive& CArchive::operator<<(BYTE by) {
    PutLittleEndian(by);
    return *this;
}
CArchive& CArchive::operator<<(WORD w) {
    PutLittleEndian(w);
    return *this;
}
CArchive& CArchive::operator<<(DWORD dw) {
    PutLittleEndian(dw);
    return *this;
}
CArchive& CArchive::operator<<(LONG l) {
    // Stored as its two's complement bits: -2 goes out as 0xFFFFFFFE, and the cast on extraction
    // restores the sign.
    PutLittleEndian(static_cast<DWORD>(l));
    return *this;
}
CArchive& CArchive::operator<<(ULONGLONG n) {
    PutLittleEndian(n);
    return *this;
}
CArchive& CArchive::operator<<(LONGLONG n) {
    PutLittleEndian(static_cast<ULONGLONG>(n));
    return *this;
}

// Text is its length in units (32 bits) followed by the units.
CArchive& CArchive::operator<<(const CString& str) {
    const std::u16string& s = str.Str();
    // A surrogate pair counts as two units. The text "Ab" is stored as 02 00 00 00 41 00 62 00.
    PutLittleEndian(static_cast<DWORD>(s.size()));
    for (char16_t c : s) {
        PutLittleEndian(static_cast<WORD>(c));
    }
    return *this;
}

CArchive& CArchive::operator<<(const RECT& rect) {
    return *this << rect.left << rect.top << rect.right << rect.bottom;
}

CArchive& CArchive::operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
    by = GetLittleEndian<BYTE>();
    return *this;
}
CArchive& CArchive::operator>>(WORD& w) {
    w = GetLittleEndian<WORD>();
    return *this;
}
CArchive& CArchive::operator>>(DWORD& dw) {
    dw = GetLittleEndian<DWORD>();
    return *this;
}
CArchive& CArchive::operator>>(LONG& l) {
    l = static_cast<LONG>(GetLittleEndian<DWORD>());
    return *this;
}
CArchive& CArchive::operator>>(ULONGLONG& n) {
    n = GetLittleEndian<ULONGLONG>();
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& n) {
    n = static_cast<LONGLONG>(GetLittleEndian<ULONGLONG>());
    return *this;
}

CArchive& CArchive::operator>>(CString& str) {
    // The bytes left are halved rather than the length doubled, which could overflow 32 bits: 7
    // bytes left allow at most 3 units.
    const DWORD nLength = GetLittleEndian<DWORD>();
    // Checked before allocating, so a damaged length cannot ask for gigabytes.
    if ((m_buffer.size() - m_nReadPos) / 2 < nLength) {
        throw CArchiveException(CArchiveException::endOfFile, "archive: text past the end");
    }
    std::u16string s(nLength, u'\0');
    for (char16_t& c : s) {
        c = static_cast<char16_t>(GetLittleEndian<WORD>());
    }
    str = CString(std::u16string_view(s));
    return *this;
}

CArchive& CArchive::operator>>(RECT& rect) {
    return *this >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

CArchive& CArchive::operator>>(CObject*& pOb) {
    // Null accepts an object of any class. The caller owns the result; the pointer's former value
    // is overwritten, not deleted.
    pOb = ReadObject(nullptr);
    return *this;
}

// A class CFoo of schema 1 gives FF FF, 01 00, 04 00, the four letters without a terminator, then
// the contents. Objects already written are not tracked, so storing one twice yields two separate
// objects on reading.
void CArchive::WriteObject(const CObject* pOb) {
    if (pOb == nullptr) {
        PutLittleEndian(kNullTag);
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    const std::size_t nName = std::strlen(pClass->m_lpszClassName);
    PutLittleEndian(kNewClassTag);
    PutLittleEndian(static_cast<WORD>(pClass->m_wSchema));
    PutLittleEndian(static_cast<WORD>(nName));
    Write(pClass->m_lpszClassName, static_cast<UINT>(nName));
    // Serialize is not const in the framework; storing does not change the object.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    const WORD wTag = GetLittleEndian<WORD>();
    if (wTag == kNullTag) {
        return nullptr;
    }
    if (wTag != kNewClassTag) {
        throw CArchiveException(CArchiveException::badClass, "archive: unknown object tag");
    }
    const WORD wSchema = GetLittleEndian<WORD>();
    const WORD nName = GetLittleEndian<WORD>();
    std::string name(nName, '\0');
    ReadExactly(name.data(), nName);

    CRuntimeClass* pClass = CRuntimeClass::FromName(name.c_str());
    // Refuses an unregistered name, a class that cannot be created by name, and one not derived
    // from the class requested.
    if (pClass == nullptr || pClass->m_pfnCreateObject == nullptr ||
        (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested))) {
        throw CArchiveException(CArchiveException::badClass, "archive: class not known here");
    }
    // Compared before the object exists, so Serialize never meets contents stored under another
    // schema number.
    if (pClass->m_wSchema != wSchema) {
        throw CArchiveException(CArchiveException::badSchema, "archive: schema differs");
    }
    CObject* pOb = pClass->CreateObject();
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The caller has not received the pointer yet, so the half-read object is freed here. The
        // read position is not wound back.
        delete pOb;
        throw;
    }
    return pOb;
}
