// The store file's bytes: the encoder's output against the documented worked
// examples, the parser on every version, and the damage it must detect.
#include "store/store_file.h"

#include <gtest/gtest.h>

#include "tests/store/store_fixture.h"

namespace {

using namespace storetest;

// Checks the store file format in both directions: encoder output against bytes worked out by
// hand, and the parser against images from FileImage or put together field by field. A file is a
// four-byte version word, a two-byte count, the entries and a four-byte end marker. An entry has
// key length, length shared with the previous key, the remaining key text, value length and value.
// Header and Entry write any numbers they are given, so the damage tests can build files the
// encoder refuses. The parser's findings then go through StoreFileResult, which turns them into a
// kind of problem and a message.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// The count is promised to the encoder before the first entry, and the entries keep their order
// because each key is stored relative to the one before it. A refused entry fails the test through
// EXPECT, and the function still returns, with an empty string if Finish gives nothing.
std::string Encode(const std::vector<std::pair<std::u16string, std::string>>& entries) {
    Lkp::StoreFileEncoder encoder(entries.size());
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(encoder.Add(key, value));
    }
    std::optional<std::string> bytes = encoder.Finish();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

TEST(StoreFileEncoderTest, WorkedExamples) {
    EXPECT_EQ(Encode({}), Bytes({0x03, 0x00, 0xF0, 0xE0, 0x00, 0x00, 0x70, 0x9F, 0x00, 0x00}));
    EXPECT_EQ(Encode({{u"A\\", ""}}),
              Bytes({0x03, 0x00, 0xF0, 0xE0, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41,
                     0x00, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x9F, 0x00, 0x00}));

    const std::u16string key = u"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\";
    ASSERT_EQ(key.size(), 36u);
    const std::string bytes = Encode({{key, ""}, {key + u"Flag", Dword(1)}});
    // Header 6, first entry 2 + 2 + 72 + 4, second entry from offset 86.
    ASSERT_EQ(bytes.size(), 6u + 80u + 20u + 4u);
    // Lengths count UTF-16 units, not bytes: 36 units take 72 bytes. The first key has none before
    // it, so its shared length is 0.
    EXPECT_EQ(bytes.substr(6, 4), Bytes({36, 0, 0, 0}));
    // The second key is 40 units long and shares the first 36, so only the four units of Flag are
    // stored. That makes 2 + 2 + 8 + 4 + 4 = 20 bytes before the end marker.
    EXPECT_EQ(bytes.substr(86), Bytes({40, 0, 36, 0, 'F', 0, 'l', 0, 'a',  0,    'g', 0,
                                       4,  0, 0,  0, 1,   0, 0,   0, 0x70, 0x9F, 0,   0}));
}

TEST(StoreFileEncoderTest, RefusesEntriesOutOfBounds) {
    struct Case {
        std::u16string key;
        std::size_t valueBytes;
        bool accepted;
    };
    // Both limits are inclusive: a key has 1 to 1024 units and a value at most 0x20000 bytes,
    // which is 131072.
    const Case cases[] = {
        {u"", 0, false},
        {std::u16string(1024, u'k'), 0, true},
        {std::u16string(1025, u'k'), 0, false},
        {u"k", 0x20000, true},
        {u"k", 0x20001, false},
    };
    for (const Case& c : cases) {
        Lkp::StoreFileEncoder encoder(1);
        EXPECT_EQ(encoder.Add(c.key, std::string(c.valueBytes, 'v')), c.accepted);
        // Finish has to fail after a refused Add, so a caller that checks only the end result
        // still gets no bytes.
        EXPECT_EQ(encoder.Finish().has_value(), c.accepted);
        EXPECT_EQ(encoder.error().has_value(), !c.accepted);
    }
}

TEST(StoreFileEncoderTest, EntryCountMustFitAndMatch) {
    // 65536 is one more than the two-byte count field can hold, so even the first entry, valid in
    // itself, is refused.
    Lkp::StoreFileEncoder tooMany(65536);
    EXPECT_FALSE(tooMany.Add(u"k", ""));
    EXPECT_FALSE(tooMany.Finish().has_value());

    // Too few entries show only at Finish, while one too many is refused by Add at once and spoils
    // the file as well. Either way the written count would not match the entries.
    Lkp::StoreFileEncoder fewer(2);
    EXPECT_TRUE(fewer.Add(u"k", ""));
    EXPECT_FALSE(fewer.Finish().has_value());

    Lkp::StoreFileEncoder more(1);
    EXPECT_TRUE(more.Add(u"k", ""));
    EXPECT_FALSE(more.Add(u"l", ""));
    EXPECT_FALSE(more.Finish().has_value());
}

TEST(StoreFileParserTest, ReadsEveryVersion) {
    // The third key ends in a surrogate pair followed by a lone low surrogate, and its value has
    // NUL bytes at both ends: keys are plain units that need not be valid UTF-16, and values are
    // counted, not terminated. The last key shares no start with the one before it.
    const std::vector<std::pair<std::u16string, std::string>> entries = {
        {kRoot + u"Workspace\\", ""},
        {kRoot + u"Workspace\\Flag", Dword(1)},
        {kRoot + u"Workspace\\\U0001F600\xDC00", std::string("\0\1\0", 3)},
        {u"Other\\", Text(u"x")},
    };
    for (unsigned version : {0u, 1u, 2u}) {
        const Lkp::StoreFileContent content = Lkp::ParseStoreFile(FileImage(version, entries));
        ASSERT_TRUE(content.ok()) << content.error->what;
        EXPECT_EQ(content.version, version);
        ASSERT_EQ(content.entries.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(content.entries[i].key, entries[i].first);
            EXPECT_EQ(content.entries[i].value, entries[i].second);
        }
    }
    // Ties the fixture's image builder to the encoder, which writes version 2.
    EXPECT_EQ(FileImage(2, entries), Encode(entries));
}

TEST(StoreFileParserTest, IgnoresBytesAfterTheEndMarker) {
    const Lkp::StoreFileContent content =
        Lkp::ParseStoreFile(FileImage(2, {{u"A\\", ""}}) + "trailing garbage");
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content.entries.size(), 1u);
}

// One damaged file and what the parser must say about it. The version is nullopt when the file is
// too short for the version word, and otherwise set even if that version is unknown. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct DamageCase {
    const char* name;
    std::string bytes;
    std::size_t offset;
    std::optional<std::uint32_t> version;
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreFileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreFileDamageTest, IsReportedWithItsOffset) {
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(GetParam().bytes);
    ASSERT_FALSE(content.ok());
    EXPECT_EQ(content.error->offset, GetParam().offset) << content.error->what;
    EXPECT_EQ(content.version, GetParam().version);
    // The same through the library's result type: where, and damaged.
    const Gen::FileResult result = Lkp::StoreFileResult(content, GetParam().bytes.size());
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_TRUE(result.IsDamaged());
    // An empty file is reported as a whole, without a byte position, so there is no offset to
    // compare.
    if (!GetParam().bytes.empty()) {
        EXPECT_EQ(result.First()->offset, GetParam().offset);
    }
}

// Takes the whole version word rather than a version number, so that words outside the known range
// can be written.
std::string Header(std::uint32_t word, std::uint32_t count) {
    std::string out;
    Put(&out, word, 4);
    Put(&out, count, 2);
    return out;
}

// One entry's fields, from the key length on.
std::string Entry(std::uint32_t keyLength, std::uint32_t shared, std::u16string_view text,
                  std::uint32_t valueLength, std::string_view value) {
    // The lengths are not checked against the text and value, so a case can claim a five-byte
    // value and supply three.
    std::string out;
    Put(&out, keyLength, 2);
    Put(&out, shared, 2);
    PutUnits(&out, text);
    Put(&out, valueLength, 4);
    out += value;
    return out;
}

const std::string kEnd = Bytes({0x70, 0x9F, 0, 0});
// The end marker starts at byte 20: header 6, lengths 2 + 2, text 4, value length 4, value 2.
// Cases that cut or change the marker rely on its being the last four bytes.
const std::string kOneEntry = FileImage(2, {{u"AB", "xy"}});

// An offset names the start of the field at fault, not the place where the bytes ran out. In
// CountBeyondEntries the first entry takes 2 + 2 + 4 + 4 = 12 bytes, so the missing second one is
// reported at 6 + 12 = 18, where the end marker is read as a key length of 0x9F70. A first entry
// has no previous key, so any shared length above 0 is damage. Versions are the word minus
// 0xE0F00001 in unsigned arithmetic, so 0xE0F00000 wraps to 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFileDamageTest,
    ::testing::Values(
        DamageCase{"Empty", "", 0, std::nullopt},
        DamageCase{"ShortVersion", Bytes({0x03, 0x00, 0xF0}), 0, std::nullopt},
        DamageCase{"VersionThree", Header(0xE0F00004, 0) + kEnd, 0, 3u},
        DamageCase{"VersionBelowBase", Header(0xE0F00000, 0) + kEnd, 0, 0xFFFFFFFFu},
        DamageCase{"ShortCount", Bytes({0x03, 0x00, 0xF0, 0xE0, 0x00}), 4, 2u},
        DamageCase{"CountBeyondEntries", Header(0xE0F00003, 2) + Entry(2, 0, u"AB", 0, "") + kEnd,
                   6 + 12, 2u},
        DamageCase{"NoEntryAtAll", Header(0xE0F00003, 1), 6, 2u},
        DamageCase{"KeyLengthZero", Header(0xE0F00003, 1) + Entry(0, 0, u"", 0, "") + kEnd, 6, 2u},
        DamageCase{"KeyLengthAboveLimit",
                   Header(0xE0F00002, 1) + Entry(1025, 0, std::u16string(1025, u'k'), 0, "") + kEnd,
                   6, 1u},
        DamageCase{"SharedAboveKeyLength", Header(0xE0F00003, 1) + Entry(1, 2, u"", 0, "") + kEnd,
                   8, 2u},
        DamageCase{"SharedBeyondPreviousKey",
                   Header(0xE0F00003, 1) + Entry(3, 1, u"AB", 0, "") + kEnd, 8, 2u},
        DamageCase{"ShortKeyText", Header(0xE0F00001, 1) + Bytes({3, 0, 0, 0, 'A', 0}), 10, 0u},
        DamageCase{"ValueLengthAboveLimit",
                   Header(0xE0F00003, 1) + Entry(1, 0, u"A", 0x20001, "") + kEnd, 12, 2u},
        DamageCase{"ShortValue", Header(0xE0F00003, 1) + Entry(1, 0, u"A", 5, "abc"), 16, 2u},
        DamageCase{"NoEndMarker", kOneEntry.substr(0, kOneEntry.size() - 4), kOneEntry.size() - 4,
                   2u},
        DamageCase{"ShortEndMarker", kOneEntry.substr(0, kOneEntry.size() - 1),
                   kOneEntry.size() - 4, 2u},
        DamageCase{"WrongEndMarker",
                   kOneEntry.substr(0, kOneEntry.size() - 4) + Bytes({0x70, 0x9F, 0, 1}),
                   kOneEntry.size() - 4, 2u}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

TEST(StoreFileResultTest, KindsOfDamage) {
    // Three of the marker's four bytes remain, which counts as a file that ends early. The next
    // image has all four with a wrong value, which is a damaged record at the same offset.
    const std::string cut = kOneEntry.substr(0, kOneEntry.size() - 1);
    const std::string marker =
        kOneEntry.substr(0, kOneEntry.size() - 4) + Bytes({0x70, 0x9F, 0, 1});
    const std::string badKey = Header(0xE0F00003, 1) + Entry(0, 0, u"", 0, "") + kEnd;
    // The record number counts from 0 and is set only when the fault lies in an entry; the header
    // and the end marker belong to none.
    struct Case {
        std::string bytes;
        std::optional<Gen::FileProblem> what;
        std::optional<std::size_t> record;
        const char* message;
    } cases[] = {
        {kOneEntry, std::nullopt, std::nullopt, "s.dat: ok"},
        {"", Gen::FileProblem::eEmpty, std::nullopt, "s.dat: the file is empty"},
        {cut, Gen::FileProblem::eMalformed, std::nullopt,
         "s.dat: byte 20: file ends before the end marker"},
        {Header(0xE0F00004, 0) + kEnd, Gen::FileProblem::eWrongKind, std::nullopt,
         "s.dat: byte 0: unknown version word 0xE0F00004"},
        {marker, Gen::FileProblem::eDamagedRecord, std::nullopt,
         "s.dat: byte 20: end marker 0x01009F70 instead of 0x00009F70"},
        {badKey, Gen::FileProblem::eDamagedRecord, 0u,
         "s.dat: byte 6, record 0: key length 0 outside 1 to 1024"},
    };
    for (const Case& c : cases) {
        const Gen::FileResult r =
            Lkp::StoreFileResult(Lkp::ParseStoreFile(c.bytes), c.bytes.size());
        // The file's name is passed in here, since the parser sees only bytes.
        EXPECT_EQ(r.Message("s.dat"), c.message);
        if (!c.what) {
            EXPECT_TRUE(r.ok());
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.First()->what, *c.what) << c.message;
        EXPECT_EQ(r.First()->record, c.record) << c.message;
    }
}

}  // namespace
