// The command line itself: help, version, exit statuses and the one-line
// error rule, and the id commands.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/version.h"
#include "tool_test_support.h"
#include "tools/output_stream.h"

namespace lkptool {
namespace {

using testing::Contains;
using testing::LineCount;
using testing::RunTool;

TEST(Cli, VersionAndHelp) {
    const auto version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("layoutkeep ") + LkpVersion() + "\n");

    const auto help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"show", "convert", "id", "default-id", "store", "render", "demo"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    // No arguments at all: the same help, not an error.
    const auto bare = RunTool({});
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out, help.out);
    EXPECT_TRUE(bare.err.empty()) << bare.err;
}

// Every command's help: within 80 columns, each argument named for what it
// takes (FILE, N, WxH[+X+Y], never CLI11's TEXT for a number or a path), no
// option that only scripts use.
TEST(Cli, EveryCommandHasHelp) {
    const std::vector<std::vector<std::string>> commands = {
        {},        {"show"},          {"convert"},          {"id"},     {"default-id"},
        {"store"}, {"store", "dump"}, {"store", "upgrade"}, {"render"}, {"demo"}};
    for (auto args : commands) {
        const std::string name = args.empty() ? "layoutkeep" : args.back();
        args.push_back("--help");
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
        EXPECT_TRUE(run.err.empty()) << name;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << name << ": " << line;
            EXPECT_EQ(line.find(":SPEC"), std::string::npos) << name << ": " << line;
            if (line.find("TEXT") != std::string::npos) {
                EXPECT_EQ(line.find("NAME TEXT"), 2u) << name << ": " << line;
            }
        }
        EXPECT_EQ(run.out.find("pause"), std::string::npos) << name;
    }
    const auto demo = RunTool({"demo", "--help"});
    EXPECT_TRUE(Contains(demo.out, "seven times")) << demo.out;
    EXPECT_FALSE(Contains(demo.out, "three times")) << demo.out;
    EXPECT_TRUE(Contains(RunTool({"--help"}).out, "seven times"));
    EXPECT_TRUE(Contains(RunTool({"default-id", "--help"}).out, "GROUP N REQUIRED"));
    EXPECT_TRUE(Contains(RunTool({"render", "--help"}).out, "--monitor WxH[+X+Y]"));
    EXPECT_TRUE(Contains(RunTool({"render", "--help"}).out, "-o,--output FILE REQUIRED"));
}

TEST(Cli, UsageErrorsExitTwoWithOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"},
        {"show"},
        {"show", "a", "b"},
        {"id"},
        {"id", "abc", "4294967296"},
        {"id", "abc", "12x"},
        {"id", "\xff\xfe"},
        {"default-id", "1"},
        {"default-id", "x", "1"},
        {"default-id", "1", "0x"},
        {"store"},
        {"store", "dump"},
        {"render", "f.xml"},
        {"render", "f.xml", "-o", "a.svg", "--monitor", "1920"},
        {"render", "f.xml", "-o", "a.svg", "--taskbar", "middle"},
        {"show", "--bogus", "f.xml"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(LineCount(run.err), 1u) << joined << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("layoutkeep: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty()) << joined;
    }
}

TEST(Cli, UnknownCommandsAreNamed) {
    // The whole message is compared. Further operands such as "settings.xml" are not repeated in
    // it, but an unknown word after "store" is quoted together with "store".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"bogus"}, "layoutkeep: unknown command 'bogus' (see 'layoutkeep --help')\n"},
        {{"bogus", "settings.xml"},
         "layoutkeep: unknown command 'bogus' (see 'layoutkeep --help')\n"},
        {{"store", "bogus", "docking.dat"},
         "layoutkeep: unknown command 'store bogus' (see 'layoutkeep --help')\n"},
    };
    for (const auto& [args, message] : cases) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.empty());
    }
}

// Standard output that cannot take the output (a full disk) is an error with
// the system's reason, not a silent success.
TEST(Cli, AFailedWriteOnStandardOutputIsAnError) {
    // /dev/full opens normally and fails every write with ENOSPC, so the error appears only when
    // output is really written.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    {
        // The inner block ends the stream and its buffer before the descriptor they write to is
        // closed.
        FdOutputBuffer buffer(full);
        std::ostream out(&buffer);
        std::ostringstream err;
        const int status = RunLayoutkeep({"layoutkeep", "id", "abc"}, out, err);
        // The command itself still reports 0; the lost output comes to light in FinishOutput,
        // which turns that 0 into 1 and adds the message.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(FinishOutput(out, buffer, status, err), 1);
        EXPECT_EQ(err.str(),
                  "layoutkeep: standard output: cannot write: No space left on device\n");
        // A command that failed keeps its own status.
        EXPECT_EQ(FinishOutput(out, buffer, 2, err), 2);
    }
    ::close(full);

    // Output larger than the buffer, to a file that takes it, arrives whole.
    lkptest::ScratchDir dir;
    const auto file = dir / "out.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string big(100000, 'x');
    {
        FdOutputBuffer buffer(fd);
        std::ostream out(&buffer);
        std::ostringstream err;
        // The short text ahead of the long one also checks order: 5 + 100000 + 1 bytes must arrive
        // in sequence, with nothing dropped where the buffer fills.
        out << "head " << big << '\n';
        EXPECT_EQ(FinishOutput(out, buffer, 0, err), 0);
        EXPECT_TRUE(err.str().empty());
    }
    ::close(fd);
    EXPECT_EQ(lkptest::ReadAll(file), "head " + big + "\n");
}

TEST(IdCommands, HashIdOfNamesAndNumbers) {
    // `value` is the end of the printed line: the id as a signed decimal, then the same 32 bits in
    // hex. -430675100 is 3864292196 - 2^32, hence 0xE6546B64. The two empty-name cases show that
    // leaving the number out is not the same as passing 0.
    struct Case {
        std::vector<std::string> args;
        std::string value;
    };
    // The ids the library's hash gives; files written by other builds use them.
    const Case cases[] = {
        {{"id", "abc"}, ": 367282811 (0x15E44A7B)\n"},
        {{"id", "abc", "1"}, ": 715932071 (0x2AAC41A7)\n"},
        {{"id", "", "0"}, ": -430675100 (0xE6546B64)\n"},
        {{"id", ""}, ": 0 (0x00000000)\n"},
    };
    for (const Case& c : cases) {
        const auto run = RunTool(c.args);
        EXPECT_EQ(run.status, 0);
        // Must stop the test here: with shorter output the unsigned subtraction below would wrap
        // and substr would throw.
        ASSERT_GE(run.out.size(), c.value.size());
        EXPECT_EQ(run.out.substr(run.out.size() - c.value.size()), c.value) << run.out;
    }
    // No case folding: upper case gives another id.
    EXPECT_NE(RunTool({"id", "ABC"}).out.substr(10), RunTool({"id", "abc"}).out.substr(10));
}

TEST(IdCommands, NameIsUtf8AndHashedAsUtf16Units) {
    // U+00E9 is one UTF-16 unit (two UTF-8 bytes); U+1F600 is two surrogates.
    const auto accented = RunTool({"id", "\xc3\xa9"});
    // The same name with an explicit 0, which must print something other than the name alone.
    const auto escaped = RunTool({"id", "\xc3\xa9", "0"});
    EXPECT_EQ(accented.status, 0);
    EXPECT_NE(accented.out, escaped.out);
    const auto astral = RunTool({"id", "\xf0\x9f\x98\x80"});
    EXPECT_EQ(astral.status, 0);
    // The name is printed back as the UTF-8 bytes that were passed in, even when it takes a
    // surrogate pair.
    EXPECT_NE(astral.out.find("id of \"\xf0\x9f\x98\x80\""), std::string::npos);
}

TEST(IdCommands, DefaultIdsOfFamilies) {
    struct Case {
        std::vector<std::string> args;
        std::string value;
    };
    // The expected values all fit 66000 + 100 * first + second, modulo 2^32: 1 and 5 give 66105.
    // With 4294967295 the product wraps to -100, giving 65900. With 42949012 the sum is
    // 4294967200, which reads as -96 when signed.
    const Case cases[] = {
        {{"default-id", "0", "0"}, "66000 (0x000101D0)"},
        {{"default-id", "1", "5"}, "66105 (0x00010239)"},
        {{"default-id", "0x1", "0x5"}, "66105 (0x00010239)"},
        // Unsigned 32-bit arithmetic wraps, and the id is the signed value.
        {{"default-id", "4294967295", "0"}, "65900 (0x0001016C)"},
        {{"default-id", "42949012", "0"}, "-96 (0xFFFFFFA0)"},
    };
    for (const Case& c : cases) {
        const auto run = RunTool(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(c.value), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace lkptool
