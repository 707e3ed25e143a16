#include "platform/di/line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gen/file_result.h"

namespace {

// Lines of many lengths: short ones, ones whose length takes two and three
// bytes in the index, empty ones, and more of them than one mark covers.
std::string ManyLines() {
    std::string text;
    for (int n = 0; n < 1000; ++n) {
        const std::size_t length = n % 97 == 0   ? 20000
                                   : n % 13 == 0 ? 200
                                   : n % 5 == 0  ? 0
                                                 : n % 40;
        text.append(length, static_cast<char>('a' + n % 26));
        text += n % 11 == 0 ? "\r\n" : "\n";
    }
    return text + "tail";
}

TEST(LineIndex, EveryOffsetIsWhereTheTextSays) {
    const std::vector<std::string> texts = {
        "",
        "no break",
        "\n",
        "\n\n\n",
        "a\nb",
        "ab\n",
        "\nab",
        "<a>\r\n<b/>\r\n</a>\r\n",
        std::string(130, 'x') + "\n" + std::string(16400, 'y') + "\nz",
        ManyLines()};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        const DI::detail::LineIndex index(text);
        // Counted along the text, and as Gen::LineColumnAt counts at some places.
        int wantLine = 1, wantColumn = 1;
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
            int line = 0, column = 0;
            index.LineColumn(offset, &line, &column);
            ASSERT_EQ(line, wantLine) << offset;
            ASSERT_EQ(column, wantColumn) << offset;
            if (offset % 997 == 0 || offset == text.size()) {
                Gen::LineColumnAt(text, offset, &line, &column);
                ASSERT_EQ(line, wantLine) << offset;
                ASSERT_EQ(column, wantColumn) << offset;
            }
            const bool bBreak = offset < text.size() && text[offset] == '\n';
            wantLine += bBreak ? 1 : 0;
            wantColumn = bBreak ? 1 : wantColumn + 1;
        }
    }
}

TEST(LineIndex, BuildingAgainForgetsTheOldText) {
    DI::detail::LineIndex index(std::string(600, '\n'));
    index.Build("a\nbc");
    int line = 0, column = 0;
    index.LineColumn(3, &line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 2);
}

}  // namespace
