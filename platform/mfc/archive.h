// CArchive: the framework's serialisation stream, here over a byte buffer in
// memory. The settings store uses it to turn objects and rectangles into the
// binary values it keeps, and back.
//
//   std::vector<BYTE> bytes;
//   { CArchive ar(bytes, CArchive::store); ar << dwCount << pObject; }
//
// Numbers are written little-endian, as on Windows. A read past the end of the
// buffer, or an object of an unknown or unexpected class, throws
// CArchiveException; callers that must not throw (the settings store) catch it.
// Objects are written whole each time: the stream keeps no table of objects
// already written, so two pointers to one object come back as two objects.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "../export.h"
#include "../wintypes.h"
#include "cstring.h"

class CObject;
struct CRuntimeClass;

class LKP_API CArchiveException : public std::runtime_error {
  public:
    enum Cause { none, generic, badClass, badSchema, endOfFile };
    CArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class LKP_API CArchive {
  public:
    enum Mode : UINT { store = 0, load = 1 };

    // Storing appends to `buffer`; loading reads it from the start. The
    // archive keeps a reference: `buffer` must outlive it and, while loading,
    // must not change.
    CArchive(std::vector<BYTE>& buffer, UINT nMode);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }

    void Write(const void* lpBuf, UINT nMax);
    // The number of bytes copied, fewer than nMax at the end of the buffer.
    UINT Read(void* lpBuf, UINT nMax);

    // A null object is written as a null tag and read back as null.
    void WriteObject(const CObject* pOb);
    // Makes the stored object's class by name and lets it read itself. The
    // class must be registered and derived from pClassRefRequested (when not
    // null), and its schema must be the stored one.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(ULONGLONG n);
    CArchive& operator<<(LONGLONG n);
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(const RECT& rect);
    CArchive& operator<<(const CObject* pOb);

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(ULONGLONG& n);
    CArchive& operator>>(LONGLONG& n);
    CArchive& operator>>(CString& str);
    CArchive& operator>>(RECT& rect);
    CArchive& operator>>(CObject*& pOb);

  private:
    void ReadExactly(void* lpBuf, std::size_t nBytes);
    template <typename T>
    void PutLittleEndian(T value);
    template <typename T>
    T GetLittleEndian();

    std::vector<BYTE>& m_buffer;
    std::size_t m_nReadPos = 0;
    UINT m_nMode;
};
