/*
 * Runs element code in both directions: Write exports component 1 while a test's lambda acts as
 * its Serialize, and Read imports the resulting text with another lambda in that place. Both go
 * through a LambdaManager, which makes a LambdaDoc around the lambda. DXchild takes a pointer that
 * holds the parent on entry and the child on return, or null on failure, so the lambdas set it
 * back to the parent before the next lookup. Asking for another sibling moves the object already
 * handed out, so the order of lookups matters. The last test covers KCDiSharedString on its own,
 * with no document.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/di/di_manager.h"
#include "platform/gen/convert.h"
#include "platform/gen/utf.h"

namespace {

// Runs a function as the Serialize of a component, for exercising elements.
class LambdaDoc : public KCDiDoc {
  public:
    // The function is held by value, so the document doesn't depend on the manager's copy staying
    // alive.
    explicit LambdaDoc(std::function<void(KCDiElement*)> fn) : m_fn(std::move(fn)) {}

  protected:
    void Serialize(KCDiElement* element) override { m_fn(element); }

  private:
    std::function<void(KCDiElement*)> m_fn;
};

// Knows component 1 alone; another id gives null. Each document made gets its own copy of the
// function, so the manager can create more than one.
class LambdaManager : public KCDiManager {
  public:
    explicit LambdaManager(std::function<void(KCDiElement*)> fn) : m_fn(std::move(fn)) {}
    KCDiDoc* CreateComponent(int id) override { return id == 1 ? new LambdaDoc(m_fn) : nullptr; }

  private:
    std::function<void(KCDiElement*)> m_fn;
};

// The lambda has run by the time this returns, so it may capture the caller's locals by reference.
// A failed export is recorded without stopping the test, and whatever text was produced is still
// returned for the checks that follow.
std::string Write(std::function<void(KCDiElement*)> fn) {
    LambdaManager manager(std::move(fn));
    std::string xml;
    EXPECT_TRUE(
        manager.ExportComponentsToBuffer(&xml, {1}, false, DI::eTransformEncodingUTF8, u"", u""));
    return xml;
}

// Imports component 1 from the text, with the lambda walking the parsed elements. An ASSERT inside
// the lambda leaves just the lambda: the test body then goes on, which is why counts are checked
// again after the call.
void Read(const std::string& xml, std::function<void(KCDiElement*)> fn) {
    LambdaManager manager(std::move(fn));
    EXPECT_TRUE(manager.ImportComponentFromBuffer(xml, 1));
}

// Many siblings under one parent, interleaved with another name.
TEST(DXchild, ManySiblingsAppendInOrderAndReadBack) {
    constexpr int kCount = 100000;
    const std::string xml = Write([](KCDiElement* element) {
        ASSERT_FALSE(element->m_bReading);
        for (int n = 0; n < kCount; ++n) {
            // A fresh copy of the parent pointer for each row, because DXchild replaces it with
            // the child. Reusing p would nest the next ROW inside this one.
            KCDiElement* p = element;
            ASSERT_TRUE(DI::DX::DXchild(u"ROW", &p, n, true));
            p->m_strText = Gen::convert2str(LONG{n});
            // Puts a MARK after rows 0, 1000, 2000 and so on up to 99000, giving 100 marks with
            // indexes 0 to 99. Each name has its own count of siblings, so the marks don't shift
            // the ROW indexes.
            if (n % 1000 == 0) {
                KCDiElement* q = element;
                ASSERT_TRUE(DI::DX::DXchild(u"MARK", &q, n / 1000, true));
            }
        }
    });
    int read = 0, marks = 0;
    Read(xml, [&](KCDiElement* element) {
        ASSERT_TRUE(element->m_bReading);
        // Has no upper bound: the first index past the last row makes DXchild fail, which ends the
        // loop. With 100000 rows that is n = 100000.
        for (int n = 0;; ++n) {
            KCDiElement* p = element;
            if (!DI::DX::DXchild(u"ROW", &p, n, true)) {
                EXPECT_EQ(p, nullptr);
                break;
            }
            // No row holds -1, so a conversion that left v alone would show up in the comparison
            // with n.
            LONG v = -1;
            ASSERT_TRUE(Gen::convert(p->m_strText, &v));
            ASSERT_EQ(v, n);
            ++read;
        }
        // Here marks is both the index asked for and the count so far. The step expression puts q
        // back on the parent, since a successful lookup has left it on the child.
        for (KCDiElement* q = element; DI::DX::DXchild(u"MARK", &q, marks, true); q = element) {
            ++marks;
        }
    });
    EXPECT_EQ(read, kCount);
    EXPECT_EQ(marks, kCount / 1000);
}

TEST(DXchild, IndexesSkipBackAndRepeat) {
    const std::string xml = Write([](KCDiElement* element) {
        KCDiElement* p = element;
        // Asking for index 2 first creates children 0, 1 and 2.
        ASSERT_TRUE(DI::DX::DXchild(u"A", &p, 2, true));
        p->m_strText = u"two";
        KCDiElement* again = element;
        DI::DX::DXchild(u"A", &again, 2, true);
        EXPECT_EQ(again, p);  // the same child gives the same element
        // Goes back from index 2 to index 0 after the later sibling was given text, so the writer
        // has to find an earlier child instead of adding one at the end.
        KCDiElement* zero = element;
        DI::DX::DXchild(u"A", &zero, 0, true);
        zero->m_strText = u"zero";
        KCDiElement* b = element;
        DI::DX::DXchild(u"\u00c9l\u00e9ment", &b, 0, true);  // non-ASCII name
        b->AddAttribute({u"k", u"v"});
        // An attribute with an empty name is dropped. The search below proves it, as it expects k
        // to be the sole attribute before the closing slash.
        b->AddAttribute({u"", u"ignored"});
    });
    // The expected bytes are the UTF-8 form of the name: U+00C9 is C3 89 and U+00E9 is C3 A9. A
    // hex escape takes in every hex digit that follows, so this spelling works because l and m
    // aren't hex digits.
    EXPECT_NE(xml.find("<\xc3\x89l\xc3\xa9ment k=\"v\" />"), std::string::npos) << xml;
    Read(xml, [](KCDiElement* element) {
        // Index 1 came into being when index 2 was asked for and was given no text, so it reads
        // back empty.
        const char16_t* expected[] = {u"zero", u"", u"two"};
        // Steps back, forward and onto indexes already visited, so a lookup that can just move on
        // from the last position would fail.
        for (int n : {2, 0, 1, 2, 1}) {
            KCDiElement* p = element;
            ASSERT_TRUE(DI::DX::DXchild(u"A", &p, n, true));
            EXPECT_EQ(p->m_strText, expected[n]);
        }
        KCDiElement* p = element;
        // Children 0 to 2 exist, so 3 is the first index past the end.
        EXPECT_FALSE(DI::DX::DXchild(u"A", &p, 3, true));
        EXPECT_EQ(p, nullptr);
        EXPECT_FALSE(DI::DX::DXchild(u"A", &p, 0, true));  // null stays null
        EXPECT_EQ(p, nullptr);
        p = element;
        EXPECT_FALSE(DI::DX::DXchild(u"A", &p, -1, true));
        p = element;
        ASSERT_TRUE(DI::DX::DXchild(u"\u00c9l\u00e9ment", &p, 0, true));
        // Starts with text in it to show that a found attribute replaces the value and, further
        // down, that a missing one empties it.
        std::u16string value = u"stale";
        EXPECT_TRUE(p->GetAttribute(u"k", &value));
        EXPECT_EQ(value, u"v");
        EXPECT_FALSE(p->GetAttribute(std::u16string(u"missing"), &value));
        EXPECT_EQ(value, u"");
        p->AddAttribute({u"while", u"reading"});  // ignored
        EXPECT_FALSE(p->GetAttribute(KCDiSharedString(u"while"), &value));
    });
}

// One child object per parent: moving to a sibling writes the old child's
// text, and coming back shows it again and lets it be replaced.
TEST(DXchild, SiblingsShareOneObjectAndRevisitingKeepsText) {
    // Follows one shared child object through A, B, A and B again. Each move has to store the text
    // of the sibling being left before showing that of the next, or "first" and "bee" would be
    // lost or mixed up.
    const std::string xml = Write([](KCDiElement* element) {
        KCDiElement* a = element;
        DI::DX::DXchild(u"A", &a, 0, true);
        a->m_strText = u"first";
        KCDiElement* b = element;
        DI::DX::DXchild(u"B", &b, 0, true);
        // Both pointers are the same object, which now stands for B. From here a no longer gives
        // access to A's text.
        EXPECT_EQ(a, b);
        EXPECT_EQ(b->m_strText, u"");
        b->m_strText = u"bee";
        KCDiElement* again = element;
        DI::DX::DXchild(u"A", &again, 0, true);
        EXPECT_EQ(again->m_strText, u"first");
        again->m_strText = u"second";
        // C is a child of A, so it uses A's own child object and leaves the one shared by A and B
        // where it is.
        KCDiElement* child = again;
        DI::DX::DXchild(u"C", &child, 0, true);
        child->m_strText = u"sea";
        // Leaving A stores "second" in place of "first". B comes back with "bee", which is then
        // cleared, so B is written as an element without content.
        KCDiElement* b2 = element;
        DI::DX::DXchild(u"B", &b2, 0, true);
        b2->m_strText.clear();  // takes the text away again
    });
    EXPECT_NE(xml.find("<A>second<C>sea</C>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<B />"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("first"), std::string::npos) << xml;
}

// A name given as a default view has no data pointer: looking it up twice
// reuses the cached name without comparing through that pointer. An empty
// element name is refused, since no XML element can have it.
TEST(DXchild, EmptyNamesAreRefusedAndLookedUpSafely) {
    const std::string xml = Write([](KCDiElement* element) {
        // The second pass is the one that meets a name already looked up.
        for (int n = 0; n < 2; ++n) {
            std::u16string value = u"x";
            EXPECT_FALSE(element->GetAttribute(std::u16string_view(), &value));
            EXPECT_EQ(value, u"");
            KCDiElement* p = element;
            EXPECT_FALSE(DI::DX::DXchild(std::u16string_view(), &p, 0, true));
            EXPECT_EQ(p, nullptr);
        }
    });
    Read(xml, [](KCDiElement* element) {
        KCDiElement* p = element;
        EXPECT_FALSE(DI::DX::DXchild(u"", &p, 0, true));
        EXPECT_EQ(p, nullptr);
    });
}

// The UTF-8 accessors give what m_strText and GetAttribute hold, unconverted,
// and leave the elements in hand where they were.
TEST(DXchildText, GivesWhatTheChildWouldHoldAndHandsNothingOut) {
    // The children cover plain text, an escape beside a two-byte character, CDATA, blanks alone,
    // text after a child element, no content and a repeated name. H has an escaped, a padded and
    // an empty attribute.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DI_COMPONENTS format=\"1\">"
        "<DI_COMPONENT id=\"1\"><A>plain</A><B>x &amp; \xC3\xA9</B><C><![CDATA[<raw>]]></C>"
        "<D>  </D><E><F/>after</E><G/><A>second</A>"
        "<H a=\"v &lt; w\" n=\" 42 \" e=\"\">.</H></DI_COMPONENT></DI_COMPONENTS>";
    Read(xml, [](KCDiElement* element) {
        KCDiElement* pHeld = element;
        ASSERT_TRUE(DI::DX::DXchild(u"A", &pHeld, 0, true));
        // The pairs A 2, Z 0 and B 1 don't exist, so both lookups must fail on them. A 1 is the
        // later sibling with the same name.
        const std::pair<const char16_t*, int> children[] = {
            {u"A", 0}, {u"B", 0}, {u"C", 0}, {u"D", 0}, {u"E", 0}, {u"G", 0},
            {u"A", 1}, {u"A", 2}, {u"Z", 0}, {u"H", 0}, {u"B", 1}};
        for (const auto& [name, index] : children) {
            std::string_view text = "stale";
            // Has to come before DXchild: that call moves the child object pHeld points to, and
            // the check on pHeld would then say nothing about DXchildText.
            const bool bFound = DI::DX::DXchildText(name, element, index, &text);
            // pHeld still stands for the first A.
            EXPECT_EQ(pHeld->m_strText, u"plain");
            KCDiElement* p = element;
            ASSERT_EQ(bFound, DI::DX::DXchild(name, &p, index, true)) << Gen::Utf16ToUtf8(name);
            // A failed lookup leaves p null, and the condition keeps it from being followed. The
            // text must then be empty, not the "stale" it started with.
            EXPECT_EQ(Gen::Utf8ToUtf16(text), bFound ? p->m_strText : u"")
                << Gen::Utf16ToUtf8(name) << index;
            // DXchild has moved the shared object to another child, so the first A is fetched
            // again for the next round.
            pHeld = element;
            ASSERT_TRUE(DI::DX::DXchild(u"A", &pHeld, 0, true));
        }
        std::string_view text = "stale";
        EXPECT_FALSE(DI::DX::DXchildText(u"A", nullptr, 0, &text));
        EXPECT_FALSE(DI::DX::DXchildText(u"A", element, -1, &text));
        EXPECT_FALSE(DI::DX::DXchildText(u"", element, 0, &text));
        EXPECT_TRUE(text.empty());

        KCDiElement* pH = element;
        ASSERT_TRUE(DI::DX::DXchild(u"H", &pH, 0, true));
        // Compares the two accessors with each other, so the blanks around 42 must come out the
        // same from both, and the missing name must give false and an empty value from both.
        for (const char16_t* name : {u"a", u"n", u"e", u"missing"}) {
            std::u16string wide = u"stale";
            std::string_view utf8 = "stale";
            EXPECT_EQ(pH->GetAttribute(name, &wide), pH->GetAttributeUtf8(name, &utf8));
            EXPECT_EQ(Gen::Utf8ToUtf16(utf8), wide);
        }
    });
    // Writing has no file text to give.
    Write([](KCDiElement* element) {
        KCDiElement* p = element;
        ASSERT_TRUE(DI::DX::DXchild(u"A", &p, 0, true));
        p->m_strText = u"1";
        std::string_view text;
        // A has text in m_strText, yet the lookup fails, because its views point into text that
        // was read.
        EXPECT_FALSE(DI::DX::DXchildText(u"A", element, 0, &text));
        p->AddAttribute({u"k", u"v\u00e9"});
        // Unlike child text, an attribute added while writing can be had as UTF-8: U+00E9 comes
        // back as C3 A9.
        EXPECT_TRUE(p->GetAttributeUtf8(u"k", &text));
        EXPECT_EQ(text, "v\xC3\xA9");
    });
}

// Several texts in one call give what DXchildText gives for each name, in
// the order of the names or not, with texts and repeats between the children.
TEST(DXchildTexts, GivesWhatDXchildTextGivesForEachName) {
    // P holds loose text before and between its children, a second A that must not replace the
    // first, an empty C and a CDATA section.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DI_COMPONENTS format=\"1\">"
        "<DI_COMPONENT id=\"1\"><P a=\"x &amp; y\">lead<A>1</A>mid<B>two &lt;</B><A>again</A>"
        "<C/><D><![CDATA[<d>]]></D></P><Q/></DI_COMPONENT></DI_COMPONENTS>";
    Read(xml, [&xml](KCDiElement* element) {
        KCDiElement* pP = element;
        ASSERT_TRUE(DI::DX::DXchild(u"P", &pP, 0, true));
        // Document order, reverse order, a missing name between two that exist, a missing name
        // alone, and no names at all.
        const std::vector<std::vector<std::u16string>> orders = {
            {u"A", u"B", u"C", u"D"}, {u"D", u"C", u"B", u"A"}, {u"B", u"Z", u"A"}, {u"Z"}, {}};
        for (const auto& order : orders) {
            std::vector<KCDiName> names;
            // Names are resolved through the component's element and used under its child P: a
            // resolved name belongs to the import, not to the element that resolved it.
            for (const std::u16string& name : order) names.push_back(element->Resolve(name));
            std::vector<std::string_view> texts(order.size(), "stale");
            const int nFound = DI::DX::DXchildTexts(pP, names.data(),
                                                    static_cast<int>(names.size()), texts.data());
            int nWant = 0;
            for (std::size_t i = 0; i < order.size(); ++i) {
                std::string_view want;
                const bool bFound = DI::DX::DXchildText(order[i], pP, 0, &want);
                nWant += bFound ? 1 : 0;
                // The data pointer tells an empty child from a missing one. C is found with an
                // empty text and a non-null pointer, while Z gives null. For the order B, Z, A the
                // count is therefore 2.
                EXPECT_EQ(texts[i].data() != nullptr, bFound) << Gen::Utf16ToUtf8(order[i]);
                EXPECT_EQ(texts[i], want) << Gen::Utf16ToUtf8(order[i]);
            }
            EXPECT_EQ(nFound, nWant);
        }
        // Resolved names reach the attributes and the children as their texts do.
        std::string_view utf8;
        std::u16string wide;
        ASSERT_TRUE(pP->GetAttributeUtf8(element->Resolve(u"a"), &utf8));
        EXPECT_EQ(utf8, "x & y");
        ASSERT_TRUE(pP->GetAttribute(element->Resolve(u"a"), &wide));
        EXPECT_EQ(wide, u"x & y");
        EXPECT_FALSE(pP->GetAttributeUtf8(element->Resolve(u"b"), &utf8));
        KCDiElement* p = element;
        ASSERT_TRUE(DI::DX::DXchildNoText(element->Resolve(u"Q"), &p, 0));
        KCDiElement* q = element;
        ASSERT_TRUE(DI::DX::DXchild(u"Q", &q, 0, true));
        EXPECT_EQ(p, q);
        // The assignment yields q itself, so this sets q back to the parent and passes its address
        // in one step. There is one Q, so index 1 fails.
        EXPECT_FALSE(DI::DX::DXchildNoText(element->Resolve(u"Q"), &(q = element), 1));
        EXPECT_EQ(q, nullptr);
        // Nothing to find: a null parent or name, a detached element, a name
        // resolved by another import.
        const KCDiName a = element->Resolve(u"A");
        std::string_view text = "stale";
        EXPECT_EQ(DI::DX::DXchildTexts(nullptr, &a, 1, &text), 0);
        EXPECT_EQ(text.data(), nullptr);
        KCDiElement detached;
        EXPECT_TRUE(detached.Resolve(u"A").IsNull());
        EXPECT_TRUE(element->Resolve(u"").IsNull());
        const KCDiName none;
        EXPECT_EQ(DI::DX::DXchildTexts(pP, &none, 1, &text), 0);
        EXPECT_FALSE(DI::DX::DXchildNoText(none, &(q = element), 0));
        EXPECT_EQ(q, nullptr);
        // Imports the same text a second time while the first import is still running. P is found
        // there by its spelling, but names resolved in the outer import find neither its child A
        // nor its attribute a.
        Read(xml, [&](KCDiElement* other) {
            KCDiElement* pOther = other;
            ASSERT_TRUE(DI::DX::DXchild(u"P", &pOther, 0, true));
            EXPECT_EQ(DI::DX::DXchildTexts(pOther, &a, 1, &text), 0);
            EXPECT_FALSE(pOther->GetAttributeUtf8(element->Resolve(u"a"), &utf8));
        });
    });
    // Writing has no file text to give.
    Write([](KCDiElement* element) {
        KCDiElement* p = element;
        ASSERT_TRUE(DI::DX::DXchild(u"A", &p, 0, true));
        p->m_strText = u"1";
        const KCDiName a = element->Resolve(u"A");
        std::string_view text;
        EXPECT_EQ(DI::DX::DXchildTexts(element, &a, 1, &text), 0);
    });
}

TEST(DXchildNoText, LeavesTheTextOutUntilDXchildAsksForIt) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DI_COMPONENTS format=\"1\">"
        "<DI_COMPONENT id=\"1\"><A>one<X>x</X></A><A>two</A></DI_COMPONENT></DI_COMPONENTS>";
    Read(xml, [](KCDiElement* element) {
        KCDiElement* p = element;
        ASSERT_TRUE(DI::DX::DXchildNoText(u"A", &p, 0));
        EXPECT_EQ(p->m_strText, u"");
        KCDiElement* pX = p;  // its children are handed out with their text
        ASSERT_TRUE(DI::DX::DXchild(u"X", &pX, 0, true));
        EXPECT_EQ(pX->m_strText, u"x");
        KCDiElement* q = element;
        // The object already stands for this A without its text, so being on the right child isn't
        // enough: the text has to be filled in now.
        ASSERT_TRUE(DI::DX::DXchild(u"A", &q, 0, true));  // the same child again
        EXPECT_EQ(q, p);
        EXPECT_EQ(q->m_strText, u"one");
        // Moving to the second A without text must also clear the "one" left in the shared object.
        ASSERT_TRUE(DI::DX::DXchildNoText(u"A", &(q = element), 1));
        EXPECT_EQ(q->m_strText, u"");
        ASSERT_TRUE(DI::DX::DXchild(u"A", &(q = element), 0, true));
        EXPECT_EQ(q->m_strText, u"one");
        EXPECT_FALSE(DI::DX::DXchildNoText(u"A", &(q = element), 2));
        EXPECT_EQ(q, nullptr);
    });
    // Writing keeps what the element was given.
    const std::string written = Write([](KCDiElement* element) {
        KCDiElement* p = element;
        ASSERT_TRUE(DI::DX::DXchild(u"A", &p, 0, true));
        p->m_strText = u"kept";
        // Moves to B so that the text of A is stored and has to be brought back by the next
        // lookup. Leaving it out there would write A without its text.
        ASSERT_TRUE(DI::DX::DXchild(u"B", &(p = element), 0, true));
        ASSERT_TRUE(DI::DX::DXchildNoText(u"A", &(p = element), 0));
        EXPECT_EQ(p->m_strText, u"kept");
    });
    EXPECT_NE(written.find("<A>kept</A>"), std::string::npos) << written;
}

TEST(DXchild, NullAndDetachedElements) {
    // The pointer to the element pointer is itself null here, so there is nowhere to report a
    // child and the result is just false.
    EXPECT_FALSE(DI::DX::DXchild(u"A", nullptr, 0, true));
    // An element made on its own belongs to no document: lookups fail and clear their outputs, and
    // additions have no effect.
    KCDiElement detached;
    KCDiElement* p = &detached;
    EXPECT_FALSE(DI::DX::DXchild(u"A", &p, 0, true));
    EXPECT_EQ(p, nullptr);
    std::u16string value = u"x";
    EXPECT_FALSE(detached.GetAttribute(u"a", &value));
    EXPECT_EQ(value, u"");
    detached.AddAttribute({u"a", u"b"});  // goes nowhere
    EXPECT_FALSE(detached.GetAttribute(u"a", &value));
}

TEST(SharedString, CopiesShareTextAndAssignmentsReplaceIt) {
    // Long enough to be shared rather than kept in the object.
    KCDiSharedString a(u"a rather long attribute value");
    KCDiSharedString b = a;
    // Equal data pointers show that the copy refers to the same characters, not to a second
    // buffer.
    EXPECT_EQ(a.GetString().data(), b.GetString().data());
    // Replaces the text of b alone; a must keep the text the two shared.
    b = std::u16string(u"other");
    EXPECT_EQ(a.GetString(), u"a rather long attribute value");
    EXPECT_EQ(b.GetString(), u"other");
    b = u"a literal";
    EXPECT_EQ(b.GetString(), u"a literal");
    // The new text lies inside the text being replaced, so it must be taken over before the old
    // text is let go. Dropping two characters of "a literal" leaves "literal".
    b = b.GetString().substr(2);  // from its own text
    EXPECT_EQ(b.GetString(), u"literal");
    // The same self-assignment with the long text, which c0 shares with a.
    KCDiSharedString c0(a);
    c0 = c0.GetString().substr(2);
    EXPECT_EQ(c0.GetString(), u"rather long attribute value");
    KCDiSharedString c(std::move(b));
    EXPECT_EQ(c.GetString(), u"literal");
    // Reading a moved-from object is intended: this class promises that it is empty.
    EXPECT_TRUE(b.IsEmpty());  // moved from
    a = c;
    EXPECT_TRUE(a == c);
    KCDiSharedString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetString(), u"");
    empty = a;
    // Emptying a must not reach the text that the variable named empty took from it.
    a = KCDiSharedString();
    EXPECT_EQ(empty.GetString(), u"literal");
    KCDiSharedString fromNull(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    // Assigning a null pointer or a default (data-less) view empties it.
    KCDiSharedString assigned(u"short");
    assigned = static_cast<const char16_t*>(nullptr);
    EXPECT_TRUE(assigned.IsEmpty());
    // Filled again so that the next check starts from a string that isn't empty.
    assigned = u"short";
    assigned = std::u16string_view();
    EXPECT_TRUE(assigned.IsEmpty());
}

}  // namespace
