// CSettingsStore over the stand-in registry, the overloads built on the
// virtual binary and DWORD ones, and the store-class selection of
// CSettingsStoreSP.
#include "platform/mfc/csettings_store.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/archive.h"
#include "platform/mfc/csettings_store_sp.h"
#include "platform/mfc/registry.h"

namespace {

using Registry::Root;

// A small serializable object for the CObject overloads. The serial macros give it the runtime
// class by which an archive can create a Point3 when the reader holds only a CObject pointer.
class Point3 : public CObject {
    DECLARE_SERIAL(Point3)
  public:
    LONG x = 0, y = 0, z = 0;
    // Both branches must use the same field order, since the archive holds only the bare values:
    // swapping two in one branch would exchange them on reading.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << x << y << z;
        } else {
            ar >> x >> y >> z;
        }
    }
};
IMPLEMENT_SERIAL(Point3, CObject, 1)

// Counts the calls of the virtual binary and DWORD operations, and how many
// objects of the class exist, to see the overloads built on them.
class CountingStore : public CSettingsStore {
    DECLARE_DYNCREATE(CountingStore)
  public:
    CountingStore() { ++s_nAlive; }
    ~CountingStore() override { --s_nAlive; }
    using CSettingsStore::Read;
    using CSettingsStore::Write;
    // Each override counts, then passes the call to the base class, so values still reach the
    // registry and can be read back. The using declarations above keep the other overloads
    // visible, which these overrides would otherwise hide.
    BOOL Write(LPCTSTR pszKey, LPBYTE pData, UINT nBytes) override {
        ++s_nBinaryCalls;
        return CSettingsStore::Write(pszKey, pData, nBytes);
    }
    BOOL Write(LPCTSTR pszKey, DWORD dwVal) override {
        ++s_nDwordCalls;
        return CSettingsStore::Write(pszKey, dwVal);
    }
    BOOL Read(LPCTSTR pszKey, BYTE** ppData, UINT* pBytes) override {
        ++s_nBinaryCalls;
        return CSettingsStore::Read(pszKey, ppData, pBytes);
    }
    BOOL Read(LPCTSTR pszKey, DWORD& dwVal) override {
        ++s_nDwordCalls;
        return CSettingsStore::Read(pszKey, dwVal);
    }
    // These accessors let a test see the settings that CSettingsStoreSP handed to the store it
    // created.
    BOOL ReadOnly() const { return m_bReadOnly; }
    BOOL Admin() const { return m_bAdmin; }
    DWORD UserData() const { return m_dwUserData; }

    // The counters are static because the store may be created through its runtime class, out of
    // the test's hands. The fixture's Reset does not touch them, so exact call totals count from
    // the start of the process.
    static inline int s_nAlive = 0;
    static inline int s_nBinaryCalls = 0;
    static inline int s_nDwordCalls = 0;
};
IMPLEMENT_DYNCREATE(CountingStore, CSettingsStore)

class SettingsStoreTest : public ::testing::Test {
  protected:
    SettingsStoreTest() { Reset(); }
    ~SettingsStoreTest() override { Reset(); }
    // The registry contents and the selected store class outlive a single test, so both are put
    // back before and after each one. A null class selects plain CSettingsStore again.
    static void Reset() {
        Registry::Reset();
        CSettingsStoreSP::SetRuntimeClass(nullptr);
    }
};

TEST_F(SettingsStoreTest, KeysOpenAndCloseOverTheRegistry) {
    CSettingsStore store(FALSE, FALSE);
    DWORD value = 0;
    EXPECT_FALSE(store.Write(u"V", DWORD{1}));  // no key open
    EXPECT_FALSE(store.Open(u"Software\\Karvex\\Pane"));
    ASSERT_TRUE(store.CreateKey(u"Software\\Karvex\\Pane"));
    EXPECT_TRUE(Registry::KeyExists(Root::CurrentUser, u"Software\\Karvex"));
    ASSERT_TRUE(store.Write(u"V", DWORD{1}));
    // A failed Open keeps the open key.
    EXPECT_FALSE(store.Open(u"Software\\Karvex\\Absent"));
    // The value was written as "V": names match without regard to case, as does the key path
    // opened in capitals below.
    ASSERT_TRUE(store.Read(u"v", value));
    EXPECT_EQ(value, 1u);
    store.Close();
    EXPECT_FALSE(store.Read(u"V", value));
    ASSERT_TRUE(store.Open(u"SOFTWARE\\KARVEX\\PANE"));
    EXPECT_TRUE(store.DeleteValue(u"V"));
    EXPECT_FALSE(store.DeleteValue(u"V"));

    CSettingsStore admin(TRUE, FALSE);
    ASSERT_TRUE(admin.CreateKey(u"Software\\Machine"));
    EXPECT_TRUE(Registry::KeyExists(Root::LocalMachine, u"Software\\Machine"));
    // The last argument picks the root, not the store's own mode: FALSE looks under the current
    // user, where this key does not exist, and TRUE finds it under the local machine.
    EXPECT_FALSE(store.DeleteKey(u"Software\\Machine", FALSE));
    EXPECT_TRUE(store.DeleteKey(u"Software\\Machine", TRUE));
    // Deleting a key takes its subkeys along, so Pane goes too although only its parent is named.
    EXPECT_TRUE(store.DeleteKey(u"Software\\Karvex", FALSE));
    EXPECT_FALSE(Registry::KeyExists(Root::CurrentUser, u"Software\\Karvex\\Pane"));
}

TEST_F(SettingsStoreTest, ReadOnlyStoreRefusesEveryChange) {
    // The key and value are made directly in the registry, because the store under test could not
    // create them itself.
    ASSERT_TRUE(Registry::CreateKey(Root::CurrentUser, u"K"));
    ASSERT_TRUE(Registry::SetValue(Root::CurrentUser, u"K", u"V", DWORD{5}));
    CSettingsStore store(FALSE, TRUE);
    BYTE byte = 0;
    EXPECT_FALSE(store.CreateKey(u"New"));
    ASSERT_TRUE(store.Open(u"K"));
    EXPECT_FALSE(store.Write(u"V", DWORD{6}));
    EXPECT_FALSE(store.Write(u"T", u"text"));
    EXPECT_FALSE(store.Write(u"B", &byte, 1));
    EXPECT_FALSE(store.DeleteValue(u"V"));
    EXPECT_FALSE(store.DeleteKey(u"K", FALSE));
    DWORD value = 0;
    // Reading still works, and the old 5 shows that the refused writes changed nothing on the way
    // to returning FALSE.
    ASSERT_TRUE(store.Read(u"V", value));
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(Registry::KeyExists(Root::CurrentUser, u"New"));
}

TEST_F(SettingsStoreTest, ValuesReadOnlyAsTheKindTheyWereWritten) {
    CSettingsStore store(FALSE, FALSE);
    ASSERT_TRUE(store.CreateKey(u"K"));
    BYTE bytes[] = {1, 2, 3};
    ASSERT_TRUE(store.Write(u"Number", DWORD{7}));
    ASSERT_TRUE(store.Write(u"Text", u"seven"));
    // The cast selects the string overload. A null string is stored as empty text, so the later
    // read succeeds and replaces "keep" with an empty string.
    ASSERT_TRUE(store.Write(u"Null", static_cast<LPCTSTR>(nullptr)));
    ASSERT_TRUE(store.Write(u"Blob", bytes, 3));
    // A null pointer with a nonzero length is refused.
    EXPECT_FALSE(store.Write(u"Bad", nullptr, 3));

    DWORD number = 0;
    // A marker text, to show that a read of the wrong kind leaves the output as it was.
    CString text(u"keep");
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    EXPECT_FALSE(store.Read(u"Text", number));
    EXPECT_FALSE(store.Read(u"Number", text));
    EXPECT_EQ(text.Str(), u"keep");
    EXPECT_FALSE(store.Read(u"Number", &pData, &nBytes));
    EXPECT_EQ(pData, nullptr);
    ASSERT_TRUE(store.Read(u"Null", text));
    EXPECT_EQ(text.Str(), u"");
    ASSERT_TRUE(store.Read(u"Blob", &pData, &nBytes));
    // A successful binary read hands the caller a new array, to be freed with delete[]; the owner
    // does so even if a later check fails.
    const std::unique_ptr<BYTE[]> owner(pData);
    EXPECT_EQ(std::vector<BYTE>(pData, pData + nBytes), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_FALSE(store.Read(u"Blob", nullptr, &nBytes));
}

TEST_F(SettingsStoreTest, DerivedOverloadsGoThroughTheVirtualBinaryAndDwordOnes) {
    CountingStore store;
    ASSERT_TRUE(store.CreateKey(u"K"));
    Point3 point;
    point.x = 1;
    point.y = -2;
    point.z = 3;
    ASSERT_TRUE(store.Write(u"Rect", CRect(1, 2, 3, 4)));
    ASSERT_TRUE(store.Write(u"Int", -9));
    ASSERT_TRUE(store.Write(u"Object", point));
    ASSERT_TRUE(store.Write(u"Pointer", static_cast<CObject*>(&point)));
    // The rectangle, the object and the pointer each take one binary write; the int takes the
    // DWORD one. The reads below repeat the pattern, which brings the totals to 6 and 2.
    EXPECT_EQ(CountingStore::s_nBinaryCalls, 3);
    EXPECT_EQ(CountingStore::s_nDwordCalls, 1);

    CRect rect;
    int n = 0;
    Point3 read;
    CObject* pRead = nullptr;
    ASSERT_TRUE(store.Read(u"Rect", rect));
    ASSERT_TRUE(store.Read(u"Int", n));
    ASSERT_TRUE(store.Read(u"Object", read));
    ASSERT_TRUE(store.Read(u"Pointer", pRead));
    // Reading through a CObject pointer creates a new object that the caller must delete.
    const std::unique_ptr<CObject> owner(pRead);
    EXPECT_EQ(CountingStore::s_nBinaryCalls, 6);
    EXPECT_EQ(CountingStore::s_nDwordCalls, 2);
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    // The -9 travels as the DWORD 4294967287 and must come back with its sign.
    EXPECT_EQ(n, -9);
    EXPECT_EQ(read.y, -2);
    ASSERT_NE(pRead, nullptr);
    ASSERT_TRUE(pRead->IsKindOf(RUNTIME_CLASS(Point3)));
    EXPECT_EQ(static_cast<Point3*>(pRead)->z, 3);

    // Values that do not decode read as absent and leave the output alone.
    ASSERT_TRUE(store.Write(u"Short", reinterpret_cast<LPBYTE>(&n), 2));
    rect = CRect(9, 9, 9, 9);
    // Two bytes are too few for a rectangle's four 32-bit fields.
    EXPECT_FALSE(store.Read(u"Short", rect));
    EXPECT_EQ(rect, CRect(9, 9, 9, 9));
    EXPECT_FALSE(store.Read(u"Short", read));
    // The owner above still holds the object pRead points to, so this call must neither delete nor
    // replace it.
    EXPECT_FALSE(store.Read(u"Short", pRead));
    EXPECT_FALSE(store.Read(u"Absent", n));
}

TEST_F(SettingsStoreTest, SelectedClassIsCreatedPerObjectAndDeletedWithIt) {
    // Only a class derived from CSettingsStore is accepted; Point3 is a CObject but not a store.
    EXPECT_FALSE(CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(Point3)));
    ASSERT_TRUE(CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(CountingStore)));
    // A refused class leaves the earlier choice in force, as the CountingStore created below
    // shows.
    EXPECT_FALSE(CSettingsStoreSP::SetRuntimeClass(RUNTIME_CLASS(CObject)));
    {
        // The 42 is user data that the wrapper passes on to the store it creates.
        CSettingsStoreSP regSP(42);
        CSettingsStore& reg = regSP.Create(TRUE, TRUE);
        ASSERT_TRUE(reg.IsKindOf(RUNTIME_CLASS(CountingStore)));
        auto& counting = static_cast<CountingStore&>(reg);
        EXPECT_TRUE(counting.Admin());
        EXPECT_TRUE(counting.ReadOnly());
        EXPECT_EQ(counting.UserData(), 42u);
        // A second Create returns the store made by the first, so one wrapper holds one object.
        // The wrapper deletes it at the end of this block, and the reference must not be used
        // after that.
        EXPECT_EQ(&regSP.Create(FALSE, FALSE), &reg);
        EXPECT_EQ(CountingStore::s_nAlive, 1);
    }
    EXPECT_EQ(CountingStore::s_nAlive, 0);

    ASSERT_TRUE(CSettingsStoreSP::SetRuntimeClass(nullptr));
    CSettingsStoreSP regSP;
    CSettingsStore& reg = regSP.Create(FALSE, FALSE);
    EXPECT_EQ(reg.GetRuntimeClass(), RUNTIME_CLASS(CSettingsStore));
    EXPECT_TRUE(reg.CreateKey(u"Plain"));
}

}  // namespace
