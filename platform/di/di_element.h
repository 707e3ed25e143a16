// One XML element as documents see it while they are read or written, and
// DXchild, the step from an element to one of its children.
//
//   KCDiElement* p = pElement;                // the element holding the document
//   DI::DX::DXchild(u"LKP", &p, 0, true);     // p is now its first "LKP" child
//
// Elements are made by the library during an import or export; documents
// never delete them. The same code serves both directions: m_bReading tells
// which one is running.
//
// A parent hands out one child element object at a time: asking it for
// another child moves that object on to the new child (when writing, its text
// goes into the old child first). So a document keeps in hand one child per
// parent, as a depth-first walk does; an element pointer kept across a
// sibling's DXchild then stands for that sibling. Coming back to a child later
// is fine: the element again holds the child's text.
//
// Reading: m_strText holds the element's text (its first text or CDATA node,
// entities resolved) from the moment the element is handed out. Writing:
// m_strText starts as the text the element was given so far (empty for a new
// one), and what it holds when the element moves on or the export ends
// becomes the element's text, written before its children. Text and attribute
// values round-trip unit for unit (line ends, control characters and unpaired
// surrogates included, in UTF-8 files), except that a value is cut at a NUL
// unit, which XML cannot hold.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "../export.h"
#include "../gen/file_result.h"
#include "../wintypes.h"
#include "di_shared_string.h"

class KCDiContext;
struct KCDiAccess;

// A name resolved once for the import or export an element takes part in
// (KCDiElement::Resolve): the calls that take one neither convert nor look up
// the name again, for formats whose names are fixed. Valid until that import
// or export ends; with another one's elements it finds nothing.
//
//   const KCDiName left = pRoot->Resolve(u"LKP_LEFT");   // once per document
//   DI::DX::DXchildTexts(pRect, &left, 1, &text);         // then for every record
class KCDiName {
  public:
    KCDiName() = default;
    // A null name (from a detached element, or for an empty text) finds nothing.
    bool IsNull() const { return m_pName == nullptr; }

  private:
    friend struct KCDiAccess;
    const KCDiContext* m_pContext = nullptr;
    const void* m_pName = nullptr;  // the context's own form of the name
};

// An attribute that a format has no place for on an element
// (KCDiElement::OddAttributes): one whose name the format does not have (a
// misspelt name), or a repeat of a name met before on the element.
struct KCDiOddAttribute {
    std::string_view name;             // as the file has it, UTF-8; valid until the import ends
    std::string_view value;            // likewise
    bool bRepeated = false;            // the name is the format's, but came before on the element
    const void* pAttribute = nullptr;  // the import's own form, for ReportAttribute
};

class LKP_API KCDiElement {
  public:
    // A detached element, bound to no XML: attributes read as absent, added
    // ones go nowhere and it has no children. For tests of documents.
    KCDiElement() = default;
    KCDiElement(const KCDiElement&) = delete;
    KCDiElement& operator=(const KCDiElement&) = delete;
    ~KCDiElement();

    // Writing: adds the attribute (name, value) after those already there.
    // Reading: does nothing. An empty name adds nothing.
    void AddAttribute(const std::pair<KCDiSharedString, KCDiSharedString>& attribute);

    // Stores the text of the attribute `name` in *value (entities resolved) and
    // returns true; an absent attribute empties *value and returns false.
    bool GetAttribute(const KCDiSharedString& name, std::u16string* value) const;
    bool GetAttribute(const std::u16string& name, std::u16string* value) const;
    bool GetAttribute(const char16_t* name, std::u16string* value) const;
    // The same text as the file holds it, UTF-8, without converting it: for
    // values that are parsed rather than kept. Valid until the import or
    // export ends. Absent: an empty view and false.
    bool GetAttributeUtf8(const KCDiSharedString& name, std::string_view* value) const;
    // The same, by a resolved name.
    bool GetAttribute(const KCDiName& name, std::u16string* value) const;
    bool GetAttributeUtf8(const KCDiName& name, std::string_view* value) const;

    // `name` resolved for the import or export this element takes part in;
    // null for a detached element or an empty name.
    KCDiName Resolve(std::u16string_view name) const;

    // Reading: adds a problem to what the import reports (see
    // KCDiManager::ImportComponentResult), with where it is in the file: the
    // value of the attribute `attribute` when it is given and present, else
    // this element. The caller fills in what it knows beside (record, field,
    // value). Null when nothing collects problems (a detached element, writing).
    Gen::FileIssue* Report(Gen::FileProblem what, std::string detail,
                           std::u16string_view attribute = {});

    // Reading: the element's attributes whose name is none of the `count`
    // resolved names (at most 32) or repeats an earlier attribute's, in file
    // order; the first `max` go into out[]. Returns how many there are (0
    // for a detached element or when writing). The names are compared as the
    // file has them; one comparison an attribute when they come in the order
    // of `known`.
    int OddAttributes(const KCDiName* known, int count, KCDiOddAttribute* out, int max) const;
    // The same, and in the same pass values[i] becomes the value of the first
    // attribute named known[i] as the file has it (GetAttributeUtf8), a view
    // whose data() is null when there is none: for a document that reads
    // every attribute of an element and reports the odd ones.
    int AttributesUtf8(const KCDiName* known, int count, std::string_view* values,
                       KCDiOddAttribute* odd, int max) const;
    // As Report, at where the attribute's name begins.
    Gen::FileIssue* ReportAttribute(Gen::FileProblem what, std::string detail,
                                    const KCDiOddAttribute& attribute);

    bool m_bReading = false;
    std::u16string m_strText;
    // Writing: a namespace set on the element holding a document (see
    // KCDiDoc::PrepareElement) becomes the xmlns of the document's root.
    // Reading: that element carries the root's xmlns.
    KCDiSharedString m_sNamespace;

  private:
    friend class KCDiContext;
    friend struct KCDiAccess;

    KCDiContext* m_pContext = nullptr;
    void* m_pNode = nullptr;  // the XML node, opaque here
    // The child DXchild handed out last, so that asking for the next index of
    // the same name continues from it: walking n siblings costs O(n) in all.
    KCDiElement* m_pLastChild = nullptr;
    int m_iLastChildIndex = -1;
    const void* m_pLastChildName = nullptr;  // the context's name of the last child
    // Reading: the children met in order from the first one, as a walk in the
    // format's order asks for them: the first child of each name, up to
    // m_pKnownLast (see KCDiAccess::FindFirst in di_element.cpp).
    static constexpr int kKnown = 12;
    bool m_bTextLeftOut = false;  // handed out by DXchildNoText: m_strText not loaded
    mutable int m_nKnown = 0;
    mutable const void* m_pKnownLast = nullptr;
    mutable const void* m_aKnownName[kKnown] = {};
    mutable void* m_aKnownNode[kKnown] = {};
};

namespace DI::DX {

// Replaces *element by its child `name` at position `index` (from 0) among the
// children so named. Writing: missing children of that name are appended up to
// `index`, so indexes 0, 1, 2 ... append in order. Reading: *element becomes
// null when there is no such child; a null *element stays null. An empty name
// or a negative index gives null in both directions. Asking a parent twice in
// a row for the same child gives the same element; asking it for another child
// reuses that object (see above). Returns whether *element is non-null
// afterwards. The last argument is accepted for the callers' sake and changes
// nothing.
LKP_API bool DXchild(std::u16string_view name, KCDiElement** element, int index, bool bCreate);

// DXchild for an element whose own text the caller does not read (one that
// holds other elements): reading, the element is handed out with an empty
// m_strText, which saves finding and converting its text; handing the same
// child out again through DXchild fills it in. Writing: the same as DXchild.
LKP_API bool DXchildNoText(std::u16string_view name, KCDiElement** element, int index);
// The same, by a resolved name (a null one gives null).
LKP_API bool DXchildNoText(const KCDiName& name, KCDiElement** element, int index);

// Reading: the text of the child DXchild(name, ..., index) would hand out
// (what its m_strText would hold), as the file holds it, UTF-8, valid until
// the import ends; the child is not handed out, so the elements in hand stay
// as they are. False, with an empty view, when there is no such child, for a
// null or unbound parent, and when writing.
LKP_API bool DXchildText(std::u16string_view name, const KCDiElement* parent, int index,
                         std::string_view* text);

// Reading: for each of `count` distinct names, texts[i] is what
// DXchildText(names[i], parent, 0, ...) gives, and a view whose data() is null
// when there is no such child (or the parent is null, unbound, or being
// written). Returns how many were found. One pass over the parent's children
// finds them all, with one comparison a child when they come in the order of
// `names`; the elements in hand stay as they are.
LKP_API int DXchildTexts(const KCDiElement* parent, const KCDiName* names, int count,
                         std::string_view* texts);

}  // namespace DI::DX
