// The component file. Reading wraps pugixml's nodes directly (no second
// tree); writing builds a light tree of its own (write_tree.h) and writes it
// straight to text. Elements handed to documents are one object per tree
// level, reused as a document walks on (see di_element.h), and text changes
// between UTF-8 and UTF-16 only where a document touches it. The layout is in
// docs/component-file.md.
//
// Defines the import and export members of KCDiManager (di_manager.h) and
// the members of KCDiElement (di_element.h), which wrap this file's nodes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/di/di_element.h"
#include "platform/di/di_manager.h"
#include "platform/di/line_index.h"
#include "platform/di/name_cache.h"
#include "platform/di/record_pieces.h"
#include "platform/di/tree_steps.h"
#include "platform/di/write_tree.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"

using DI::detail::WNode;

namespace {

constexpr char kFileRoot[] = "DI_COMPONENTS";
constexpr char kComponent[] = "DI_COMPONENT";
constexpr char kComponentId[] = "id";
constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// pugixml's node handle is one pointer to its node, and its trivial members
// are not inline (they are calls into the library): the walk goes between
// handles and pointers without them.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_node>);

pugi::xml_node NodeOf(const void* p) {
    return std::bit_cast<pugi::xml_node>(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p)));
}

void* PointerOf(pugi::xml_node node) { return std::bit_cast<pugi::xml_node_struct*>(node); }

static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);

WNode* WNodeOf(void* p) { return static_cast<WNode*>(p); }

bool ParseId(const char* text, int* id) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *id);
    return ec == std::errc() && ptr == end && ptr != text;
}

// Most texts are short numbers and flags: those are widened in one pass that
// also finds their end; anything else goes through the full decoder.
void AssignText(const char* text, std::size_t size, std::u16string* out) {
    char16_t buf[16];
    if (size <= 16) {
        unsigned char high = 0;
        for (std::size_t n = 0; n < size; ++n) {
            const auto c = static_cast<unsigned char>(text[n]);
            high |= c;
            buf[n] = c;
        }
        if (high < 0x80) {
            out->assign(buf, size);
            return;
        }
    }
    out->clear();
    Gen::AppendUtf8AsUtf16(std::string_view(text, size), out);
}

void AssignText(const char* text, std::u16string* out) { AssignText(text, std::strlen(text), out); }

}  // namespace

// The state of one import or export: the XML (pugixml's tree when reading, a
// write tree when writing), the names in use, and the element objects handed
// to documents, which live as long as the context.
class KCDiContext {
  public:
    explicit KCDiContext(bool bReading) : m_bReading(bReading) {}
    KCDiContext(const KCDiContext&) = delete;
    KCDiContext& operator=(const KCDiContext&) = delete;
    ~KCDiContext() {
        for (std::size_t i = 0; i < m_nElements; ++i) At(i)->~KCDiElement();
    }

    KCDiElement* Make(void* node, bool bText) {
        if (m_nElements == m_vecBlocks.size() * kBlock) {
            m_vecBlocks.emplace_back(new Slot[kBlock]);
        }
        KCDiElement* e = new (At(m_nElements)) KCDiElement();
        ++m_nElements;
        e->m_pContext = this;
        e->m_pNode = node;
        e->m_bReading = m_bReading;
        LoadText(e, bText);
        return e;
    }

    // Moves an element on to another node: when writing, the text it held for
    // its old node goes there first.
    KCDiElement* Repoint(KCDiElement* e, void* node, bool bText) {
        if (!m_bReading) Flush(e);
        e->m_pNode = node;
        e->m_iLastChildIndex = -1;  // its child object stays, for reuse
        e->m_nKnown = 0;
        e->m_pKnownLast = nullptr;
        LoadText(e, bText);
        return e;
    }

    // Reading: the element's text. Writing: the text given to the node so far,
    // so that coming back to an element shows (and replaces) what it holds.
    // Reading without bText leaves the text empty until it is asked for.
    void LoadText(KCDiElement* e, bool bText = true) {
        e->m_bTextLeftOut = m_bReading && !bText;
        if (e->m_bTextLeftOut) {
            e->m_strText.clear();
        } else if (m_bReading) {
            const char* text = m_steps.ChildValue(e->m_pNode);
            if (*text) {
                AssignText(text, &e->m_strText);
            } else {
                e->m_strText.clear();
            }
        } else {
            const std::string_view text = WNodeOf(e->m_pNode)->text;
            AssignText(text.data(), text.size(), &e->m_strText);
        }
    }

    // Writing: every element's text into its node, at the end of the export.
    void FlushTexts() {
        for (std::size_t i = 0; i < m_nElements; ++i) Flush(At(i));
    }

    void Flush(KCDiElement* e) {
        WNode* node = WNodeOf(e->m_pNode);
        if (e->m_strText.empty() && node->text.empty()) return;
        m_strScratch.clear();
        Gen::AppendUtf16AsUtf8(e->m_strText, &m_strScratch);
        m_tree.SetText(node, m_strScratch);
    }

    // Reading: where a node, or the value of one of its attributes, lies in
    // the parsed bytes. False when the bytes are not the file's own (a file
    // in another encoding is parsed from a converted copy).
    bool Locate(const void* node, std::u16string_view attribute, Gen::FileIssue* pIssue) {
        if (!m_bLocatable || node == nullptr) return false;
        const pugi::xml_node xml = NodeOf(node);
        std::ptrdiff_t offset = -1;
        if (!attribute.empty()) {
            const char* value = xml.attribute(m_names.Get(attribute)->c_str()).value();
            if (m_pPieces) {
                offset = m_pPieces->OffsetOf(value);
            } else if (value >= m_pBuffer && value < m_pBuffer + m_nBuffer) {
                offset = value - m_pBuffer;
            }
        }
        if (offset < 0 && m_pPieces) {
            offset = m_pPieces->OffsetOf(xml);
        } else if (offset < 0) {
            offset = xml.offset_debug();
            if (offset > 0 && xml.type() == pugi::node_element) --offset;  // its '<'
        }
        if (offset < 0) return false;
        pIssue->offset = static_cast<std::size_t>(offset);
        int line = 0, column = 0;
        if (LineColumn(static_cast<std::size_t>(offset), &line, &column)) {
            pIssue->line = line;
            pIssue->column = column;
        }
        return true;
    }

    // Reading: where a byte of the parsed bytes lies; false for one outside them.
    bool LocateByte(const char* p, Gen::FileIssue* pIssue) {
        if (!m_bLocatable) return false;
        std::ptrdiff_t at = -1;
        if (m_pPieces) {
            at = m_pPieces->OffsetOf(p);
        } else if (p >= m_pBuffer && p < m_pBuffer + m_nBuffer) {
            at = p - m_pBuffer;
        }
        if (at < 0) return false;
        const auto offset = static_cast<std::size_t>(at);
        pIssue->offset = offset;
        int line = 0, column = 0;
        if (LineColumn(offset, &line, &column)) {
            pIssue->line = line;
            pIssue->column = column;
        }
        return true;
    }

    // Notes where the lines of the bytes to be parsed begin, before the parse
    // changes them in place (it writes terminators over blanks and shortens
    // escaped text); a place is told as line and column only when reported.
    void IndexLines(std::string_view bytes) {
        m_lines.Build(bytes);
        m_bLinesIndexed = true;
    }

    // After a parse that went through: the index keeps only what the parse
    // changed (see LineIndex::Settle).
    void SettleLines(std::string_view parsed) {
        if (m_bLinesIndexed) m_lines.Settle(parsed);
    }

    // Line and column (from 1) of an offset: counted in the bytes when they
    // are read in pieces (and stay as they are), else from the index; false
    // without either.
    bool LineColumn(std::size_t offset, int* line, int* column) {
        if (m_pPieces) {
            m_pPieces->LineColumn(offset, line, column);
            return true;
        }
        if (!m_bLinesIndexed) return false;
        m_lines.LineColumn(offset, line, column);
        return true;
    }

    // Reading in pieces: whether `name` asked of `parent` is a record, which
    // the pieces hand out.
    bool IsRecord(const KCDiElement* parent, const std::string* name) const {
        return m_pPieces && name == m_pRecordName &&
               parent->m_pNode == PointerOf(m_pPieces->List());
    }

    const bool m_bReading;
    // Reading: the bytes parsed in place, and where problems go.
    const char* m_pBuffer = nullptr;
    std::size_t m_nBuffer = 0;
    bool m_bLocatable = false;
    Gen::FileResult* m_pResult = nullptr;
    const DI::detail::TreeSteps m_steps;  // reading: the steps through m_doc and the pieces
    pugi::xml_document m_doc;             // reading: the file, or the skeleton when read in pieces
    DI::detail::WriteTree m_tree;         // writing
    // Reading in pieces (ImportInPieces): the records and the name they are
    // asked for by.
    std::unique_ptr<DI::detail::RecordPieces> m_pPieces;
    const std::string* m_pRecordName = nullptr;
    DI::detail::NameCache m_names;
    std::string m_strScratch;  // reused for attribute and text conversion

  private:
    static constexpr std::size_t kBlock = 32;  // few are live at once: one per level
    struct Slot {
        alignas(KCDiElement) unsigned char bytes[sizeof(KCDiElement)];
    };
    KCDiElement* At(std::size_t i) {
        return std::launder(
            reinterpret_cast<KCDiElement*>(m_vecBlocks[i / kBlock][i % kBlock].bytes));
    }

    std::vector<std::unique_ptr<Slot[]>> m_vecBlocks;
    std::size_t m_nElements = 0;
    DI::detail::LineIndex m_lines;
    bool m_bLinesIndexed = false;
};

struct KCDiAccess {
    static bool IsBound(const KCDiElement& e) { return e.m_pNode && e.m_pContext; }

    static bool Child(KCDiElement* parent, std::u16string_view text, int index,
                      KCDiElement** element, bool bText) {
        return Child(parent, parent->m_pContext->m_names.Get(text), index, element, bText);
    }

    static bool Child(KCDiElement* parent, const std::string* name, int index,
                      KCDiElement** element, bool bText) {
        KCDiContext& context = *parent->m_pContext;
        KCDiElement* last = parent->m_pLastChild;
        const bool fromLast = last && parent->m_iLastChildIndex >= 0 &&
                              parent->m_iLastChildIndex <= index &&
                              parent->m_pLastChildName == name;
        if (fromLast && parent->m_iLastChildIndex == index) {
            if (bText && last->m_bTextLeftOut) context.LoadText(last);
            *element = last;
            return true;
        }
        void* node = !parent->m_bReading              ? FindOrAppend(parent, name, index, fromLast)
                     : context.IsRecord(parent, name) ? PointerOf(context.m_pPieces->Record(index))
                                                      : FindRead(parent, name, index, fromLast);
        if (!node) {
            *element = nullptr;
            return false;
        }
        // The parent's previous child object moves on to this child: documents
        // walk the tree depth first, so one object per level serves them all.
        KCDiElement* child = last ? context.Repoint(last, node, bText) : context.Make(node, bText);
        parent->m_pLastChild = child;
        parent->m_iLastChildIndex = index;
        parent->m_pLastChildName = name;
        *element = child;
        return true;
    }

    // The index-th child so named, starting from the parent's last child when
    // that one has the name and a lower index.
    static void* FindRead(const KCDiElement* parent, const std::string* name, int index,
                          bool fromLast) {
        const DI::detail::TreeSteps& steps = parent->m_pContext->m_steps;
        const void* node = nullptr;
        int pos = 0;
        if (fromLast) {
            node = parent->m_pLastChild->m_pNode;
            pos = parent->m_iLastChildIndex;
        } else {
            node = FindFirst(parent, name);
        }
        const char* utf8 = name->c_str();
        for (; node != nullptr && pos < index; ++pos) node = steps.NextSiblingNamed(node, utf8);
        return const_cast<void*>(node);
    }

    // The first child so named. The children from the first one up to the
    // last one found this way are known by name, so a walk that asks for
    // children in the order the file has them finds each one as the next
    // sibling, with one comparison.
    static const void* FindFirst(const KCDiElement* parent, const std::string* name) {
        const DI::detail::TreeSteps& steps = parent->m_pContext->m_steps;
        const int nKnown = parent->m_nKnown;
        for (int i = 0; i < nKnown; ++i) {
            if (parent->m_aKnownName[i] == name) return parent->m_aKnownNode[i];
        }
        // None of the known children has the name, so the first one after
        // them is the first of all.
        const void* last = parent->m_pKnownLast;
        const char* utf8 = name->c_str();
        const void* found = last != nullptr ? steps.NextSiblingNamed(last, utf8)
                                            : steps.ChildNamed(parent->m_pNode, utf8);
        // Known when it follows the last known one (or is the first child):
        // asked that way round, so that only nodes near each other are read.
        if (found != nullptr && nKnown < KCDiElement::kKnown &&
            (last != nullptr ? steps.NextSibling(last) : steps.FirstChild(parent->m_pNode)) ==
                found) {
            parent->m_aKnownName[nKnown] = name;
            parent->m_aKnownNode[nKnown] = const_cast<void*>(found);
            parent->m_pKnownLast = found;
            parent->m_nKnown = nKnown + 1;
        }
        return found;
    }

    // As FindRead, appending the children so named that are missing up to index.
    static void* FindOrAppend(const KCDiElement* parent, const std::string* name, int index,
                              bool fromLast) {
        WNode* parentNode = WNodeOf(parent->m_pNode);
        WNode* node = nullptr;
        int pos = 0;
        if (fromLast) {
            node = WNodeOf(parent->m_pLastChild->m_pNode);
            pos = parent->m_iLastChildIndex;
        } else {
            node = parentNode->firstChild;
            while (node && node->name != name) node = node->next;
        }
        int have = 0;  // children so named when there are fewer than index + 1
        while (node && pos < index) {
            WNode* next = node->next;
            while (next && next->name != name) next = next->next;
            if (!next) {
                have = pos + 1;
                break;
            }
            node = next;
            ++pos;
        }
        if (node && pos == index) return node;
        DI::detail::WriteTree& tree = parent->m_pContext->m_tree;
        for (int i = have; i <= index; ++i) node = tree.AppendChild(parentNode, name);
        return node;
    }

    static bool ChildText(const KCDiElement* parent, std::u16string_view text, int index,
                          std::string_view* value) {
        *value = {};
        if (!parent || !IsBound(*parent) || !parent->m_bReading || index < 0 || text.empty()) {
            return false;
        }
        const std::string* name = parent->m_pContext->m_names.Get(text);
        const bool fromLast = parent->m_pLastChild && parent->m_iLastChildIndex >= 0 &&
                              parent->m_iLastChildIndex <= index &&
                              parent->m_pLastChildName == name;
        void* found = parent->m_pContext->IsRecord(parent, name)
                          ? PointerOf(parent->m_pContext->m_pPieces->Record(index))
                          : FindRead(parent, name, index, fromLast);
        if (!found) return false;
        *value = parent->m_pContext->m_steps.ChildValue(found);
        return true;
    }

    static KCDiName Resolve(const KCDiElement& e, std::u16string_view text) {
        KCDiName name;
        if (IsBound(e) && !text.empty()) {
            name.m_pContext = e.m_pContext;
            name.m_pName = e.m_pContext->m_names.Get(text);
        }
        return name;
    }

    // The name as this element's context knows it; null for another's or none.
    static const std::string* NameIn(const KCDiElement& e, const KCDiName& name) {
        return name.m_pContext == e.m_pContext ? static_cast<const std::string*>(name.m_pName)
                                               : nullptr;
    }

    static bool ChildNoText(const KCDiName& name, KCDiElement** element, int index) {
        if (!element || !*element) return false;
        const std::string* utf8 = IsBound(**element) ? NameIn(**element, name) : nullptr;
        if (index < 0 || utf8 == nullptr) {
            *element = nullptr;
            return false;
        }
        return Child(*element, utf8, index, element, false);
    }

    // OddAttributes and, when values is given, the first value of each known
    // name (a null view for none), in one pass.
    static int OddAttributes(const KCDiElement& e, const KCDiName* known, int count,
                             KCDiOddAttribute* out, int max, std::string_view* values = nullptr) {
        if (values != nullptr) {
            for (int i = 0; i < count; ++i) values[i] = {};
        }
        if (!IsBound(e) || !e.m_bReading || count > 32) return 0;
        const auto is = [&](int i, const char* name) {
            const std::string* utf8 = NameIn(e, known[i]);
            return utf8 != nullptr && std::strcmp(utf8->c_str(), name) == 0;
        };
        const DI::detail::TreeSteps& steps = e.m_pContext->m_steps;
        std::uint32_t seen = 0;
        int nOdd = 0;
        int next = 0;  // the name the next attribute most likely has
        for (const void* a = steps.FirstAttribute(e.m_pNode); a != nullptr;
             a = steps.NextAttribute(a)) {
            const char* name = steps.AttributeName(a);
            int k = next < count && is(next, name) ? next : -1;
            for (int i = 0; k < 0 && i < count; ++i) {
                if (is(i, name)) k = i;
            }
            if (k >= 0) {
                next = k + 1;
                if ((seen & (std::uint32_t{1} << k)) == 0) {
                    seen |= std::uint32_t{1} << k;
                    if (values != nullptr) values[k] = steps.AttributeText(a);
                    continue;
                }
            }
            if (nOdd < max) {
                out[nOdd] = KCDiOddAttribute{name, steps.AttributeText(a), k >= 0, a};
            }
            ++nOdd;
        }
        return nOdd;
    }

    static int ChildTexts(const KCDiElement* parent, const KCDiName* names, int count,
                          std::string_view* texts) {
        for (int i = 0; i < count; ++i) texts[i] = {};
        if (!parent || !IsBound(*parent) || !parent->m_bReading) return 0;
        KCDiContext& context = *parent->m_pContext;
        // The names as this import has them; null for another's.
        constexpr int kNames = 16;
        const char* aWanted[kNames];
        const char** wanted = aWanted;
        std::unique_ptr<const char*[]> more;
        if (count > kNames) {
            more.reset(new const char*[static_cast<std::size_t>(count)]);
            wanted = more.get();
        }
        for (int i = 0; i < count; ++i) {
            const std::string* utf8 = NameIn(*parent, names[i]);
            wanted[i] = utf8 != nullptr ? utf8->c_str() : nullptr;
            // Records are handed out one at a time only: a read in pieces that
            // is asked for them all at once is read whole instead.
            if (context.m_pPieces && context.IsRecord(parent, utf8)) {
                context.m_pPieces->Fail();
                return 0;
            }
        }
        return context.m_steps.ChildValues(parent->m_pNode, wanted, count, texts);
    }

    static bool GetAttributeUtf8(const KCDiElement& e, std::u16string_view text,
                                 std::string_view* value) {
        *value = {};
        if (!IsBound(e)) return false;
        return GetAttributeUtf8(e, e.m_pContext->m_names.Get(text), value);
    }

    static bool GetAttributeUtf8(const KCDiElement& e, const std::string* name,
                                 std::string_view* value) {
        *value = {};
        if (!IsBound(e) || name == nullptr) return false;
        if (e.m_bReading) {
            const char* text = e.m_pContext->m_steps.AttributeValue(e.m_pNode, name->c_str());
            if (text == nullptr) return false;
            *value = text;
            return true;
        }
        const DI::detail::WAttr* attr =
            DI::detail::WriteTree::FindAttribute(WNodeOf(e.m_pNode), name);
        if (!attr) return false;
        *value = attr->value;
        return true;
    }

    static bool GetAttribute(const KCDiElement& e, std::u16string_view text,
                             std::u16string* value) {
        value->clear();
        if (!IsBound(e)) return false;
        return GetAttribute(e, e.m_pContext->m_names.Get(text), value);
    }

    static bool GetAttribute(const KCDiElement& e, const std::string* name, std::u16string* value) {
        value->clear();
        if (!IsBound(e) || name == nullptr) return false;
        if (e.m_bReading) {
            const char* text = e.m_pContext->m_steps.AttributeValue(e.m_pNode, name->c_str());
            if (text == nullptr) return false;
            AssignText(text, value);
            return true;
        }
        const DI::detail::WAttr* attr =
            DI::detail::WriteTree::FindAttribute(WNodeOf(e.m_pNode), name);
        if (!attr) return false;
        AssignText(attr->value.data(), attr->value.size(), value);
        return true;
    }
};

KCDiElement::~KCDiElement() = default;

void KCDiElement::AddAttribute(const std::pair<KCDiSharedString, KCDiSharedString>& attribute) {
    if (m_bReading || !KCDiAccess::IsBound(*this) || attribute.first.IsEmpty()) return;
    const std::string* name = m_pContext->m_names.Get(attribute.first.GetString());
    std::string& value = m_pContext->m_strScratch;
    value.clear();
    Gen::AppendUtf16AsUtf8(attribute.second.GetString(), &value);
    m_pContext->m_tree.AddAttribute(WNodeOf(m_pNode), name, value);
}

bool KCDiElement::GetAttribute(const KCDiSharedString& name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name.GetString(), value);
}

bool KCDiElement::GetAttribute(const std::u16string& name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name, value);
}

bool KCDiElement::GetAttribute(const char16_t* name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name ? std::u16string_view(name) : u"", value);
}

Gen::FileIssue* KCDiElement::Report(Gen::FileProblem what, std::string detail,
                                    std::u16string_view attribute) {
    if (!m_bReading || !KCDiAccess::IsBound(*this) || m_pContext->m_pResult == nullptr) {
        return nullptr;
    }
    Gen::FileIssue& issue = m_pContext->m_pResult->Add(what, std::move(detail));
    m_pContext->Locate(m_pNode, attribute, &issue);
    return &issue;
}

int KCDiElement::OddAttributes(const KCDiName* known, int count, KCDiOddAttribute* out,
                               int max) const {
    return KCDiAccess::OddAttributes(*this, known, count, out, max);
}

int KCDiElement::AttributesUtf8(const KCDiName* known, int count, std::string_view* values,
                                KCDiOddAttribute* odd, int max) const {
    return KCDiAccess::OddAttributes(*this, known, count, odd, max, values);
}

Gen::FileIssue* KCDiElement::ReportAttribute(Gen::FileProblem what, std::string detail,
                                             const KCDiOddAttribute& attribute) {
    if (!m_bReading || !KCDiAccess::IsBound(*this) || m_pContext->m_pResult == nullptr) {
        return nullptr;
    }
    Gen::FileIssue& issue = m_pContext->m_pResult->Add(what, std::move(detail));
    if (!m_pContext->LocateByte(attribute.name.data(), &issue)) {
        m_pContext->Locate(m_pNode, {}, &issue);
    }
    return &issue;
}

bool KCDiElement::GetAttributeUtf8(const KCDiSharedString& name, std::string_view* value) const {
    return KCDiAccess::GetAttributeUtf8(*this, name.GetString(), value);
}

bool KCDiElement::GetAttribute(const KCDiName& name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, KCDiAccess::NameIn(*this, name), value);
}

bool KCDiElement::GetAttributeUtf8(const KCDiName& name, std::string_view* value) const {
    return KCDiAccess::GetAttributeUtf8(*this, KCDiAccess::NameIn(*this, name), value);
}

KCDiName KCDiElement::Resolve(std::u16string_view name) const {
    return KCDiAccess::Resolve(*this, name);
}

bool DI::DX::DXchildNoText(const KCDiName& name, KCDiElement** element, int index) {
    return KCDiAccess::ChildNoText(name, element, index);
}

int DI::DX::DXchildTexts(const KCDiElement* parent, const KCDiName* names, int count,
                         std::string_view* texts) {
    return KCDiAccess::ChildTexts(parent, names, count, texts);
}

bool DI::DX::DXchildText(std::u16string_view name, const KCDiElement* parent, int index,
                         std::string_view* text) {
    return KCDiAccess::ChildText(parent, name, index, text);
}

bool DI::DX::DXchild(std::u16string_view name, KCDiElement** element, int index, bool) {
    if (!element || !*element) return false;
    if (index < 0 || name.empty() || !KCDiAccess::IsBound(**element)) {
        *element = nullptr;
        return false;
    }
    return KCDiAccess::Child(*element, name, index, element, true);
}

bool DI::DX::DXchildNoText(std::u16string_view name, KCDiElement** element, int index) {
    if (!element || !*element) return false;
    if (index < 0 || name.empty() || !KCDiAccess::IsBound(**element)) {
        *element = nullptr;
        return false;
    }
    return KCDiAccess::Child(*element, name, index, element, false);
}

namespace {

// parse_doctype only so that a DOCTYPE can be seen and refused; no
// declaration of it is ever used. Whitespace-only text is kept where it is an
// element's only content, so such a value reads back as written. An element's
// text that comes before its children is kept in the element itself, not in
// a node of its own (parse_embed_pcdata): child_value gives the same text,
// and a tree of values has half the nodes.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Size of the pieces in which an export's text goes to its file.
constexpr std::size_t kStreamChunk = std::size_t{1} << 20;

bool IsWritableComment(const std::string& text) {
    return text.find("--") == std::string::npos && (text.empty() || text.back() != '-');
}

bool IsWritableHref(const std::string& text) {
    return text.find_first_of("\"<&") == std::string::npos && text.find("?>") == std::string::npos;
}

}  // namespace

namespace {

// The first non-blank byte, after a UTF-8 byte order mark; '\0' when none.
char FirstByte(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c;
    }
    return '\0';
}

}  // namespace

bool KCDiManager::ImportComponent(const std::filesystem::path& path, int const& id) {
    std::string buffer;  // outlives the context: the tree points into it
    if (!Gen::ReadRegularFile(path, &buffer)) return false;
    return ImportBytes(&buffer, id, nullptr);
}

bool KCDiManager::ImportComponentFromBuffer(std::string_view bytes, int const& id) {
    std::string buffer(bytes);
    return ImportBytes(&buffer, id, nullptr);
}

Gen::FileResult KCDiManager::ImportComponentResult(const std::filesystem::path& path,
                                                   int const& id) {
    Gen::FileResult result;
    std::string buffer;
    int error = 0;
    if (!Gen::ReadRegularFile(path, &buffer, &error)) {
        Gen::AddReadFailure(&result, error);
        return result;
    }
    ImportBytes(&buffer, id, &result);
    return result;
}

Gen::FileResult KCDiManager::ImportComponentFromBufferResult(std::string_view bytes,
                                                             int const& id) {
    Gen::FileResult result;
    std::string buffer(bytes);
    ImportBytes(&buffer, id, &result);
    return result;
}

bool KCDiManager::ImportComponentInPlace(std::string* pBytes, int const& id,
                                         Gen::FileResult* pResult) {
    return ImportBytes(pBytes, id, pResult);
}

bool KCDiManager::ImportComponentInPlace(char* pData, std::size_t nSize, int const& id,
                                         Gen::FileResult* pResult) {
    return ImportBytes(pData, nSize, id, pResult);
}

bool KCDiManager::ImportBytes(std::string* pBytes, int id, Gen::FileResult* pResult) {
    return ImportBytes(pBytes->data(), pBytes->size(), id, pResult);
}

bool KCDiManager::ImportBytes(char* pData, std::size_t nSize, int id, Gen::FileResult* pResult) {
    // Without a result nothing is reported and no place is looked up.
    Gen::FileResult discarded;
    Gen::FileResult& result = pResult != nullptr ? *pResult : discarded;
    if (nSize == 0) {
        result.Add(Gen::FileProblem::eEmpty, "the file is empty");
        return false;
    }
    const std::string_view bytes(pData, nSize);
    if (ImportInPieces(bytes, id, pResult)) return true;
    const bool bBlank = FirstByte(bytes) == '\0';
    KCDiContext context(true);
    context.m_pResult = &result;
    if (pResult != nullptr) context.IndexLines(bytes);
    const pugi::xml_parse_result parsed =
        context.m_doc.load_buffer_inplace(pData, nSize, kParseOptions, pugi::encoding_auto);
    context.m_pBuffer = pData;
    context.m_nBuffer = nSize;
    context.m_bLocatable = pResult != nullptr && parsed.encoding == pugi::encoding_utf8;
    if (!parsed) {
        if (parsed.status == pugi::status_no_document_element) {
            result.Add(
                bBlank ? Gen::FileProblem::eEmpty : Gen::FileProblem::eWrongKind,
                bBlank ? "the file holds only blanks" : "not an XML file: it holds no element");
            return false;
        }
        // pugixml stops at the last byte of a file cut off inside the tree;
        // the place to name is then the end of the file.
        const bool bAtEnd =
            parsed.offset >= 0 && static_cast<std::size_t>(parsed.offset) + 1 >= nSize;
        Gen::FileIssue& issue = result.Add(
            Gen::FileProblem::eMalformed,
            std::string(bAtEnd ? "malformed XML, the file ends early: " : "malformed XML: ") +
                parsed.description());
        if (parsed.offset >= 0 && context.m_bLocatable) {
            issue.offset = bAtEnd ? nSize : static_cast<std::size_t>(parsed.offset);
            int line = 0, column = 0;
            if (context.LineColumn(*issue.offset, &line, &column)) {
                issue.line = line;
                issue.column = column;
            }
        }
        return false;
    }
    if (context.m_bLocatable) context.SettleLines(bytes);
    if (pResult == nullptr) context.m_pResult = nullptr;
    return ImportParsed(&context, id);
}

bool KCDiManager::ImportInPieces(std::string_view bytes, int id, Gen::FileResult* pResult) {
    std::unique_ptr<KCDiDoc> pDoc(CreateComponent(id));
    if (!pDoc || pDoc->GetRecordListName().empty() || pDoc->GetRecordName().empty()) return false;
    KCDiContext context(true);
    context.m_pPieces = std::make_unique<DI::detail::RecordPieces>();
    if (!context.m_pPieces->Begin(bytes, Gen::Utf16ToUtf8(pDoc->GetRecordName()), kParseOptions,
                                  &context.m_doc)) {
        return false;
    }
    context.m_pRecordName = context.m_names.Get(pDoc->GetRecordName());
    context.m_pResult = pResult;
    context.m_bLocatable = pResult != nullptr;
    // What the read reports goes once it is given up: the whole file's read
    // then reports.
    const std::size_t nIssues = pResult != nullptr ? pResult->issues.size() : 0;
    if (!ImportParsed(&context, id, pDoc.get())) {
        if (pResult != nullptr) pResult->issues.resize(nIssues);
        return false;
    }
    m_vecComponents.emplace_back(id, pDoc.release());
    return true;
}

bool KCDiManager::ImportParsed(KCDiContext* context, int id, KCDiDoc* pMade) {
    Gen::FileResult discarded;
    Gen::FileResult& result = context->m_pResult != nullptr ? *context->m_pResult : discarded;
    for (pugi::xml_node top = context->m_doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_doctype) {
            Gen::FileIssue& issue =
                result.Add(Gen::FileProblem::eWrongKind,
                           "a DOCTYPE declaration is refused: component files never have one");
            context->Locate(top.internal_object(), {}, &issue);
            return false;
        }
    }
    const pugi::xml_node fileRoot = context->m_doc.document_element();
    if (std::strcmp(fileRoot.name(), kFileRoot) != 0) {
        Gen::FileIssue& issue = result.Add(Gen::FileProblem::eWrongKind,
                                           std::string("XML of another kind: its root is <") +
                                               fileRoot.name() + ">, not <" + kFileRoot + ">");
        context->Locate(fileRoot.internal_object(), {}, &issue);
        return false;
    }

    pugi::xml_node component;
    for (pugi::xml_node c = fileRoot.child(kComponent); c; c = c.next_sibling(kComponent)) {
        int cid = 0;
        if (ParseId(c.attribute(kComponentId).value(), &cid) && cid == id) {
            component = c;
            break;
        }
    }
    if (!component) {
        Gen::FileIssue& issue = result.Add(Gen::FileProblem::eWrongKind,
                                           "the file holds no component " + std::to_string(id));
        context->Locate(fileRoot.internal_object(), {}, &issue);
        return false;
    }

    KCDiDoc* doc = pMade != nullptr ? pMade : MakeComponent(id);
    if (!doc) {
        result.Add(Gen::FileProblem::eWrongKind,
                   "component " + std::to_string(id) + " is not a kind this reader knows");
        return false;
    }
    pugi::xml_node root;
    if (!doc->GetRootNodeName().empty()) {
        const std::string rootName = Gen::Utf16ToUtf8(doc->GetRootNodeName());
        root = component.child(rootName.c_str());
        if (!root) {
            Gen::FileIssue& issue =
                result.Add(Gen::FileProblem::eWrongKind,
                           "component " + std::to_string(id) + " holds no <" + rootName + ">");
            context->Locate(component.internal_object(), {}, &issue);
            return false;
        }
        const pugi::xml_attribute xmlns = root.attribute("xmlns");
        if (xmlns && !doc->GetNamespace().empty() &&
            Gen::Utf8ToUtf16(xmlns.value()) != doc->GetNamespace()) {
            Gen::FileIssue& issue =
                result.Add(Gen::FileProblem::eWrongKind,
                           "<" + rootName + "> has the namespace \"" + xmlns.value() +
                               "\", not \"" + Gen::Utf16ToUtf8(doc->GetNamespace()) + "\"");
            context->Locate(root.internal_object(), u"xmlns", &issue);
            return false;
        }
    }

    DI::detail::RecordPieces* pieces = context->m_pPieces.get();
    if (pieces != nullptr &&
        (!root || !pieces->Place(root, Gen::Utf16ToUtf8(doc->GetRecordListName()).c_str()))) {
        return false;  // the records are not where the document reads them
    }
    KCDiElement* element = context->Make(component.internal_object(), true);
    if (root) element->m_sNamespace = Gen::Utf8ToUtf16(root.attribute("xmlns").value());
    doc->PrepareElement(element);
    doc->Serialize(element);
    // Read in pieces, the whole file must have parsed before the document
    // keeps what it read.
    if (pieces != nullptr && !pieces->Finish()) return false;
    doc->FinishedParsing(element);
    return true;
}

bool KCDiManager::ExportComponents(const std::filesystem::path& path, const std::vector<int>& ids,
                                   bool bSkipMissing, DI::ETransformEncoding eEncoding,
                                   const std::u16string& strComment,
                                   const std::u16string& strStylesheet) {
    return ExportComponentsResult(path, ids, bSkipMissing, eEncoding, strComment, strStylesheet)
        .ok();
}

Gen::FileResult KCDiManager::ExportComponentsResult(const std::filesystem::path& path,
                                                    const std::vector<int>& ids, bool bSkipMissing,
                                                    DI::ETransformEncoding eEncoding,
                                                    const std::u16string& strComment,
                                                    const std::u16string& strStylesheet) {
    Gen::FileResult result;
    const auto notMade = [&result]() -> Gen::FileResult& {
        result.Add(Gen::FileProblem::eWriteFailed,
                   "the document cannot be exported as asked; nothing written");
        return result;
    };
    if (eEncoding == DI::eTransformEncodingUTF16) {
        std::string bytes;
        if (!ExportComponentsToBuffer(&bytes, ids, bSkipMissing, eEncoding, strComment,
                                      strStylesheet)) {
            return notMade();
        }
        return Gen::WriteFileAtomicallyResult(path, bytes);
    }
    KCDiContext context(false);
    if (!BuildExport(&context, ids, bSkipMissing, eEncoding, strComment, strStylesheet)) {
        return notMade();
    }
    // UTF-8 text goes to the file as it is made, so a large file never exists
    // whole in memory beside its tree.
    Gen::AtomicFileWriter out(path);
    const bool written =
        context.m_tree.Write([&out](std::string_view piece) { return out.Append(piece); },
                             kStreamChunk) &&
        out.Commit();
    result = out.Result();
    if (!written && result.ok()) {
        result.Add(Gen::FileProblem::eWriteFailed, "the document could not be written out");
    }
    return result;
}

bool KCDiManager::ExportComponentsToBuffer(std::string* bytes, const std::vector<int>& ids,
                                           bool bSkipMissing, DI::ETransformEncoding eEncoding,
                                           const std::u16string& strComment,
                                           const std::u16string& strStylesheet) {
    KCDiContext context(false);
    if (!BuildExport(&context, ids, bSkipMissing, eEncoding, strComment, strStylesheet)) {
        return false;
    }
    bytes->clear();
    if (eEncoding != DI::eTransformEncodingUTF16) {
        context.m_tree.Write(bytes);
        return true;
    }
    std::string utf8;
    context.m_tree.Write(&utf8);
    const std::u16string text = Gen::Utf8ToUtf16(utf8);
    bytes->reserve(2 + 2 * text.size());
    bytes->append("\xFF\xFE");  // byte order mark, little endian
    const auto put = [bytes](char16_t unit) {
        bytes->push_back(static_cast<char>(unit & 0xFF));
        bytes->push_back(static_cast<char>(unit >> 8));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool bPaired =
            (Gen::IsLeadSurrogate(unit) && i + 1 < text.size() &&
             Gen::IsTrailSurrogate(text[i + 1])) ||
            (Gen::IsTrailSurrogate(unit) && i > 0 && Gen::IsLeadSurrogate(text[i - 1]));
        if (!bPaired && (Gen::IsLeadSurrogate(unit) || Gen::IsTrailSurrogate(unit))) {
            // A UTF-16 reader drops an unpaired surrogate written as such; as a
            // character reference it reads back as the same unit, as it does
            // from the generalized UTF-8 form in a UTF-8 file. Only text and
            // attribute values can hold one.
            char ref[16];
            const int n = std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(unit));
            for (int k = 0; k < n; ++k) {
                put(static_cast<char16_t>(ref[k]));
            }
        } else {
            put(unit);
        }
    }
    return true;
}

bool KCDiManager::BuildExport(KCDiContext* pContext, const std::vector<int>& ids, bool bSkipMissing,
                              DI::ETransformEncoding eEncoding, const std::u16string& strComment,
                              const std::u16string& strStylesheet) {
    const bool utf16 = eEncoding == DI::eTransformEncodingUTF16;
    if (eEncoding != DI::eTransformEncodingDefault && eEncoding != DI::eTransformEncodingUTF8 &&
        !utf16) {
        return false;
    }
    const std::string comment = Gen::Utf16ToUtf8(strComment);
    const std::string href = Gen::Utf16ToUtf8(strStylesheet);
    if (!IsWritableComment(comment) || !IsWritableHref(href)) return false;

    KCDiContext& context = *pContext;
    DI::detail::WriteTree& tree = context.m_tree;
    DI::detail::NameCache& names = context.m_names;
    tree.AddProlog(utf16 ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                         : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (!href.empty()) tree.AddProlog("<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>");
    if (!comment.empty()) tree.AddProlog("<!--" + comment + "-->");
    WNode* fileRoot = tree.AppendChild(tree.Document(), names.Intern(kFileRoot));
    tree.AddAttribute(fileRoot, names.Intern("format"), "1");

    for (const int id : ids) {
        KCDiDoc* doc = MakeComponent(id);
        if (!doc) {
            if (bSkipMissing) continue;
            return false;
        }
        WNode* component = tree.AppendChild(fileRoot, names.Intern(kComponent));
        tree.AddAttribute(component, names.Intern(kComponentId), std::to_string(id));
        KCDiElement* element = context.Make(component, true);
        doc->PrepareElement(element);
        if (!doc->GetRootNodeName().empty()) {
            // The root is made here, not by the document, so that its namespace
            // attributes come first.
            WNode* root = tree.AppendChild(component, names.Get(doc->GetRootNodeName()));
            const std::string ns = Gen::Utf16ToUtf8(element->m_sNamespace.GetString());
            const std::string location = Gen::Utf16ToUtf8(doc->GetSchemaLocation());
            if (!ns.empty()) tree.AddAttribute(root, names.Intern("xmlns"), ns);
            if (!location.empty()) {
                tree.AddAttribute(root, names.Intern("xmlns:xsi"), kXsiNamespace);
                if (ns.empty()) {
                    tree.AddAttribute(root, names.Intern("xsi:noNamespaceSchemaLocation"),
                                      location);
                } else {
                    tree.AddAttribute(root, names.Intern("xsi:schemaLocation"),
                                      ns + " " + location);
                }
            }
        }
        doc->Serialize(element);
    }
    context.FlushTexts();
    return true;
}
