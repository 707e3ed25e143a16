// Run-time classes: derivation tests, dynamic creation, lookup by name, and
// objects written to and read from an archive.
#include "platform/mfc/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/archive.h"
#include "platform/mfc/csettings_store.h"
#include "platform/mfc/dump_context.h"
#include "platform/rect_equality.h"

namespace {

// DECLARE_DYNAMIC gives run-time type information only, so Shape can be tested for kinship but
// neither created by its run-time class nor serialized.
class Shape : public CObject {
    DECLARE_DYNAMIC(Shape)
};

class Square : public Shape {
    DECLARE_SERIAL(Square)
  public:
    LONG m_lSide = 0;
    CString m_strName;
    // The archive holds no field names, so both branches must handle the same fields in the same
    // order: side first, then name.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_lSide << m_strName;
        } else {
            ar >> m_lSide >> m_strName;
        }
    }
};

// A second class of another schema, to see schema checks.
class Circle : public Shape {
    DECLARE_SERIAL(Circle)
};

// The last argument of IMPLEMENT_SERIAL is the schema number stored with an object and checked on
// loading: 1 for Square, 2 for Circle. Shape has none because it is not serial.
IMPLEMENT_DYNAMIC(Shape, CObject)
IMPLEMENT_SERIAL(Square, Shape, 1)
IMPLEMENT_SERIAL(Circle, Shape, 2)

TEST(RuntimeClassTest, DerivationFollowsTheBaseClassChain) {
    EXPECT_TRUE(RUNTIME_CLASS(Square)->IsDerivedFrom(RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(RUNTIME_CLASS(Square)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(RUNTIME_CLASS(Square)->IsDerivedFrom(RUNTIME_CLASS(Square)));
    // Derivation runs one way: the chain from Square passes Shape and CObject, but the chain from
    // Shape never reaches Square.
    EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(RUNTIME_CLASS(Square)));
    EXPECT_FALSE(RUNTIME_CLASS(Square)->IsDerivedFrom(RUNTIME_CLASS(CSettingsStore)));
    EXPECT_FALSE(RUNTIME_CLASS(Square)->IsDerivedFrom(nullptr));

    Square square;
    // Going through a base reference shows that the class comes from the object's virtual
    // GetRuntimeClass and not from the static type.
    const CObject& object = square;
    EXPECT_EQ(object.GetRuntimeClass(), RUNTIME_CLASS(Square));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Shape)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(Circle)));
    EXPECT_TRUE(object.IsSerializable());
    EXPECT_STREQ(RUNTIME_CLASS(Square)->m_lpszClassName, "Square");
    EXPECT_EQ(RUNTIME_CLASS(Square)->m_nObjectSize, static_cast<int>(sizeof(Square)));
}

TEST(RuntimeClassTest, DynamicCreationAndLookupByName) {
    EXPECT_EQ(RUNTIME_CLASS(Shape)->CreateObject(), nullptr);
    EXPECT_FALSE(Shape().IsSerializable());
    // CreateObject returns a new object that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<CObject> created(CRuntimeClass::FromName("Square")->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(Square));
    EXPECT_EQ(CRuntimeClass::FromName("CSettingsStore"), RUNTIME_CLASS(CSettingsStore));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(ArchiveTest, NumbersTextRectanglesAndObjectsRoundTrip) {
    Square square;
    square.m_lSide = -12;
    square.m_strName = CString(u"\U0001F7E5 red");
    std::vector<BYTE> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        // The casts to const CObject* select the overload that writes an object with its class; a
        // null pointer is stored too and must read back as null.
        ar << BYTE{1} << WORD{0x0203} << DWORD{0x04050607} << LONG{-2} << ULONGLONG{1}
           << LONGLONG{-3} << RECT{1, 2, 3, 4} << static_cast<const CObject*>(&square)
           << static_cast<const CObject*>(nullptr);
    }
    // Little-endian, as on Windows.
    EXPECT_EQ(bytes[1], 0x03);
    // Values are packed without padding: the BYTE takes offset 0 and the WORD offsets 1 and 2, so
    // the DWORD starts at 3 with its low byte 0x07.
    EXPECT_EQ(bytes[3], 0x07);

    CArchive ar(bytes, CArchive::load);
    BYTE by = 0;
    WORD w = 0;
    DWORD dw = 0;
    LONG l = 0;
    ULONGLONG u = 0;
    LONGLONG ll = 0;
    RECT rc{};
    CObject* pFirst = nullptr;
    // Starts out non-null, so the null expected later can only come from the archive.
    CObject* pSecond = &square;
    ar >> by >> w >> dw >> l >> u >> ll >> rc >> pFirst >> pSecond;
    // Loading allocates the object. It gets an owner before the first ASSERT, which could leave
    // the test early and leak it.
    const std::unique_ptr<CObject> owner(pFirst);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(dw, 0x04050607u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(u, 1u);
    EXPECT_EQ(ll, -3);
    EXPECT_EQ(rc, (RECT{1, 2, 3, 4}));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(Square)));
    EXPECT_EQ(static_cast<Square*>(pFirst)->m_lSide, -12);
    EXPECT_EQ(static_cast<Square*>(pFirst)->m_strName, square.m_strName);
    EXPECT_EQ(pSecond, nullptr);
    // Everything stored has been read by now, so even one more byte must throw instead of leaving
    // by unchanged.
    EXPECT_THROW(ar >> by, CArchiveException);
}

TEST(ArchiveTest, ReadObjectRefusesWhatItCannotMake) {
    auto stored = [](const CObject* pObject) {
        std::vector<BYTE> bytes;
        CArchive ar(bytes, CArchive::store);
        ar << pObject;
        return bytes;
    };
    Square square;
    std::vector<BYTE> squareBytes = stored(&square);
    {
        // Not of the class asked for.
        CArchive ar(squareBytes, CArchive::load);
        // The stored class must be the requested one or derive from it; Square and Circle are only
        // siblings under Shape.
        EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(Circle)), CArchiveException);
    }
    {
        // Cut short inside the object's own data.
        std::vector<BYTE> cut(squareBytes.begin(), squareBytes.end() - 1);
        // The name is the last field written, so dropping the final byte leaves the name
        // incomplete.
        CArchive ar(cut, CArchive::load);
        EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
    }
    {
        // A schema other than the class's, and an unknown class name.
        std::vector<BYTE> other = squareBytes;
        // Byte 2 is the low byte of the stored schema. It goes from 1 to 9, which no longer
        // matches Square's.
        other[2] = 9;
        CArchive ar(other, CArchive::load);
        EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
        std::vector<BYTE> unknown = squareBytes;
        // Byte 6 is the first letter of the class name, so the lookup is for "Xquare" and finds no
        // class.
        unknown[6] = 'X';
        CArchive ar2(unknown, CArchive::load);
        EXPECT_THROW(ar2.ReadObject(nullptr), CArchiveException);
    }
    {
        // A text length far beyond the bytes there are.
        std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0x7F};
        // Read as little-endian, the four bytes give a length of 0x7FFFFFFF, or 2147483647, with
        // no text behind it.
        CArchive ar(huge, CArchive::load);
        CString text;
        EXPECT_THROW(ar >> text, CArchiveException);
    }
}

TEST(DumpContextTest, DumpNamesTheClass) {
    Square square;
    CDumpContext dc;
    square.Dump(dc);
    // rfind from position 0 tests for a prefix; the address after the dollar sign differs between
    // runs and is left out.
    EXPECT_EQ(dc.GetText().rfind("a Square at $", 0), 0u);
}

}  // namespace
