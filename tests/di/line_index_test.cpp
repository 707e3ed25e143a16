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

void CheckEveryOffset(const std::string& text, const DI::detail::LineIndex& index) {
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
    // Each text as noted, and settled on a copy changed in place as a parse
    // changes it: breaks written over, moved or added in some spans only.
    for (const std::string& text : texts) {
        for (const bool bSettled : {false, true}) {
            SCOPED_TRACE(text.substr(0, 20) + (bSettled ? " settled" : ""));
            DI::detail::LineIndex index(text);
            std::string parsed = text;
            for (std::size_t at = 0; at < parsed.size(); at += 20000) {
                const std::size_t b = parsed.find('\n', at);
                if (b != std::string::npos) parsed[b] = '\0';             // a break written over
                if (at + 9000 < parsed.size()) parsed[at + 9000] = '\n';  // one added
            }
            if (parsed.size() > 70000) parsed.erase(66000, 3).append(3, 'x');  // text moved
            if (bSettled) index.Settle(parsed);
            CheckEveryOffset(text, index);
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
