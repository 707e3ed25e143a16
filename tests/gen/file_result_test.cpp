/*
 * Checks how a FileResult sorts the problems added to it into missing, damaged and write problems,
 * and how it words them as one message. The result tests put issues in with Add, fill in details
 * through the reference it returns, then query the result. The first test covers the helper that
 * turns a byte offset into a line and column.
 */
#include "platform/gen/file_result.h"

#include <gtest/gtest.h>

namespace {

TEST(FileResult, LineAndColumnOfAnOffset) {
    struct Case {
        const char* bytes;
        std::size_t offset;
        int line, column;
    } cases[] = {
        {"", 0, 1, 1},      {"abc", 2, 1, 3},      {"a\nbc", 2, 2, 1},
        {"a\nbc", 3, 2, 2}, {"a\n\n\nx", 4, 4, 1}, {"ab", 99, 1, 3},  // past the end: the end
    };
    for (const Case& c : cases) {
        int line = 0, column = 0;
        Gen::LineColumnAt(c.bytes, c.offset, &line, &column);
        EXPECT_EQ(line, c.line) << c.bytes << " @" << c.offset;
        EXPECT_EQ(column, c.column) << c.bytes << " @" << c.offset;
    }
}

TEST(FileResult, KindsOfOutcome) {
    Gen::FileResult fresh;
    EXPECT_TRUE(fresh.ok());
    EXPECT_FALSE(fresh.IsDamaged());
    fresh.Add(Gen::FileProblem::eMissing, "no such file");
    EXPECT_TRUE(fresh.IsMissing());
    EXPECT_FALSE(fresh.IsDamaged());

    Gen::FileResult bad;
    bad.Add(Gen::FileProblem::eBadValue, "not a number");
    EXPECT_TRUE(bad.IsDamaged());
    EXPECT_FALSE(bad.IsWriteProblem());

    Gen::FileResult refused;
    refused.Add(Gen::FileProblem::eReadOnly, "the file is read-only");
    EXPECT_TRUE(refused.IsWriteProblem());
    EXPECT_FALSE(refused.IsDamaged());
}

TEST(FileResult, MessageNamesFileWhereAndWhat) {
    Gen::FileResult r;
    // All details are set before the second Add, so the reference is not used once the list has
    // grown.
    Gen::FileIssue& first =
        r.Add(Gen::FileProblem::eDamagedRecord, "windowtype 7 is not a window type");
    first.line = 3;
    first.column = 7;
    // Zero is a real record number and must appear in the message.
    first.record = 0;
    first.field = "windowtype";
    first.value = "7";
    // Later issues are only counted: this one becomes "(and 1 more problem)".
    r.Add(Gen::FileProblem::eBadValue, "not a number");
    r.keptAs = "s.xml.damaged";
    EXPECT_EQ(r.Message("s.xml"),
              "s.xml: line 3, column 7, record 0, windowtype \"7\": windowtype 7 is not a window "
              "type (and 1 more problem); the old file is kept as s.xml.damaged");

    Gen::FileResult w;
    w.Add(Gen::FileProblem::eWriteFailed, "cannot write the temporary file").reason =
        "No space left on device";
    EXPECT_EQ(w.Message("out.xml"),
              "out.xml: cannot write the temporary file (No space left on device)");

    Gen::FileResult at;
    // With no line set, the position is given as a byte offset.
    at.Add(Gen::FileProblem::eMalformed, "end marker missing").offset = 374;
    EXPECT_EQ(at.Message("d.dat"), "d.dat: byte 374: end marker missing");
}

}  // namespace
