// Internal to the document interchange library (no part of its interface):
// the XML tree an export builds, and its text. Lighter than a general DOM:
// names are shared pointers from a NameCache, nodes and strings live in one
// arena, and the tree is written straight to UTF-8 text.
//
//   WriteTree tree;
//   WNode* root = tree.AppendChild(tree.Document(), names.Intern("DI_COMPONENTS"));
//   std::string xml; tree.Write(&xml);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DI::detail {

struct WAttr {
    const std::string* name;
    std::string_view value;
    WAttr* next = nullptr;
};

struct WNode {
    const std::string* name = nullptr;  // null for the document node
    WNode* firstChild = nullptr;
    WNode* lastChild = nullptr;
    WNode* next = nullptr;
    WAttr* firstAttr = nullptr;
    WAttr* lastAttr = nullptr;
    std::string_view text;  // written before the children
};

class WriteTree {
  public:
    WriteTree() = default;
    WriteTree(const WriteTree&) = delete;
    WriteTree& operator=(const WriteTree&) = delete;

    WNode* Document() { return &m_document; }
    WNode* AppendChild(WNode* parent, const std::string* name);
    // Values and texts are copied; each is cut at a NUL, which XML cannot hold.
    void AddAttribute(WNode* node, const std::string* name, std::string_view value);
    void SetText(WNode* node, std::string_view text);
    static const WAttr* FindAttribute(const WNode* node, const std::string* name);

    // Lines written before the document's elements, as given (declaration,
    // processing instructions, comments).
    void AddProlog(std::string_view line) { m_vecProlog.emplace_back(line); }

    // The whole file: the prolog, then the elements indented by one tab per
    // level. An element with text and children is written on one line, so that
    // no indentation joins its text.
    void Write(std::string* out) const;
    // The same text handed to `sink` in pieces of about `chunk` bytes, in order,
    // so that the whole never has to be held; stops at the first piece the sink
    // refuses and returns false.
    bool Write(const std::function<bool(std::string_view)>& sink, std::size_t chunk) const;

  private:
    void* Allocate(std::size_t size, std::size_t align);
    std::string_view Copy(std::string_view s);
    template <class T>
    T* New() {
        return new (Allocate(sizeof(T), alignof(T))) T();
    }

    static constexpr std::size_t kChunk = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_vecChunks;
    char* m_pFree = nullptr;
    std::size_t m_nFree = 0;
    WNode m_document;
    std::vector<std::string> m_vecProlog;
};

}  // namespace DI::detail
