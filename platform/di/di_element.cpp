// KCDiElement's members and the DX steps from an element to its children,
// through KCDiAccess, which reaches into the elements and their context.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/di/di_context.h"
#include "platform/di/di_element.h"
#include "platform/gen/utf.h"

using DI::detail::AssignText;
using DI::detail::PointerOf;
using DI::detail::WNode;
using DI::detail::WNodeOf;

// Does the work behind KCDiElement's members and the DX functions and holds no state of its own:
// what it remembers between calls lives in the elements and their context. Names travel as
// pointers obtained from the context's m_names and are mostly compared by address, which relies on
// one text having one pointer within a context.
struct KCDiAccess {
    // A detached element has both pointers null. Child dereferences the context without a check of
    // its own, so its callers test this first.
    static bool IsBound(const KCDiElement& e) { return e.m_pNode && e.m_pContext; }

    static bool Child(KCDiElement* parent, std::u16string_view text, int index,
                      KCDiElement** element, bool bText) {
        return Child(parent, parent->m_pContext->m_names.Get(text), index, element, bText);
    }

    // Expects a bound parent, a non-null name and an index of at least 0. Callers usually pass the
    // old *element as `parent`; it is a separate copy of the pointer, so storing the result in
    // *element does not lose the parent.
    static bool Child(KCDiElement* parent, const std::string* name, int index,
                      KCDiElement** element, bool bText) {
        KCDiContext& context = *parent->m_pContext;
        KCDiElement* last = parent->m_pLastChild;
        // The search can resume from the last child when the name is the same and the index does
        // not go back. With index 3 handed out last, asking for 5 takes two more steps, while
        // asking for 1 starts again from the first child.
        const bool fromLast = last && parent->m_iLastChildIndex >= 0 &&
                              parent->m_iLastChildIndex <= index &&
                              parent->m_pLastChildName == name;
        if (fromLast && parent->m_iLastChildIndex == index) {
            // The child may have been handed out by DXchildNoText before; a caller that now wants
            // the text gets it loaded here, without another search.
            if (bText && last->m_bTextLeftOut) context.LoadText(last);
            *element = last;
            return true;
        }
        // Writing creates what is missing. Reading takes records from the piecewise reader by
        // their index, where fromLast plays no part, and searches the parsed tree for other
        // children.
        void* node = !parent->m_bReading              ? FindOrAppend(parent, name, index, fromLast)
                     : context.IsRecord(parent, name) ? PointerOf(context.m_pPieces->Record(index))
                                                      : FindRead(parent, name, index, fromLast);
        // A miss returns before the parent's last-child fields change, so the child handed out
        // earlier keeps its node and a later call can still continue from it.
        if (!node) {
            *element = nullptr;
            return false;
        }
        // The parent's previous child object moves on to this child: documents
        // walk the tree depth first, so one object per level serves them all.
        KCDiElement* child = last ? context.Repoint(last, node, bText) : context.Make(node, bText);
        // These three fields describe one child and have to change together: fromLast trusts the
        // index and name to belong to the node that m_pLastChild now stands for.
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
        // The position of `node` among the siblings of the same name. It starts at the index of
        // the child the search resumes from, or at 0 for the first one.
        int pos = 0;
        if (fromLast) {
            node = parent->m_pLastChild->m_pNode;
            pos = parent->m_iLastChildIndex;
        } else {
            node = FindFirst(parent, name);
        }
        const char* utf8 = name->c_str();
        // From index 2 to index 4 this takes two steps. Running out of siblings ends the loop with
        // a null node, which the callers take as no such child.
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
        // Comparing addresses is enough here, since the stored names and `name` come from the same
        // context.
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
            // Recording a child that does not directly follow the last known one would hide those
            // in between. With children A, B, C, D and A and B known, a request for D finds it but
            // leaves it unrecorded, because B's next sibling is C; a later request for C then
            // still searches from B and finds it. Once kKnown entries are filled, later names are
            // searched for from the last known child.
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
            // The write tree's nodes hold name pointers from the same context, so this compares
            // addresses and not characters.
            node = parentNode->firstChild;
            while (node && node->name != name) node = node->next;
        }
        int have = 0;  // children so named when there are fewer than index + 1
        while (node && pos < index) {
            WNode* next = node->next;
            while (next && next->name != name) next = next->next;
            // `node` is the last child with the name, at position pos, so pos + 1 of them exist.
            // Leaving the loop here keeps pos below index, which is how the test after the loop
            // tells this case from a hit.
            if (!next) {
                have = pos + 1;
                break;
            }
            node = next;
            ++pos;
        }
        if (node && pos == index) return node;
        DI::detail::WriteTree& tree = parent->m_pContext->m_tree;
        // With two such children and index 4, `have` is 2 and the loop appends for i = 2, 3 and 4,
        // the last being the one asked for. With none, `have` is still 0 and index + 1 children
        // are appended.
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
        // The last child serves as a starting point but is not moved on, so a run of DXchildText
        // calls resumes from the same child until DXchild or DXchildNoText hands out another.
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

    // The context is stored beside the name so that NameIn can refuse the name for elements of
    // another import or export. A detached element or an empty text leaves both pointers null.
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
        // A default name and a detached element both have a null context and so compare equal, but
        // the name pointer is null as well, so the result is still null.
        return name.m_pContext == e.m_pContext ? static_cast<const std::string*>(name.m_pName)
                                               : nullptr;
    }

    static bool ChildNoText(const KCDiName& name, KCDiElement** element, int index) {
        if (!element || !*element) return false;
        const std::string* utf8 = IsBound(**element) ? NameIn(**element, name) : nullptr;
        // A null, foreign or detached case ends here with *element null, so the pointer and the
        // return value agree.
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
        // Cleared before the early return below, so the caller finds null views and not stale ones
        // even when nothing is read.
        if (values != nullptr) {
            for (int i = 0; i < count; ++i) values[i] = {};
        }
        // `seen` has 32 bits, one for each known name, so a larger count cannot be tracked.
        if (!IsBound(e) || !e.m_bReading || count > 32) return 0;
        // Attribute names come as characters from the parsed file, so they are compared by
        // content. A null or foreign name in `known` matches nothing.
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
            // Tries the name after the last match first and scans the whole list when that fails.
            // For known names a, b, c and attributes a, c, b: a matches at once, c misses the
            // guess b and is found by the scan, and b is scanned for because next has reached
            // count.
            int k = next < count && is(next, name) ? next : -1;
            for (int i = 0; k < 0 && i < count; ++i) {
                if (is(i, name)) k = i;
            }
            if (k >= 0) {
                next = k + 1;
                // The first attribute with a known name claims its bit and is done. A repeat finds
                // the bit set and falls through to be listed as odd, leaving the first one's value
                // in place.
                if ((seen & (std::uint32_t{1} << k)) == 0) {
                    seen |= std::uint32_t{1} << k;
                    if (values != nullptr) values[k] = steps.AttributeText(a);
                    continue;
                }
            }
            // Counting goes on past max although storing stops, so a result above max tells the
            // caller that out[] does not hold them all. Reaching this point with k >= 0 means a
            // repeat.
            if (nOdd < max) {
                out[nOdd] = KCDiOddAttribute{name, steps.AttributeText(a), k >= 0, a};
            }
            ++nOdd;
        }
        return nOdd;
    }

    static int ChildTexts(const KCDiElement* parent, const KCDiName* names, int count,
                          std::string_view* texts) {
        // Every exit below leaves texts[] in a defined state because of this, including the one
        // that gives up on records.
        for (int i = 0; i < count; ++i) texts[i] = {};
        if (!parent || !IsBound(*parent) || !parent->m_bReading) return 0;
        KCDiContext& context = *parent->m_pContext;
        // The names as this import has them; null for another's.
        constexpr int kNames = 16;
        const char* aWanted[kNames];
        const char** wanted = aWanted;
        std::unique_ptr<const char*[]> more;
        // Up to 16 names use the array on the stack; a longer list gets a heap array that `more`
        // frees on return.
        if (count > kNames) {
            more.reset(new const char*[static_cast<std::size_t>(count)]);
            wanted = more.get();
        }
        for (int i = 0; i < count; ++i) {
            const std::string* utf8 = NameIn(*parent, names[i]);
            // A name that cannot be used keeps its slot as null, so that wanted[i] and texts[i]
            // stay paired.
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
            // Reading looks the attribute up by its characters, whereas the write tree below is
            // searched by the name pointer, which therefore has to come from this element's
            // context.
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

    // Follows the same two paths as GetAttributeUtf8 but converts the text into *value, which is
    // emptied first so that a failed call leaves nothing of an earlier one.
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
        // The length is passed along here because the write tree holds the value with its size,
        // while the reading side has a plain C string.
        AssignText(attr->value.data(), attr->value.size(), value);
        return true;
    }
};

// The context, the node and the last child are plain pointers that the element does not own, so
// destroying it leaves them alone.
KCDiElement::~KCDiElement() = default;

void KCDiElement::AddAttribute(const std::pair<KCDiSharedString, KCDiSharedString>& attribute) {
    if (m_bReading || !KCDiAccess::IsBound(*this) || attribute.first.IsEmpty()) return;
    const std::string* name = m_pContext->m_names.Get(attribute.first.GetString());
    // The buffer belongs to the context and is shared by the calls, so it has to be cleared before
    // the UTF-8 text is appended to it.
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
    // A string view cannot be built from a null pointer, so a null name is treated as an empty
    // one.
    return KCDiAccess::GetAttribute(*this, name ? std::u16string_view(name) : u"", value);
}

Gen::FileIssue* KCDiElement::Report(Gen::FileProblem what, std::string detail,
                                    std::u16string_view attribute) {
    // m_pResult may be null during an import too, in which case the problem is dropped and the
    // caller has to cope with a null return.
    if (!m_bReading || !KCDiAccess::IsBound(*this) || m_pContext->m_pResult == nullptr) {
        return nullptr;
    }
    // The entry stays in the import's result, and the pointer returned below refers to it there;
    // the caller fills it in but does not free it.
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
    // The name's address is what leads to the position, so `attribute` has to be one that
    // OddAttributes or AttributesUtf8 filled in, with its view not redirected to a copy. If the
    // address cannot be placed, the position of the element is used.
    if (!m_pContext->LocateByte(attribute.name.data(), &issue)) {
        m_pContext->Locate(m_pNode, {}, &issue);
    }
    return &issue;
}

bool KCDiElement::GetAttributeUtf8(const KCDiSharedString& name, std::string_view* value) const {
    return KCDiAccess::GetAttributeUtf8(*this, name.GetString(), value);
}

bool KCDiElement::GetAttribute(const KCDiName& name, std::u16string* value) const {
    // NameIn gives null for a name resolved in another context, which GetAttribute treats as an
    // absent attribute.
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
    // With no element to start from there is nothing to replace, so *element is left as it is; the
    // bad arguments tested next set it to null.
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
