// Key and value operations of the redirected store: the map entries they make,
// the byte forms of values, the limits, the hand-over of other paths to the
// registry store, and the changed mark.
#include <algorithm>
#include <memory>

#include "platform/mfc/archive.h"
#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;

// Drives one store object through its key and value operations and checks each against the state
// all store objects share: the entry map and its changed mark. A key is an entry whose name ends
// in a backslash and whose bytes are empty; a value is an entry named after its key. CreateKey or
// Open sets the current key, which then decides whether value operations use the map or the
// registry, so tests do one of these first. Many clear the mark after their setup, so that only
// the operation under test can set it again.
class KeyOpsTest : public WorkspaceStoreTest {
  protected:
    KeyOpsTest() { store = std::make_unique<TestStore>(); }

    // Gives the raw bytes of an entry. A key entry is legitimately empty, so a missing one needs a
    // text of its own to be told apart.
    std::string Value(const std::u16string& storeKey) {
        auto it = StoreAccess::Map().find(storeKey);
        return it == StoreAccess::Map().end() ? "<absent>" : it->second;
    }

    std::unique_ptr<TestStore> store;
};

TEST_F(KeyOpsTest, CreateKeyMakesOneKeyEntryAndMarksOnlyTheFirstTime) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    EXPECT_EQ(store->m_strCurKey, kWorkspaceKey);
    EXPECT_TRUE(StoreAccess::Dirty());
    StoreAccess::SetDirty(false);
    // The trailing backslash names the same key, so this finds the existing entry and changes
    // nothing.
    ASSERT_TRUE(store->CreateKey(LkpAsWide((kWorkspace + u"\\").c_str())));
    EXPECT_FALSE(StoreAccess::Dirty());
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
    EXPECT_EQ(Value(kWorkspaceKey), "");
    // No entries are made for the keys above.
    EXPECT_EQ(StoreAccess::Map().count(kRoot), 0u);
}

TEST_F(KeyOpsTest, OpenFindsOnlyCreatedKeysAndKeepsTheCurrentKeyOtherwise) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->Write(TEXT("Flag"), DWORD{7}));
    // Values under a key that was never created do not make it openable.
    ASSERT_TRUE(store->CreateKey(LkpAsWide((kWorkspace + u"\\Pane").c_str())));
    ASSERT_TRUE(store->Write(TEXT("Width"), DWORD{1}));
    // Leaves the entry for Width in the map without its key, so Open must look for the key entry
    // itself and not for names that begin with it.
    StoreAccess::Map().erase(kWorkspaceKey + u"Pane\\");

    TestStore other;
    EXPECT_FALSE(other.Open(LkpAsWide((kWorkspace + u"\\Pane").c_str())));
    EXPECT_FALSE(other.Open(LkpAsWide((kWorkspace + u"\\Never").c_str())));
    EXPECT_EQ(other.m_strCurKey, u"");
    // Found in another case and another product version.
    ASSERT_TRUE(
        other.Open(TEXT("software\\karvex information technology\\Product\\18.2\\WORKSPACE")));
    // The current key takes the caller's spelling, not that of the entry found, and the version is
    // not part of it.
    EXPECT_EQ(other.m_strCurKey, u"HKEY_KARVEX_VIRTUAL_STORE\\WORKSPACE\\");
    // A failed Open must not disturb the key already open: Flag is still readable below.
    EXPECT_FALSE(other.Open(LkpAsWide((kWorkspace + u"\\Never").c_str())));
    DWORD flag = 0;
    EXPECT_TRUE(other.Read(TEXT("Flag"), flag));
    EXPECT_EQ(flag, 7u);
}

TEST_F(KeyOpsTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->Write(TEXT("Flag"), DWORD{1}));
    DWORD value = 0;
    ASSERT_TRUE(store->Read(TEXT("FLAG"), value));
    EXPECT_EQ(value, 1u);
    ASSERT_TRUE(store->Write(TEXT("fLaG"), DWORD{2}));
    // One entry for the key and one for the value: writing fLaG replaced the bytes of Flag and
    // added nothing.
    EXPECT_EQ(StoreAccess::Map().size(), 2u);
    EXPECT_EQ(Value(kWorkspaceKey + u"Flag"), Dword(2));
    EXPECT_EQ(StoreAccess::Map().find(kWorkspaceKey + u"FLAG")->first, kWorkspaceKey + u"Flag");
}

// Numbers are stored low byte first, text as UTF-16 with its terminator, and binary as given.
TEST_F(KeyOpsTest, WritersStoreTheirByteForms) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    BYTE blob[] = {0, 1, 0, 2};
    ASSERT_TRUE(store->Write(TEXT("Number"), DWORD{0x01020304}));
    ASSERT_TRUE(store->Write(TEXT("Text"), TEXT("Ab\U0001F600")));
    // A null text is stored as an empty one, just the two-byte terminator. That differs from a
    // zero-byte entry, which the readers treat as absent.
    ASSERT_TRUE(store->Write(TEXT("NullText"), static_cast<LPCTSTR>(nullptr)));
    ASSERT_TRUE(store->Write(TEXT("Blob"), blob, sizeof blob));
    ASSERT_TRUE(store->Write(TEXT("Rect"), CRect(1, -2, 3, 4)));
    ASSERT_TRUE(store->Write(TEXT("Int"), -5));
    EXPECT_EQ(Value(kWorkspaceKey + u"Number"), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(Value(kWorkspaceKey + u"Text"), Text(u"Ab\U0001F600"));
    EXPECT_EQ(Value(kWorkspaceKey + u"NullText"), std::string(2, '\0'));
    EXPECT_EQ(Value(kWorkspaceKey + u"Blob"), std::string("\0\1\0\2", 4));
    // The order is left, top, right, bottom; -2 is stored as its 32-bit two's complement,
    // 0xFFFFFFFE.
    EXPECT_EQ(Value(kWorkspaceKey + u"Rect"), Dword(1) + Dword(0xFFFFFFFE) + Dword(3) + Dword(4));
    EXPECT_EQ(Value(kWorkspaceKey + u"Int"), Dword(0xFFFFFFFB));
}

// Entries carry no type, so a reader judges by the bytes alone: a number needs exactly four, and
// text needs whole UTF-16 units with a NUL among them.
TEST_F(KeyOpsTest, ReadersDecodeEachFormAndLeaveOutputsOnFailure) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    auto& map = StoreAccess::Map();
    map[kWorkspaceKey + u"OneChar"] = Text(u"Z");               // 4 bytes
    // The bytes 41 00 00 00 are also the UTF-16 letter A followed by a NUL, which is why a number
    // can be read as text.
    map[kWorkspaceKey + u"Small"] = Dword(0x41);                // reads as "A"
    map[kWorkspaceKey + u"Zero"] = Dword(0);                    // reads as ""
    map[kWorkspaceKey + u"Three"] = std::string("\1\2\3", 3);   // neither
    // Four bytes long, so only the text reader refuses it; the number loop below leaves it out.
    map[kWorkspaceKey + u"NoNul"] = std::string("A\0B\0", 4);   // not text
    // Six units, or 12 bytes: too long for a number, while text ends after ab.
    map[kWorkspaceKey + u"Inner"] = Text(u"ab") + Text(u"cd");  // text up to first NUL
    map[kWorkspaceKey + u"Empty"] = "";                         // absent for all

    DWORD number = 99;
    EXPECT_TRUE(store->Read(TEXT("OneChar"), number));
    EXPECT_EQ(number, DWORD{u'Z'});
    CString text(u"keep");
    EXPECT_TRUE(store->Read(TEXT("Small"), text));
    EXPECT_EQ(text.Str(), u"A");
    EXPECT_TRUE(store->Read(TEXT("Zero"), text));
    EXPECT_EQ(text.Str(), u"");
    EXPECT_TRUE(store->Read(TEXT("Inner"), text));
    EXPECT_EQ(text.Str(), u"ab");

    for (const char16_t* name : {u"Three", u"NoNul", u"Empty", u"Absent"}) {
        // Set afresh for each name, so that a failed read which changes its output is caught on
        // that very name.
        text = u"keep";
        EXPECT_FALSE(store->Read(LkpAsWide(name), text));
        EXPECT_EQ(text.Str(), u"keep");
    }
    for (const char16_t* name : {u"Three", u"Inner", u"Empty", u"Absent"}) {
        number = 99;
        EXPECT_FALSE(store->Read(LkpAsWide(name), number));
        EXPECT_EQ(number, 99u);
    }
    // Starts out non-null to show that a failed binary read sets the pointer to null but leaves
    // the size alone.
    BYTE* pData = reinterpret_cast<BYTE*>(&number);
    UINT nBytes = 123;
    EXPECT_FALSE(store->Read(TEXT("Empty"), &pData, &nBytes));
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(nBytes, 123u);
    ASSERT_TRUE(store->Read(TEXT("Three"), &pData, &nBytes));
    // The reader allocates the buffer and the caller must free it with delete[]. Holding it here
    // also lets the last call below be given pData without losing the buffer.
    const std::unique_ptr<BYTE[]> owner(pData);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), nBytes), std::string("\1\2\3", 3));
    EXPECT_FALSE(store->Read(TEXT("Three"), nullptr, &nBytes));
    EXPECT_FALSE(store->Read(TEXT("Three"), &pData, nullptr));
}

TEST_F(KeyOpsTest, ZeroByteBinaryIsWrittenButReadsAsAbsent) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->Write(TEXT("Nothing"), static_cast<LPBYTE>(nullptr), 0));
    // The empty result, not the absent marker, shows that the write did make an entry, even though
    // each reader below reports failure.
    EXPECT_EQ(Value(kWorkspaceKey + u"Nothing"), "");
    DWORD number = 0;
    CString text;
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    CRect rect;
    EXPECT_FALSE(store->Read(TEXT("Nothing"), number));
    EXPECT_FALSE(store->Read(TEXT("Nothing"), text));
    EXPECT_FALSE(store->Read(TEXT("Nothing"), &pData, &nBytes));
    EXPECT_FALSE(store->Read(TEXT("Nothing"), rect));
}

TEST_F(KeyOpsTest, InheritedOverloadsRoundTripThroughTheMap) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->Write(TEXT("Rect"), CRect(10, 20, 110, 220)));
    ASSERT_TRUE(store->Write(TEXT("Int"), -42));
    CRect rect;
    int n = 0;
    ASSERT_TRUE(store->Read(TEXT("Rect"), rect));
    ASSERT_TRUE(store->Read(TEXT("Int"), n));
    EXPECT_EQ(rect, CRect(10, 20, 110, 220));
    EXPECT_EQ(n, -42);
    // The inherited overloads must end up in the redirected writers too; nothing may leak into the
    // registry under the original path.
    EXPECT_FALSE(Registry::KeyExists(Registry::Root::CurrentUser, kWorkspace));
}

TEST_F(KeyOpsTest, ValueSizeLimits) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    StoreAccess::SetDirty(false);
    // The limit is 0x20000 bytes with the terminator: 65535 units and a NUL make 65536 units of
    // two bytes, exactly the limit. One more unit would need 0x20002.
    const std::u16string longest(65535, u'x');
    const std::u16string tooLong(65536, u'x');
    std::vector<BYTE> bytes(0x20001, 7);
    EXPECT_FALSE(store->Write(TEXT("Text"), LkpAsWide(tooLong.c_str())));
    EXPECT_FALSE(store->Write(TEXT("Blob"), bytes.data(), 0x20001));
    // A null pointer is refused only with a size above zero; with size 0 it writes an empty entry.
    EXPECT_FALSE(store->Write(TEXT("Blob"), nullptr, 1));
    EXPECT_FALSE(store->Write(LkpAsWide(std::u16string(1025, u'n').c_str()), DWORD{1}));
    EXPECT_FALSE(store->Write(TEXT(""), DWORD{1}));
    EXPECT_FALSE(store->Write(static_cast<LPCTSTR>(nullptr), DWORD{1}));
    // A name ending in a backslash would make an entry that looks like a key.
    EXPECT_FALSE(store->Write(TEXT("Name\\"), TEXT("x")));
    // Only the key entry is there: a refused write leaves neither an entry nor a mark.
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
    EXPECT_FALSE(StoreAccess::Dirty());

    ASSERT_TRUE(store->Write(TEXT("Text"), LkpAsWide(longest.c_str())));
    EXPECT_EQ(Value(kWorkspaceKey + u"Text").size(), 0x20000u);
    ASSERT_TRUE(store->Write(TEXT("Blob"), bytes.data(), 0x20000));
    EXPECT_EQ(Value(kWorkspaceKey + u"Blob").size(), 0x20000u);
    ASSERT_TRUE(store->Write(LkpAsWide(std::u16string(1024, u'n').c_str()), DWORD{1}));
    EXPECT_TRUE(StoreAccess::Dirty());
    CString text;
    ASSERT_TRUE(store->Read(TEXT("Text"), text));
    EXPECT_EQ(text.Str(), longest);
}

TEST_F(KeyOpsTest, DeleteKeyRemovesTheSubtreeOnly) {
    // AB begins with the same letter as A but is its sibling, so it catches a delete that compares
    // names without the separating backslash.
    for (const char16_t* sub : {u"\\A\\B\\C", u"\\A", u"\\A\\B", u"\\AB", u"\\X"}) {
        ASSERT_TRUE(store->CreateKey(LkpAsWide((kWorkspace + sub).c_str())));
        ASSERT_TRUE(store->Write(TEXT("Value"), DWORD{1}));
    }
    // With no key open, the delete below has only its path to go by.
    store->Close();
    StoreAccess::SetDirty(false);
    // Given in another case and another product version.
    ASSERT_TRUE(store->DeleteKey(
        TEXT("SOFTWARE\\Karvex Information Technology\\Product\\9\\workspace\\a"), FALSE));
    EXPECT_TRUE(StoreAccess::Dirty());
    std::vector<std::u16string> left;
    for (const auto& entry : StoreAccess::Map()) {
        left.push_back(entry.first);
    }
    std::sort(left.begin(), left.end());
    // Five keys with one value each make ten entries; A, A\B and A\B\C take six with them, and
    // four remain.
    EXPECT_EQ(left,
              (std::vector<std::u16string>{kWorkspaceKey + u"AB\\", kWorkspaceKey + u"AB\\Value",
                                           kWorkspaceKey + u"X\\", kWorkspaceKey + u"X\\Value"}));
}

TEST_F(KeyOpsTest, DeleteKeyRefusals) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->CreateKey(LkpAsWide((kWorkspace + u"\\A").c_str())));
    StoreAccess::SetDirty(false);
    // The path given exactly as the current key, and an absent key.
    EXPECT_FALSE(store->DeleteKey(LkpAsWide(store->m_strCurKey.c_str()), FALSE));
    EXPECT_FALSE(store->DeleteKey(LkpAsWide((kWorkspace + u"\\Absent").c_str()), FALSE));
    EXPECT_EQ(StoreAccess::Map().size(), 2u);
    EXPECT_FALSE(StoreAccess::Dirty());
    // The current key stays, even when it lay below the removed key.
    ASSERT_TRUE(store->DeleteKey(LkpAsWide(kWorkspace.c_str()), FALSE));
    EXPECT_TRUE(StoreAccess::Map().empty());
    // The store now names a key that has no entry; deleting does not reset it.
    EXPECT_EQ(store->m_strCurKey, kWorkspaceKey + u"A\\");
}

TEST_F(KeyOpsTest, DeleteValue) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    ASSERT_TRUE(store->Write(TEXT("Flag"), DWORD{1}));
    StoreAccess::SetDirty(false);
    EXPECT_FALSE(store->DeleteValue(TEXT("Absent")));
    // An empty name joined to the current key would be the key's own entry, so it must be refused.
    EXPECT_FALSE(store->DeleteValue(TEXT("")));
    EXPECT_FALSE(StoreAccess::Dirty());
    EXPECT_TRUE(store->DeleteValue(TEXT("FLAG")));
    EXPECT_TRUE(StoreAccess::Dirty());
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
}

TEST_F(KeyOpsTest, PathsNotRedirectedGoToTheRegistry) {
    const std::u16string other = kProduct + u"Settings";
    ASSERT_TRUE(store->CreateKey(LkpAsWide(other.c_str())));
    // Outside the redirected paths the current key is the path itself with a backslash added,
    // without the virtual root.
    EXPECT_EQ(store->m_strCurKey, other + u"\\");
    ASSERT_TRUE(store->Write(TEXT("Count"), DWORD{3}));
    ASSERT_TRUE(store->Write(TEXT("Name"), TEXT("main")));
    EXPECT_TRUE(StoreAccess::Map().empty());
    EXPECT_FALSE(StoreAccess::Dirty());
    const auto value = Registry::GetValue(Registry::Root::CurrentUser, other, u"Count");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::get<DWORD>(*value), 3u);

    // A second store object finds the values through the registry, so they do not depend on the
    // state of the writer.
    TestStore reader;
    ASSERT_TRUE(reader.Open(LkpAsWide(other.c_str())));
    CString name;
    ASSERT_TRUE(reader.Read(TEXT("Name"), name));
    EXPECT_EQ(name.Str(), u"main");
    EXPECT_TRUE(reader.DeleteValue(TEXT("Name")));
    EXPECT_FALSE(reader.Read(TEXT("Name"), name));
    EXPECT_FALSE(reader.Open(LkpAsWide((kProduct + u"Absent").c_str())));
    EXPECT_TRUE(reader.DeleteKey(LkpAsWide(other.c_str()), FALSE));
    EXPECT_FALSE(Registry::KeyExists(Registry::Root::CurrentUser, other));
}

TEST_F(KeyOpsTest, AfterCloseEveryValueOperationGoesToTheRegistryStore) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    // Close empties the current key but leaves the map alone, so the key entry is still counted at
    // the end.
    store->Close();
    EXPECT_EQ(store->m_strCurKey, u"");
    // The registry store has no open key, so each one fails without touching the map.
    EXPECT_FALSE(store->Write(TEXT("Flag"), DWORD{1}));
    DWORD value = 0;
    EXPECT_FALSE(store->Read(TEXT("Flag"), value));
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
}

TEST_F(KeyOpsTest, FragmentReachingIntoTheProductKeyMatchesPathsButNotStoreKeys) {
    // The fragment includes the product key, which the translation to a store key replaces by the
    // virtual root. The path therefore matches, but the current key made from it does not.
    KCLkpSettingsStore::AddRedirectedRegPath(u"Karvex Information Technology\\Product");
    const std::u16string path = kProduct + u"Other";
    ASSERT_TRUE(store->CreateKey(LkpAsWide(path.c_str())));
    EXPECT_EQ(store->m_strCurKey, kRoot + u"Other\\");
    EXPECT_EQ(StoreAccess::Map().count(kRoot + u"Other\\"), 1u);
    // The current key is no longer redirected: the write goes to the registry
    // store, which has no key open.
    EXPECT_FALSE(store->Write(TEXT("Flag"), DWORD{1}));
    EXPECT_EQ(StoreAccess::Map().size(), 1u);
    // DeleteKey is given the full path, which matches the fragment again, so it reaches the map
    // entry that the write could not.
    EXPECT_TRUE(store->DeleteKey(LkpAsWide(path.c_str()), FALSE));
    EXPECT_TRUE(StoreAccess::Map().empty());
}

TEST_F(KeyOpsTest, ClearEmptiesMapAndCurrentKeyAndMarksChanged) {
    ASSERT_TRUE(store->CreateKey(LkpAsWide(kWorkspace.c_str())));
    StoreAccess::SetDirty(false);
    // Unlike Close, this also drops the entries, and losing them counts as a change.
    store->Clear();
    EXPECT_TRUE(StoreAccess::Map().empty());
    EXPECT_EQ(store->m_strCurKey, u"");
    EXPECT_TRUE(StoreAccess::Dirty());
}

}  // namespace
