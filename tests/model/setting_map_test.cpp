/*
 * Exercises KCLkpSettingMap, which owns one saved-settings record per window id. Most ways in
 * store a clone of the caller's record, while adopting takes the record itself; the tests tell
 * these apart by comparing pointers, by the left edge that marks each record, and by counting live
 * instances. Further tests make cloning fail, pass null, copy between maps and call the file
 * operations. The live-instance counter is static and shared by two tests, each of which needs it
 * to be zero at its start and leaves it so.
 */
#include "model/setting_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// The left edge serves as the record's mark, which LeftOf reads back from a map.
PersWndSetting Window(LONG nLeft) {
    PersWndSetting rec;
    rec.m_rcWindow = {nLeft, 0, nLeft + 100, 100};
    return rec;
}

// An absent id gives -9999, an edge no test uses, so a lost record fails the comparison instead of
// dereferencing null.
LONG LeftOf(const KCLkpSettingMap& map, LONG lId) {
    const KCLkpBaseSavedSettings* p = map.GetWndSettings(lId);
    return p ? p->m_rcWindow.left : -9999;
}

// Counts live instances so tests can see that the map destroys what it owns.
class CountedRecord : public KCLkpBaseSavedSettings {
  public:
    static inline int s_nLive = 0;
    CountedRecord() { ++s_nLive; }
    // Clone goes through this constructor. A generated copy constructor would not count, while the
    // destructor would still subtract, and the counter would drop below zero.
    CountedRecord(const CountedRecord& o) : KCLkpBaseSavedSettings(o) { ++s_nLive; }
    ~CountedRecord() override { --s_nLive; }
    KCLkpBaseSavedSettings* Clone() const override { return new CountedRecord(*this); }
};

// A record whose clone fails as an allocation would.
class FailingCloneRecord : public KCLkpBaseSavedSettings {
  public:
    KCLkpBaseSavedSettings* Clone() const override { throw std::bad_alloc(); }
};

TEST(SettingMap, InsertSemantics) {
    KCLkpSettingMap map;
    const PersWndSetting a = Window(1), b = Window(2);

    map.InsertNewWndSettings(5, &a);
    // Id 5 is taken, so the second insert changes nothing and the edge stays 1.
    map.InsertNewWndSettings(5, &b);
    EXPECT_EQ(LeftOf(map, 5), 1);

    // Adding replaces the record of an id already present, so the edge becomes 2 and the size
    // stays 1.
    map.AddWndSettings(5, &b);
    EXPECT_EQ(LeftOf(map, 5), 2);
    EXPECT_EQ(map.Size(), 1u);

    // Copying only overwrites: id 7 has no record, so no entry is made for it.
    map.CopyWndSettings(7, &a);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.GetWndSettings(7), nullptr);

    map.CopyWndSettings(5, &a);
    EXPECT_EQ(LeftOf(map, 5), 1);

    map.AddWndSettings(-1, &b);  // the invalid window id is an ordinary key
    EXPECT_EQ(LeftOf(map, -1), 2);
    EXPECT_EQ(map.Size(), 2u);
}

TEST(SettingMap, StoresIndependentClones) {
    KCLkpSettingMap map;
    {
        KCLkpDockedSavedSettings dock;
        dock.m_nDockType = 3;
        map.AddWndSettings(1, &dock);
        EXPECT_NE(map.GetWndSettings(1), &dock);
        dock.m_nDockType = 9;
    }
    // The source was changed to 9 and has gone out of scope by now. The map's record still has the
    // 3 it was added with, and the cast shows that it kept the docked class.
    const auto* p = dynamic_cast<const KCLkpDockedSavedSettings*>(map.GetWndSettings(1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nDockType, 3);
}

TEST(SettingMap, OwnRecordPassedBackIsReplacedSafely) {
    KCLkpSettingMap map;
    PersWndSetting a = Window(4);
    a.m_mapTables[u"t"].m_nColumns = 3;
    map.AddWndSettings(1, &a);

    // The argument is the very record being replaced, so it must be cloned before the old one is
    // destroyed. The table is checked as well, since it is nested data that a clone of a dead
    // record would lose.
    map.AddWndSettings(1, map.GetWndSettings(1));
    ASSERT_NE(map.GetWndSettings(1), nullptr);
    EXPECT_EQ(LeftOf(map, 1), 4);
    EXPECT_EQ(map.GetWndSettings(1)->m_mapTables.at(u"t").m_nColumns, 3u);

    map.CopyWndSettings(1, map.GetWndSettings(1));
    EXPECT_EQ(LeftOf(map, 1), 4);
    EXPECT_EQ(map.GetWndSettings(1)->m_mapTables.at(u"t").m_nColumns, 3u);
}

TEST(SettingMap, FailingCloneLeavesOldRecord) {
    KCLkpSettingMap map;
    const PersWndSetting a = Window(8);
    map.AddWndSettings(1, &a);
    // Kept to compare identity: after a failed clone the map must hold the same object, not merely
    // an equal one.
    const KCLkpBaseSavedSettings* pBefore = map.GetWndSettings(1);

    const FailingCloneRecord bad;
    EXPECT_THROW(map.AddWndSettings(1, &bad), std::bad_alloc);
    EXPECT_EQ(map.GetWndSettings(1), pBefore);
    EXPECT_EQ(LeftOf(map, 1), 8);

    EXPECT_THROW(map.CopyWndSettings(1, &bad), std::bad_alloc);
    EXPECT_EQ(LeftOf(map, 1), 8);

    // Ids 2 and 3 are new. If the map made the entry before cloning, the exception would leave an
    // id with no record and the size would grow.
    EXPECT_THROW(map.AddWndSettings(2, &bad), std::bad_alloc);
    EXPECT_THROW(map.InsertNewWndSettings(3, &bad), std::bad_alloc);
    EXPECT_EQ(map.Size(), 1u);  // no entry without a record
}

TEST(SettingMap, DestroysWhatItOwns) {
    ASSERT_EQ(CountedRecord::s_nLive, 0);
    {
        const CountedRecord rec;
        KCLkpSettingMap map;
        map.AddWndSettings(1, &rec);
        map.AddWndSettings(2, &rec);
        map.AddWndSettings(1, &rec);  // replaced: old one destroyed
        // The local record and the clones under ids 1 and 2 make 3; a replaced record that was not
        // destroyed would make it 4.
        EXPECT_EQ(CountedRecord::s_nLive, 3);
        map.InsertNewWndSettings(2, &rec);  // present: not cloned
        EXPECT_EQ(CountedRecord::s_nLive, 3);
        map.RemoveWndSettings(2);
        // No record has this id, so the call does nothing: only the removal of id 2 takes the
        // count from 3 to 2.
        map.RemoveWndSettings(42);
        EXPECT_EQ(CountedRecord::s_nLive, 2);
        EXPECT_EQ(map.Size(), 1u);
        map.Clear();
        EXPECT_EQ(CountedRecord::s_nLive, 1);
        EXPECT_EQ(map.Size(), 0u);
        // These two are left for the map's destructor, so the final zero covers that path as well
        // as Clear and removal.
        map.AddWndSettings(3, &rec);
        map.AddWndSettings(4, &rec);
    }
    EXPECT_EQ(CountedRecord::s_nLive, 0);
}

TEST(SettingMap, AdoptNewInsertsOnlyAndOwnsWhatItTakes) {
    ASSERT_EQ(CountedRecord::s_nLive, 0);
    {
        KCLkpSettingMap map;
        auto pFirst = std::make_unique<CountedRecord>();
        pFirst->m_rcWindow.left = 1;
        // Taken before the move, which leaves pFirst null.
        const KCLkpBaseSavedSettings* pHandedOver = pFirst.get();
        EXPECT_TRUE(map.AdoptNewWndSettings(5, std::move(pFirst)));
        EXPECT_EQ(map.GetWndSettings(5), pHandedOver);  // the record itself, not a clone
        EXPECT_EQ(CountedRecord::s_nLive, 1);

        auto pSecond = std::make_unique<CountedRecord>();
        pSecond->m_rcWindow.left = 2;
        EXPECT_FALSE(map.AdoptNewWndSettings(5, std::move(pSecond)));  // the first stays
        EXPECT_EQ(LeftOf(map, 5), 1);
        EXPECT_EQ(CountedRecord::s_nLive, 1);  // the refused one is destroyed

        EXPECT_FALSE(map.AdoptNewWndSettings(6, nullptr));
        EXPECT_EQ(map.Size(), 1u);
    }
    EXPECT_EQ(CountedRecord::s_nLive, 0);
}

TEST(SettingMap, GetSettingsVecAppendsInSignedOrder) {
    KCLkpSettingMap map;
    const PersWndSetting a = Window(0);
    map.AddWndSettings(4, &a);
    map.AddWndSettings(-3, &a);
    std::vector<LONG> vecIds = {1, 2};
    map.GetSettingsVec(&vecIds);
    // The ids already in the vector stay in front. Keys compare as signed numbers, so -3 comes
    // before 4; as unsigned 32-bit values it would come last.
    EXPECT_EQ(vecIds, (std::vector<LONG>{1, 2, -3, 4}));
    map.GetSettingsVec(nullptr);
}

// GoogleTest builds a new fixture for each test, so each one starts with ids -3 (edge 10) and 4
// (edge 20) in map and with an empty dest.
class SettingMapCopies : public ::testing::Test {
  protected:
    void SetUp() override {
        const PersWndSetting a = Window(10), b = Window(20);
        map.AddWndSettings(-3, &a);
        map.AddWndSettings(4, &b);
    }
    KCLkpSettingMap map;
    KCLkpSettingMap dest;
};

TEST_F(SettingMapCopies, GetSubsetTakesOnlyListedIds) {
    // Id 99 is not in the map and is skipped without an entry.
    map.GetSubset(&dest, {4, 99});
    EXPECT_EQ(dest.Size(), 1u);
    EXPECT_EQ(LeftOf(dest, 4), 20);
    EXPECT_NE(dest.GetWndSettings(4), map.GetWndSettings(4));

    KCLkpSettingMap empty;
    map.GetSubset(&empty, {});
    EXPECT_EQ(empty.Size(), 0u);
    map.GetSubset(nullptr, {4});
}

TEST_F(SettingMapCopies, GetSubsetAndCopyKeepEntriesOfDest) {
    const PersWndSetting kept = Window(77);
    dest.AddWndSettings(4, &kept);
    // Id 4 is already in dest and keeps its 77 instead of taking 20; only -3 is added.
    map.GetSubset(&dest, {4, -3});
    EXPECT_EQ(LeftOf(dest, 4), 77);
    EXPECT_EQ(LeftOf(dest, -3), 10);

    KCLkpSettingMap dest2;
    dest2.AddWndSettings(4, &kept);
    map.Copy(&dest2);
    EXPECT_EQ(dest2.Size(), 2u);
    EXPECT_EQ(LeftOf(dest2, 4), 77);
    EXPECT_EQ(LeftOf(dest2, -3), 10);

    // Copying a map onto itself finds every id already there, so nothing changes; a null
    // destination is ignored.
    map.Copy(&map);
    map.Copy(nullptr);
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(LeftOf(map, 4), 20);
}

// This program links the model without the file layer, which hands the map
// its reader and writer: the map's file operations say so and touch nothing.
TEST(SettingMap, FileOperationsWithoutTheFileLayerThrow) {
    KCLkpSettingMap map;
    const PersWndSetting rec = Window(5);
    map.AddWndSettings(3, &rec);
    // Reading an absent file is no logic error, so the exception type shows that the call stopped
    // before trying to open it.
    const std::filesystem::path file = "never-made.xml";
    EXPECT_THROW(map.ReadSettingsFile(file), std::logic_error);
    EXPECT_THROW(map.ReadSettingsFileResult(file), std::logic_error);
    EXPECT_THROW(map.WriteSettingsFile(file, {}), std::logic_error);
    EXPECT_THROW(map.WriteSettingsFileResult(file, {3}), std::logic_error);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(LeftOf(map, 3), 5);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
