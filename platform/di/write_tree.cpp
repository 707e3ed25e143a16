/*
 * Builds an XML tree in memory and turns it into indented text. Nodes, attributes and copied
 * strings are cut from blocks that stay until the tree is destroyed, so they link by plain
 * pointers and none is freed singly. Both Write overloads walk the tree with the recursive
 * WriteElement, which appends to one string through a shared TextOut; with a sink, that string is
 * emptied between elements, and a refused piece sets a flag that ends the walk. Names are kept as
 * pointers, so their strings must still exist when the tree is written.
 */
#include "platform/di/write_tree.h"

#include <cstring>
#include <new>

namespace DI::detail {
namespace {

// What a byte becomes in element text and in attribute values: 0 stays as it
// is, anything else is its replacement. Carriage returns and tabs in
// attributes are written as character references so that reading (which
// normalises line ends and attribute whitespace) gives them back.
struct EscapeTable {
    const char* text[256] = {};
    const char* attr[256] = {};
    // Eight bytes hold the longest reference, such as "&#31;", and its NUL, which the zero fill
    // supplies. The other two arrays point in here, so a copied table would still refer to the
    // original's references.
    char refs[32][8] = {};
    constexpr EscapeTable() {
        for (int c = 1; c < 32; ++c) {
            char* p = refs[c];  // "&#<decimal>;"
            *p++ = '&';
            *p++ = '#';
            // The tens digit is left out below 10: 9 gives "&#9;", 13 gives "&#13;".
            if (c >= 10) *p++ = static_cast<char>('0' + c / 10);
            *p++ = static_cast<char>('0' + c % 10);
            *p = ';';
            if (c != '\t' && c != '\n') text[c] = refs[c];
            attr[c] = refs[c];
        }
        text[static_cast<unsigned char>('&')] = attr[static_cast<unsigned char>('&')] = "&amp;";
        text[static_cast<unsigned char>('<')] = attr[static_cast<unsigned char>('<')] = "&lt;";
        text[static_cast<unsigned char>('>')] = attr[static_cast<unsigned char>('>')] = "&gt;";
        attr[static_cast<unsigned char>('"')] = "&quot;";
    }
};

// Built by the compiler: nothing runs at load.
constinit const EscapeTable g_escapes;

// Copies whole stretches between replaced bytes. For "a<b" the loop appends "a" and "&lt;" at i =
// 1 and sets run to 2; the final append adds "b".
void AppendEscaped(std::string_view s, const char* const* table, std::string* out) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
        // Their entries are null, so UTF-8 sequences pass unchanged.
        const char* replacement = table[static_cast<unsigned char>(s[i])];
        if (!replacement) continue;
        out->append(s.data() + run, i - run);
        out->append(replacement);
        run = i + 1;
    }
    out->append(s.data() + run, s.size() - run);
}

// Where the text goes: `out` only, or `out` emptied into `sink` whenever it
// has reached `chunk` bytes (checked between elements, so an element's bytes
// may straddle two pieces).
struct TextOut {
    std::string* out;
    const std::function<bool(std::string_view)>* sink = nullptr;
    std::size_t chunk = 0;
    bool ok = true;

    void MaybeFlush() {
        if (sink && out->size() >= chunk) Flush();
    }
    // After a refusal the sink is not called again, but the buffer is still emptied, which drops
    // the end tags that the returning WriteElement calls append.
    void Flush() {
        if (ok && !out->empty()) ok = (*sink)(*out);
        out->clear();
    }
};

void WriteElement(const WNode* node, int depth, bool inline_, TextOut* text) {
    std::string* out = text->out;
    if (!inline_) out->append(static_cast<std::size_t>(depth), '\t');
    out->push_back('<');
    out->append(*node->name);
    for (const WAttr* a = node->firstAttr; a; a = a->next) {
        out->push_back(' ');
        out->append(*a->name);
        out->append("=\"");
        AppendEscaped(a->value, g_escapes.attr, out);
        out->push_back('"');
    }
    if (!node->firstChild && node->text.empty()) {
        out->append(inline_ ? " />" : " />\n");
        return;
    }
    out->push_back('>');
    AppendEscaped(node->text, g_escapes.text, out);
    // Indentation inside an element with text would become part of its text.
    const bool childrenInline = inline_ || !node->text.empty();
    if (node->firstChild) {
        if (!childrenInline) out->push_back('\n');
        for (const WNode* c = node->firstChild; c && text->ok; c = c->next) {
            WriteElement(c, depth + 1, childrenInline, text);
            text->MaybeFlush();
        }
        if (!childrenInline) out->append(static_cast<std::size_t>(depth), '\t');
    }
    out->append("</");
    out->append(*node->name);
    out->append(inline_ ? ">" : ">\n");
}

std::string_view CutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

void* WriteTree::Allocate(std::size_t size, std::size_t align) {
    // Bytes up to the next multiple of align: remainder 3 with align 8 gives 5, remainder 0 gives
    // 8 % 8 = 0.
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(m_pFree) % align) % align;
    if (!m_pFree || pad + size > m_nFree) {
        // The extra align bytes guarantee that the request fits after padding, even when it is
        // larger than kChunk. The rest of the former block goes unused, but pointers into it stay
        // valid.
        const std::size_t chunk = size + align > kChunk ? size + align : kChunk;
        m_vecChunks.emplace_back(new char[chunk]);
        m_pFree = m_vecChunks.back().get();
        m_nFree = chunk;
        pad = (align - reinterpret_cast<std::uintptr_t>(m_pFree) % align) % align;
    }
    char* p = m_pFree + pad;
    m_pFree = p + size;
    m_nFree -= pad + size;
    return p;
}

std::string_view WriteTree::Copy(std::string_view s) {
    if (s.empty()) return {};
    char* p = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return std::string_view(p, s.size());
}

// Following lastChild makes appending constant-time and keeps children in call order, which is the
// order they are written in.
WNode* WriteTree::AppendChild(WNode* parent, const std::string* name) {
    WNode* node = New<WNode>();
    node->name = name;
    if (parent->lastChild) {
        parent->lastChild->next = node;
    } else {
        parent->firstChild = node;
    }
    parent->lastChild = node;
    return node;
}

// Names already present are not looked for: a second call with the same name adds a second
// attribute.
void WriteTree::AddAttribute(WNode* node, const std::string* name, std::string_view value) {
    WAttr* attr = New<WAttr>();
    attr->name = name;
    attr->value = Copy(CutAtNul(value));
    if (node->lastAttr) {
        node->lastAttr->next = attr;
    } else {
        node->firstAttr = attr;
    }
    node->lastAttr = attr;
}

void WriteTree::SetText(WNode* node, std::string_view text) {
    text = CutAtNul(text);
    // A replaced text keeps its arena bytes until the tree goes, so setting an equal one again
    // copies nothing.
    if (text == node->text) return;
    node->text = Copy(text);
}

// Compares pointers, not letters: an equal name held in a different string is not found.
const WAttr* WriteTree::FindAttribute(const WNode* node, const std::string* name) {
    for (const WAttr* a = node->firstAttr; a; a = a->next) {
        if (a->name == name) return a;
    }
    return nullptr;
}

void WriteTree::Write(std::string* out) const {
    TextOut text{out};
    for (const std::string& line : m_vecProlog) {
        out->append(line);
        out->push_back('\n');
    }
    for (const WNode* c = m_document.firstChild; c; c = c->next) WriteElement(c, 0, false, &text);
}

bool WriteTree::Write(const std::function<bool(std::string_view)>& sink, std::size_t chunk) const {
    std::string buffer;
    // Room for a piece and the element that takes it past `chunk`.
    buffer.reserve(chunk + chunk / 4);
    TextOut text{&buffer, &sink, chunk};
    for (const std::string& line : m_vecProlog) {
        buffer.append(line);
        buffer.push_back('\n');
    }
    for (const WNode* c = m_document.firstChild; c && text.ok; c = c->next) {
        WriteElement(c, 0, false, &text);
        text.MaybeFlush();
    }
    // Delivers the remainder, usually shorter than `chunk`. With nothing to write, the sink is
    // never called and the result is true.
    text.Flush();
    return text.ok;
}

}  // namespace DI::detail
