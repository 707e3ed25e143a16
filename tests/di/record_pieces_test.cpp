// Reading records a few at a time (platform/di/record_pieces.h): every record
// is handed out in file order across the pieces, places are the file's own,
// and every shape that the whole file would not parse to the same tree gives
// the read up. The steps through pugixml's records (tree_steps.h) answer as
// pugixml's calls do.
#include <gtest/gtest.h>

#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/di/record_pieces.h"
#include "platform/di/tree_steps.h"
#include "platform/gen/file_result.h"

namespace {

using DI::detail::RecordPieces;

// As the component file parses.
constexpr unsigned kOptions = pugi::parse_default | pugi::parse_doctype |
                              pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

std::string Record(int id) {
    return "<REC id=\"" + std::to_string(id) + "\">\n  <V>" + std::to_string(id * 3) +
           "</V>\n</REC>\n";
}

// A file of `n` records, `between` after the record `after` (-1: none).
std::string File(int n, int after = -1, const std::string& between = "") {
    std::string text = "<?xml version=\"1.0\"?>\n<FILE><ROOT a=\"1\">\n<HEAD>h</HEAD>\n<LIST>\n";
    for (int i = 0; i < n; ++i) {
        text += Record(i);
        if (i == after) text += between;
    }
    return text + "</LIST>\n<TAIL/>\n</ROOT></FILE>\n";
}

// Begin, Place and every record, then Finish: whether the read went through,
// and the ids of the records handed out.
bool ReadAll(const std::string& text, std::vector<std::string>* pIds) {
    pugi::xml_document skeleton;
    RecordPieces pieces;
    if (!pieces.Begin(text, "REC", kOptions, &skeleton)) return false;
    if (!pieces.Place(skeleton.child("FILE").child("ROOT"), "LIST")) return false;
    for (int i = 0;; ++i) {
        const pugi::xml_node node = pieces.Record(i);
        if (!node) break;
        pIds->push_back(node.attribute("id").value());
    }
    return pieces.Finish() && !pieces.Failed();
}

TEST(RecordPieces, HandsOutEveryRecordInFileOrderWithItsPlace) {
    const DI::detail::ScopedPieceBytes small(100);  // three records a piece
    const std::string text = File(40);
    pugi::xml_document skeleton;
    RecordPieces pieces;
    ASSERT_TRUE(pieces.Begin(text, "REC", kOptions, &skeleton));
    const pugi::xml_node root = skeleton.child("FILE").child("ROOT");
    ASSERT_TRUE(pieces.Place(root, "LIST"));
    EXPECT_STREQ(pieces.List().name(), "LIST");
    // The skeleton keeps what is around the records, at its places.
    EXPECT_EQ(pieces.OffsetOf(root.child("HEAD")), text.find("<HEAD>"));
    EXPECT_EQ(pieces.OffsetOf(root.child("TAIL")), text.find("<TAIL/>"));
    EXPECT_EQ(pieces.OffsetOf(root.attribute("a").value()), text.find("\"1\">") + 1);
    for (int i = 0; i < 40; ++i) {
        const pugi::xml_node node = pieces.Record(i);
        ASSERT_TRUE(node) << i;
        const std::string id = std::to_string(i);
        EXPECT_EQ(node.attribute("id").value(), id);
        EXPECT_EQ(std::string(node.child_value("V")), std::to_string(i * 3));
        const std::size_t at = text.find("<REC id=\"" + id + "\"");
        EXPECT_EQ(pieces.OffsetOf(node), static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(pieces.OffsetOf(node.attribute("id").value()),
                  static_cast<std::ptrdiff_t>(at + 9));
        EXPECT_EQ(pieces.OffsetOf(node.child("V")),
                  static_cast<std::ptrdiff_t>(text.find("<V>", at)));
    }
    EXPECT_FALSE(pieces.Record(40));
    EXPECT_TRUE(pieces.Finish());
    EXPECT_FALSE(pieces.Failed());
    // A record of a piece let go of is not there any more: the read gives up.
    EXPECT_FALSE(pieces.Record(0));
    EXPECT_TRUE(pieces.Failed());
    EXPECT_EQ(pieces.OffsetOf("not in the file"), -1);
}

TEST(RecordPieces, CountsLinesInTheFileOnlyWhenAsked) {
    const std::string text = File(30);
    pugi::xml_document skeleton;
    RecordPieces pieces;
    ASSERT_TRUE(pieces.Begin(text, "REC", kOptions, &skeleton));
    // In file order, backwards, and at the end.
    const std::size_t offsets[] = {0,          5, 60, 61, 400, 401, 900, 30, 0, text.size() - 1,
                                   text.size()};
    for (std::size_t offset : offsets) {
        int line = 0, column = 0, wantLine = 0, wantColumn = 0;
        pieces.LineColumn(offset, &line, &column);
        Gen::LineColumnAt(text, offset, &wantLine, &wantColumn);
        EXPECT_EQ(line, wantLine) << offset;
        EXPECT_EQ(column, wantColumn) << offset;
    }
}

// The ids of the records of the whole file's list, as pugixml parses it
// whole; false when it does not parse.
bool ReadWhole(std::string text, std::vector<std::string>* pIds) {
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.data(), text.size(), kOptions, pugi::encoding_utf8)) {
        return false;
    }
    for (pugi::xml_node n : doc.child("FILE").child("ROOT").child("LIST").children("REC")) {
        pIds->push_back(n.attribute("id").value());
    }
    return true;
}

TEST(RecordPieces, ShapesTheWholeFileParsesOtherwiseGiveTheReadUp) {
    const DI::detail::ScopedPieceBytes small(100);
    struct Case {
        const char* label;
        std::string text;
        bool bGivesUp;  // else it may read, and then as the whole file reads
    };
    const auto inserted = [](const std::string& what, const char* before) {
        std::string t = File(12);
        return t.insert(t.find(before), what);
    };
    const Case cases[] = {
        // What the whole file's tree has beside the records, or what it
        // does not parse.
        {"text between records", File(12, 7, "stray\n"), true},
        {"CDATA between records", File(12, 7, "<![CDATA[ </REC> ]]>\n"), true},
        {"a DOCTYPE among the records", File(12, 7, "<!DOCTYPE x>\n"), true},
        {"an element among the records", File(12, 7, "<OTHER/>\n"), true},
        {"a second list", File(12, 7, "</LIST><LIST>\n"), true},
        {"a record after the list", inserted(Record(99), "<TAIL/>"), true},
        {"a self-closed last record", inserted("<REC id=\"99\"/>\n", "</LIST>"), true},
        {"malformed in a late record",
         [] {
             std::string t = File(12);
             return t.replace(t.find("<V>33</V>"), 9, "<V>33</W>");
         }(),
         true},
        {"the marker's bytes in the file", File(12) + "<!-- \xC0\x80 -->", true},
        {"no record", File(0), true},
        // What the whole file parses the same, unless a piece ends inside it.
        {"a comment holding an end tag", File(12, 7, "<!-- </REC> -->\n"), false},
        {"a declaration among the records", File(12, 7, "<?xml version=\"1.0\"?>\n"), false},
        {"a record holding a record",
         File(12, 7, "<REC id=\"x\"><REC id=\"y\">" + std::string(120, ' ') + "</REC></REC>\n"),
         false},
        {"blanks between records", File(12, 7, "\n\t\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> ids, wholeIds;
        const bool bRead = ReadAll(c.text, &ids);
        if (c.bGivesUp) {
            EXPECT_FALSE(bRead);
            continue;
        }
        if (bRead) {
            ASSERT_TRUE(ReadWhole(c.text, &wholeIds));
            EXPECT_EQ(ids, wholeIds);
        }
    }
    // Without a flaw, every record.
    std::vector<std::string> ids;
    ASSERT_TRUE(ReadAll(File(12, 7, "\n\t\n"), &ids));
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_EQ(ids.back(), "11");
}

TEST(TreeSteps, StepsAnswerAsPugixml) {
    char text[] =
        "<a x='1' y='2'>t<b/>u<![CDATA[v]]><c z='3'>w</c><!-- c --><d><e/>f</d>\n  <c/></a>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer_inplace(text, sizeof text - 1, kOptions, pugi::encoding_utf8));
    // pugixml's records are laid out as mirrored, so a read takes no call a step.
    EXPECT_TRUE(DI::detail::TreeSteps().UsesRecords());
    for (const bool bRecords : {true, false}) {
        SCOPED_TRACE(bRecords ? "records" : "pugixml's calls");
        const DI::detail::TreeSteps steps(bRecords);
        const auto object = [](pugi::xml_node n) -> const void* { return n.internal_object(); };
        for (pugi::xml_node n : doc.first_child().children()) {
            const void* p = object(n);
            EXPECT_EQ(steps.FirstChild(p), object(n.first_child()));
            EXPECT_EQ(steps.NextSibling(p), object(n.next_sibling()));
            EXPECT_STREQ(steps.Name(p), n.name());
            EXPECT_STREQ(steps.ChildValue(p), n.child_value());
            for (const char* name : {"b", "c", "d", "zz"}) {
                EXPECT_EQ(steps.NextSiblingNamed(p, name), object(n.next_sibling(name)));
                EXPECT_EQ(steps.ChildNamed(object(doc.first_child()), name),
                          object(doc.first_child().child(name)));
            }
            for (const char* name : {"x", "z", "q"}) {
                const pugi::xml_attribute a = n.attribute(name);
                EXPECT_EQ(steps.AttributeValue(p, name), a ? a.value() : nullptr);
            }
        }
        const char* names[] = {"c", "b", nullptr, "d", "none"};
        std::string_view values[5];
        EXPECT_EQ(steps.ChildValues(object(doc.first_child()), names, 5, values), 3);
        EXPECT_EQ(values[0], "w");  // the first c
        EXPECT_EQ(values[1], "");
        EXPECT_EQ(values[2].data(), nullptr);
        EXPECT_EQ(values[3], "f");
        EXPECT_EQ(values[4].data(), nullptr);
    }
}

}  // namespace
