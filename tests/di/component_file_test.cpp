/*
 * Exports test documents as XML components and imports them again, checking what survives the
 * trip, which input is refused and what a failing file operation leaves behind. The fixture holds
 * a template document and a scratch folder. Its Export points a writer that lives for one call at
 * the template, and the tests read the file through managers of their own, so only the bytes pass
 * from writer to reader. The tests of failing writes first count the file operations of a clean
 * export, then repeat it with a different one failing each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/gen/file_ops.h"
#include "tests/di/test_documents.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using lkptest::ReadAll;
using lkptest::ScratchDir;
using lkptest::WriteAll;

namespace {

constexpr auto kUtf8 = DI::ETransformEncoding(1);

class ComponentFile : public ::testing::Test {
  protected:
    // The name holds the characters that XML markup reserves, and the items cover a negative id, a
    // character outside the basic plane and an empty text. An exported document carries the count
    // plus its own id, 41 for id 1 and 42 for id 2, so a mix-up of components shows.
    ComponentFile() {
        m_template.m_lCount = 40;
        m_template.m_strName = u"Main <\"window\"> & 'more'";
        m_template.m_vecItems = {{1, u"first"}, {-7, u"second \u00e9\u4e2d\U0001F600"}, {3, u""}};
    }
    fs::path File() const { return m_dir.path() / "settings.xml"; }

    // The writer keeps a pointer to m_template, so a test changes what is exported by editing the
    // template before the call. With the false argument, an id that has no document class makes
    // the whole export fail.
    bool Export(const fs::path& path, const std::vector<int>& ids,
                DI::ETransformEncoding encoding = kUtf8) {
        TestManager writer;
        writer.m_pTemplate = &m_template;
        writer.m_strApplication = u"Layoutkeep";
        return writer.ExportComponents(path, ids, false, encoding, u"", u"");
    }

    ScratchDir m_dir;
    TestDoc m_template;
};

TEST_F(ComponentFile, TwoComponentsRoundTripThroughAFile) {
    ASSERT_TRUE(Export(File(), {0, 1, 2}));

    for (int id : {1, 2}) {
        TestManager reader;
        ASSERT_TRUE(reader.ImportComponent(File(), id));
        const TestDoc* doc = reader.Doc(id);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_lCount, 40 + id);
        EXPECT_EQ(doc->m_strName, m_template.m_strName);
        EXPECT_EQ(doc->m_vecItems, m_template.m_vecItems);
        EXPECT_TRUE(doc->m_bFinished);
    }
    TestManager reader;
    // Goes through the overload for UTF-16 paths. Component 0 is the metadata, a different class
    // from the documents, hence the cast.
    ASSERT_TRUE(reader.ImportComponent(File().u16string(), 0));
    const auto* meta = dynamic_cast<const TestMetadata*>(reader.GetComponent(0));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->m_strApplication, u"Layoutkeep");
    EXPECT_EQ(meta->m_strComment, u"");
}

TEST_F(ComponentFile, WrittenFileHasTheDocumentedLayout) {
    ASSERT_TRUE(Export(File(), {1}));
    const std::string xml = ReadAll(File());
    // Searching backwards from position 0 can match only at the very start, where the XML
    // declaration has to stand.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    EXPECT_NE(xml.find("<DI_COMPONENTS format=\"1\">"), std::string::npos);
    EXPECT_NE(xml.find("<DI_COMPONENT id=\"1\">"), std::string::npos);
    EXPECT_NE(xml.find("<TEST xmlns=\"kxmltest\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:schemaLocation=\"kxmltest kxmltest.xsd\" name="),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<COUNT>41</COUNT>"), std::string::npos);
    EXPECT_NE(xml.find("<ITEM id=\"-7\">second"), std::string::npos);
}

// A conforming parser turns \r\n and a lone \r into \n, and tabs and line ends inside an attribute
// into spaces, so these need escapes to come back unchanged. Unpaired surrogates and most control
// characters are not allowed in XML 1.0 at all, yet they must return as well, in both encodings.
TEST_F(ComponentFile, AwkwardTextRoundTrips) {
    const std::u16string lone(1, char16_t(0xDC00));
    // Unpaired lead and trail units beside a pair, which must stay a pair.
    const std::u16string mixed{char16_t(0xD800), char16_t(0xD83D), char16_t(0xDE00),
                               char16_t(0xDFFF)};
    m_template.m_vecItems = {{1, u"  padded  "},
                             {2, u" "},
                             {3, u"a\r\nb\rc\td"},
                             {4, u"]]> <![CDATA["},
                             {5, u"x" + lone},
                             {6, u"\u0001\u001f"},
                             {7, mixed}};
    m_template.m_strName = u"tab\there\nline\r" + lone;
    for (auto encoding : {DI::eTransformEncodingUTF8, DI::eTransformEncodingUTF16}) {
        SCOPED_TRACE(encoding);
        ASSERT_TRUE(Export(File(), {1}, encoding));
        TestManager reader;
        ASSERT_TRUE(reader.ImportComponent(File(), 1));
        EXPECT_EQ(reader.Doc(1)->m_vecItems, m_template.m_vecItems);
        EXPECT_EQ(reader.Doc(1)->m_strName, m_template.m_strName);
    }
}

// Another parser accepts what we write, escapes included.
TEST_F(ComponentFile, WrittenFileIsWellFormedForAnotherParser) {
    // The shell gives a nonzero status when the tool is not installed, and the test is then
    // skipped rather than failed.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
    m_template.m_strName = u"<a href=\"x\">&amp; 'q' \t\r\n]]>";
    m_template.m_vecItems = {
        {1, u"<![CDATA[ & ]]> <b>"}, {2, u"\u00e9\u4e2d\U0001F600"}, {3, u"line\r\nnext"}};
    for (auto encoding : {DI::eTransformEncodingUTF8, DI::eTransformEncodingUTF16}) {
        ASSERT_TRUE(Export(File(), {0, 1, 2}, encoding));
        const std::string command =
            "xmllint --noout --nowarning '" + File().string() + "' 2>/dev/null";
        // The tool prints nothing here, so its exit status is the whole answer: 0 means the file
        // was parsed without an error.
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadAll(File());
    }
}

// The bytes are a std::string so that a row can hold zero bytes. Such a row has to pass its
// length, as the binary one does with 5, or the text would end at the first zero.
struct BadInput {
    const char* label;
    std::string bytes;
};

// Each row fails to offer component 1 in its own way, and several are wrong in a single point: the
// id "1x" must not be read as 1, and a TEST root in another namespace is not the document. A
// doctype is enough for refusal, wherever its entity would come from.
const BadInput kBadInputs[] = {
    {"empty", ""},
    {"legacy text", "Karvex_WndPos_1.0 3\n42 10 20 410 320 1 Main\n"},
    {"binary", std::string("\x00\x01\x02\xff\xfe", 5)},
    {"malformed", "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST></DI_COMPONENT>"},
    {"truncated", "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST xmlns=\"kxmltest\">"},
    {"other root", "<OTHER><DI_COMPONENT id=\"1\"><TEST/></DI_COMPONENT></OTHER>"},
    {"no such component",
     "<DI_COMPONENTS><DI_COMPONENT id=\"2\"><TEST/></DI_COMPONENT></DI_COMPONENTS>"},
    {"id with trailing text",
     "<DI_COMPONENTS><DI_COMPONENT id=\"1x\"><TEST/></DI_COMPONENT></DI_COMPONENTS>"},
    {"component without root",
     "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><NOTTEST/></DI_COMPONENT></DI_COMPONENTS>"},
    {"other namespace",
     "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST "
     "xmlns=\"other\"/></DI_COMPONENT></DI_COMPONENTS>"},
    {"doctype with external entity",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE DI_COMPONENTS [<!ENTITY xxe SYSTEM "
     "\"file:///etc/passwd\">]>\n"
     "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST name=\"&xxe;\"><COUNT>&xxe;</COUNT></TEST>"
     "</DI_COMPONENT></DI_COMPONENTS>"},
    {"doctype with internal entity",
     "<!DOCTYPE DI_COMPONENTS [<!ENTITY big \"lots\">]><DI_COMPONENTS><DI_COMPONENT id=\"1\">"
     "<TEST name=\"&big;\"/></DI_COMPONENT></DI_COMPONENTS>"},
};

TEST_F(ComponentFile, InputsThatAreNotTheComponentGiveFalse) {
    for (const auto& c : kBadInputs) {
        SCOPED_TRACE(c.label);
        WriteAll(File(), c.bytes);
        // Separate managers keep the file import and the buffer import from seeing each other's
        // documents.
        TestManager fromFile;
        EXPECT_FALSE(fromFile.ImportComponent(File(), 1));
        TestManager fromBuffer;
        EXPECT_FALSE(fromBuffer.ImportComponentFromBuffer(c.bytes, 1));
    }
    TestManager manager;
    EXPECT_FALSE(manager.ImportComponent(m_dir.path() / "missing.xml", 1));
    EXPECT_FALSE(manager.ImportComponent(m_dir.path(), 1));  // a folder
    // A FIFO with no writer: refused at once instead of blocking the open.
    const fs::path fifo = m_dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(manager.ImportComponent(fifo, 1));
    // An unpaired lead surrogate is not valid UTF-16, so this path names no file. The import has
    // to answer false and not throw.
    EXPECT_FALSE(manager.ImportComponent(std::u16string{u'/', char16_t(0xD800)}, 1));
    ASSERT_TRUE(Export(File(), {1}));
    EXPECT_FALSE(manager.ImportComponent(File(), 3));  // no document class
}

// The result-returning import says why nothing was read, and the bool one
// gives the same answer.
TEST_F(ComponentFile, ImportResultSaysWhyNothingWasRead) {
    for (const auto& c : kBadInputs) {
        SCOPED_TRACE(c.label);
        WriteAll(File(), c.bytes);
        TestManager manager;
        const Gen::FileResult result = manager.ImportComponentResult(File(), 1);
        // First is dereferenced below, so a result without a problem must stop the test here.
        ASSERT_FALSE(result.ok());
        const Gen::FileProblem what = result.First()->what;
        // These three reasons speak of the content. A file that is missing or can't be read gets
        // its own answer, as checked further down.
        EXPECT_TRUE(what == Gen::FileProblem::eEmpty || what == Gen::FileProblem::eWrongKind ||
                    what == Gen::FileProblem::eMalformed)
            << result.Message(File());
        // Both messages are made with the same path, so equal text means that file and buffer were
        // refused for the same reason.
        EXPECT_EQ(manager.ImportComponentFromBufferResult(c.bytes, 1).Message(File()),
                  result.Message(File()));
    }
    TestManager manager;
    EXPECT_TRUE(manager.ImportComponentResult(m_dir.path() / "missing.xml", 1).IsMissing());
    const Gen::FileResult folder = manager.ImportComponentResult(m_dir.path(), 1);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.First()->what, Gen::FileProblem::eNotReadable);
    ASSERT_TRUE(Export(File(), {1}));
    EXPECT_TRUE(manager.ImportComponentResult(File(), 1).ok());
}

// A reference to an entity nobody declared stays in the text as written, while the predefined
// &amp; and character references are resolved: &#55; is the digit 7, which gives the count 7.
TEST_F(ComponentFile, UndeclaredEntityIsNotExpanded) {
    const std::string xml =
        "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST name=\"&xxe;&amp;\"><COUNT>&#55;</COUNT>"
        "</TEST></DI_COMPONENT></DI_COMPONENTS>";
    TestManager manager;
    ASSERT_TRUE(manager.ImportComponentFromBuffer(xml, 1));
    EXPECT_EQ(manager.Doc(1)->m_strName, u"&xxe;&");
    EXPECT_EQ(manager.Doc(1)->m_lCount, 7);
}

// A missing COUNT leaves the number at 0, and an ITEM without an id is still added with its text.
TEST_F(ComponentFile, MissingValuesLeaveFieldsAndAbsentAttributeIsEmpty) {
    const std::string xml =
        "<DI_COMPONENTS><DI_COMPONENT id=\"1\"><TEST xmlns=\"kxmltest\"><ITEMS><ITEM>t</ITEM>"
        "</ITEMS></TEST></DI_COMPONENT></DI_COMPONENTS>";
    TestManager manager;
    ASSERT_TRUE(manager.ImportComponentFromBuffer(xml, 1));
    EXPECT_EQ(manager.Doc(1)->m_lCount, 0);
    EXPECT_EQ(manager.Doc(1)->m_strName, u"");
    ASSERT_EQ(manager.Doc(1)->m_vecItems.size(), 1u);
    EXPECT_EQ(manager.Doc(1)->m_vecItems[0].strText, u"t");
}

TEST_F(ComponentFile, ExportOptionsAndRefusals) {
    TestManager manager;
    std::string xml;
    ASSERT_TRUE(manager.ExportComponentsToBuffer(&xml, {1}, false, kUtf8, u"written by a test",
                                                 u"style.xsl"));
    EXPECT_NE(xml.find("<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>"),
              std::string::npos);
    EXPECT_NE(xml.find("<!--written by a test-->"), std::string::npos);
    EXPECT_TRUE(manager.ImportComponentFromBuffer(xml, 1));

    // Id 7 has no document class. With false it fails the export, with true it is left out and
    // component 1 is written alone.
    EXPECT_FALSE(manager.ExportComponentsToBuffer(&xml, {1, 7}, false, kUtf8, u"", u""));
    ASSERT_TRUE(manager.ExportComponentsToBuffer(&xml, {7, 1}, true, kUtf8, u"", u""));
    EXPECT_EQ(xml.find("id=\"7\""), std::string::npos);
    EXPECT_FALSE(
        manager.ExportComponentsToBuffer(&xml, {1}, false, DI::ETransformEncoding(9), u"", u""));
    // An XML comment may not contain two hyphens in a row or end with one, and a quote would end
    // the href of the stylesheet line, so such texts are refused.
    EXPECT_FALSE(manager.ExportComponentsToBuffer(&xml, {1}, false, kUtf8, u"a -- b", u""));
    EXPECT_FALSE(manager.ExportComponentsToBuffer(&xml, {1}, false, kUtf8, u"ends-", u""));
    EXPECT_FALSE(manager.ExportComponentsToBuffer(&xml, {1}, false, kUtf8, u"", u"a\"b"));

    // A refused export leaves an existing file alone.
    ASSERT_TRUE(Export(File(), {1}));
    const std::string before = ReadAll(File());
    EXPECT_FALSE(manager.ExportComponents(File(), {1, 7}, false, kUtf8, u"", u""));
    EXPECT_EQ(ReadAll(File()), before);
}

TEST_F(ComponentFile, ManagerOwnsAndDestroysItsDocuments) {
    // The template of the fixture is a TestDoc too, so the test compares with the number alive at
    // this point and not with zero.
    const int before = TestDoc::ms_iLive;
    {
        TestManager manager;
        std::string xml;
        ASSERT_TRUE(manager.ExportComponentsToBuffer(&xml, {1, 2, 1}, false, kUtf8, u"", u""));
        // Id 1 is listed twice and gets a document each time, which makes three. The import below
        // adds a fourth instead of reusing one.
        EXPECT_EQ(TestDoc::ms_iLive, before + 3);
        ASSERT_TRUE(manager.ImportComponentFromBuffer(xml, 1));
        EXPECT_EQ(TestDoc::ms_iLive, before + 4);
        // The last document made for an id is the one handed back.
        EXPECT_TRUE(manager.Doc(1)->m_bFinished);
        EXPECT_EQ(manager.GetComponent(5), nullptr);
    }
    EXPECT_EQ(TestDoc::ms_iLive, before);
}

// Fails each file operation of a clean export in turn.
TEST_F(ComponentFile, FailedWriteAtAnyStepLeavesTheOldFile) {
    WriteAll(File(), "old settings, byte for byte\n");
    ::chmod(File().c_str(), 0640);
    const std::string oldBytes = ReadAll(File());

    // Made without arguments it lets each call through and just counts them, which gives the
    // number of steps to fail one by one.
    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Export(File(), {0, 1, 2}));
    }
    const std::string newBytes = ReadAll(File());
    // The new content must keep the permissions of the file it replaces.
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms(0640));
    const int steps = counting.Calls(Gen::FailingFileOps::Kind::Any);
    ASSERT_GE(steps, 6);

    // The folder sync is the last step and comes after the rename.
    for (int n = 1; n < steps; ++n) {
        SCOPED_TRACE(n);
        // The old content is put back before the failing operations are installed, so that each
        // round starts from the same file.
        WriteAll(File(), oldBytes);
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Any, n);
        // Declared after the object it points to, so it goes first at the end of the round.
        Gen::ScopedFileOps use(&failing);
        EXPECT_FALSE(Export(File(), {0, 1, 2}));
        EXPECT_EQ(ReadAll(File()), oldBytes);
        EXPECT_EQ(fs::status(File()).permissions(), fs::perms(0640));
        // One entry is the settings file itself; a second would be a temporary file left behind.
        EXPECT_EQ(m_dir.EntryCount(), 1u);
    }
    // By the time the folder is synced the rename is done, so the export reports failure although
    // the new content is already in place.
    Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::SyncDir, 1);
    Gen::ScopedFileOps use(&failing);
    EXPECT_FALSE(Export(File(), {0, 1, 2}));
    EXPECT_EQ(ReadAll(File()), newBytes);
}

// An export of several MiB goes to its file in pieces: the file holds exactly
// the bytes of the export into memory, and a failure at any step before the
// rename leaves the old file and no temporary one.
TEST_F(ComponentFile, LargeExportWritesTheSameBytesInPiecesAndFailsCleanly) {
    m_template.m_vecItems.clear();
    for (int i = 0; i < 60000; ++i) {
        // The text holds & and <, so escaping is at work across the boundaries between the pieces.
        m_template.m_vecItems.push_back({i - 30000, u"item & <" + Gen::convert2str(i) + u">"});
    }
    std::string expected;
    {
        TestManager writer;
        writer.m_pTemplate = &m_template;
        writer.m_strApplication = u"Layoutkeep";
        ASSERT_TRUE(writer.ExportComponentsToBuffer(&expected, {0, 1}, false, kUtf8, u"", u""));
    }
    // More than 3 MiB needs at least four writes of 1 MiB, so the pieces are really put to the
    // test.
    ASSERT_GT(expected.size(), 3u << 20);

    Gen::FailingFileOps counting;
    {
        Gen::ScopedFileOps use(&counting);
        ASSERT_TRUE(Export(File(), {0, 1}));
    }
    EXPECT_EQ(ReadAll(File()), expected);
    // The size divided by 1 MiB and rounded up: 3,500,000 bytes would take 4 writes, three full
    // ones and a shorter last one.
    EXPECT_EQ(counting.Calls(Gen::FailingFileOps::Kind::Write),
              static_cast<int>((expected.size() + (1 << 20) - 1) / (1 << 20)));

    const std::string oldBytes = "old";
    const int steps = counting.Calls(Gen::FailingFileOps::Kind::Any);
    // Stops before the last step, the folder sync, because after the rename the old content is
    // gone.
    for (int n = 1; n < steps; ++n) {
        SCOPED_TRACE(n);
        WriteAll(File(), oldBytes);
        Gen::FailingFileOps failing(Gen::FailingFileOps::Kind::Any, n);
        Gen::ScopedFileOps use(&failing);
        EXPECT_FALSE(Export(File(), {0, 1}));
        EXPECT_EQ(ReadAll(File()), oldBytes);
        EXPECT_EQ(m_dir.EntryCount(), 1u);
    }
}

}  // namespace
