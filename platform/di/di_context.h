// KCDiContext, the state of one import or export of a component file: the
// manager's import and export make one (di_manager.cpp), and the elements
// handed to documents work in it (di_element.cpp). With it, the steps between
// pugixml's nodes, the write tree's nodes and the opaque node pointers that
// elements hold.
//
//   KCDiContext context(true);                    // reading
//   KCDiElement* e = context.Make(node, true);    // lives as long as the context
//
// Reading wraps pugixml's nodes directly (no second tree); writing builds a
// light tree of its own (write_tree.h) and writes it straight to text.
// Elements are one object per tree level, reused as a document walks on (see
// di_element.h), and text changes between UTF-8 and UTF-16 only where a
// document touches it. The members that every step of a walk calls are inline
// here; those that say where a problem lies are in di_context.cpp.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/di/di_element.h"
#include "platform/di/line_index.h"
#include "platform/di/name_cache.h"
#include "platform/di/record_pieces.h"
#include "platform/di/tree_steps.h"
#include "platform/di/write_tree.h"
#include "platform/gen/file_result.h"
#include "platform/gen/utf.h"

namespace DI::detail {

// pugixml's node handle is one pointer to its node, and its trivial members
// are not inline (they are calls into the library): the walk goes between
// handles and pointers without them.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_node>);

inline pugi::xml_node NodeOf(const void* p) {
    return std::bit_cast<pugi::xml_node>(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p)));
}

inline void* PointerOf(pugi::xml_node node) { return std::bit_cast<pugi::xml_node_struct*>(node); }

static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct*) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);

inline WNode* WNodeOf(void* p) { return static_cast<WNode*>(p); }

// Most texts are short numbers and flags: those are widened in one pass that
// also finds their end; anything else goes through the full decoder.
inline void AssignText(const char* text, std::size_t size, std::u16string* out) {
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

inline void AssignText(const char* text, std::u16string* out) {
    AssignText(text, std::strlen(text), out);
}

}  // namespace DI::detail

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
                DI::detail::AssignText(text, &e->m_strText);
            } else {
                e->m_strText.clear();
            }
        } else {
            const std::string_view text = DI::detail::WNodeOf(e->m_pNode)->text;
            DI::detail::AssignText(text.data(), text.size(), &e->m_strText);
        }
    }

    // Writing: every element's text into its node, at the end of the export.
    void FlushTexts();

    void Flush(KCDiElement* e) {
        DI::detail::WNode* node = DI::detail::WNodeOf(e->m_pNode);
        if (e->m_strText.empty() && node->text.empty()) return;
        m_strScratch.clear();
        Gen::AppendUtf16AsUtf8(e->m_strText, &m_strScratch);
        m_tree.SetText(node, m_strScratch);
    }

    // Reading: where a node, or the value of one of its attributes, lies in
    // the parsed bytes. False when the bytes are not the file's own (a file
    // in another encoding is parsed from a converted copy).
    bool Locate(const void* node, std::u16string_view attribute, Gen::FileIssue* pIssue);

    // Reading: where a byte of the parsed bytes lies; false for one outside them.
    bool LocateByte(const char* p, Gen::FileIssue* pIssue);

    // Notes where the lines of the bytes to be parsed begin, before the parse
    // changes them in place (it writes terminators over blanks and shortens
    // escaped text); a place is told as line and column only when reported.
    void IndexLines(std::string_view bytes);

    // After a parse that went through: the index keeps only what the parse
    // changed (see LineIndex::Settle).
    void SettleLines(std::string_view parsed);

    // Line and column (from 1) of an offset: counted in the bytes when they
    // are read in pieces (and stay as they are), else from the index; false
    // without either.
    bool LineColumn(std::size_t offset, int* line, int* column);

    // Reading in pieces: whether `name` asked of `parent` is a record, which
    // the pieces hand out.
    bool IsRecord(const KCDiElement* parent, const std::string* name) const {
        return m_pPieces && name == m_pRecordName &&
               parent->m_pNode == DI::detail::PointerOf(m_pPieces->List());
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
