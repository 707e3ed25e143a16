// The component file on top of pugixml: elements wrap pugixml nodes directly
// (no second tree), live in an arena per import or export, and convert text
// between UTF-8 and UTF-16 only where a document touches it. The layout is in
// docs/component-file.md.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/di/di_element.h"
#include "platform/di/di_manager.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/utf.h"

namespace {

constexpr char kFileRoot[] = "DI_COMPONENTS";
constexpr char kComponent[] = "DI_COMPONENT";
constexpr char kComponentId[] = "id";
constexpr char kFormatAttribute[] = "format";
constexpr char kFormatVersion[] = "1";
constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// An element or attribute name as UTF-8, with an id that is the same for two
// lookups exactly when the texts are the same.
struct Name {
    std::u16string text;
    std::string utf8;
    unsigned id = 0;
};

// Documents pass the same few names again and again: a small cache keyed by
// the text spares converting them on every call.
class NameCache {
  public:
    const Name& Get(std::u16string_view text) {
        // Callers mostly pass the same constants: try the slot last used for
        // this address before hashing the text.
        const auto address = reinterpret_cast<std::uintptr_t>(text.data());
        Recent& recent = m_aRecent[((address >> 4) ^ (address >> 10)) % kRecent];
        if (recent.key == text.data() && recent.name && Same(*recent.name, text)) {
            return *recent.name;
        }
        Name& found = Lookup(text);
        recent.key = text.data();
        recent.name = &found;
        return found;
    }

  private:
    struct Recent {
        const char16_t* key = nullptr;
        const Name* name = nullptr;
    };

    static bool Same(const Name& name, std::u16string_view text) {
        return name.text.size() == text.size() &&
               std::memcmp(name.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0;
    }

    Name& Lookup(std::u16string_view text) {
        Name& slot = m_aSlots[Hash(text) % kSlots];
        if (slot.id != 0 && Same(slot, text)) return slot;
        slot.text.assign(text);
        slot.utf8.clear();
        Gen::AppendUtf16AsUtf8(text, &slot.utf8);
        const auto [it, inserted] =
            m_mapIds.try_emplace(slot.utf8, static_cast<unsigned>(m_mapIds.size() + 1));
        slot.id = it->second;
        return slot;
    }

  private:
    static std::size_t Hash(std::u16string_view text) {
        std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        }
        for (; i < text.size(); ++i) h = (h ^ text[i]) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    static constexpr std::size_t kSlots = 64, kRecent = 64;
    Name m_aSlots[kSlots];
    Recent m_aRecent[kRecent];
    std::unordered_map<std::string, unsigned> m_mapIds;  // one id per distinct name
};

pugi::xml_node NodeOf(const void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p)));
}

bool ParseId(const char* text, int* id) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *id);
    return ec == std::errc() && ptr == end && ptr != text;
}

}  // namespace

// The state of one import or export: the XML document and the elements handed
// to documents, which stay valid until the context goes.
class KCDiContext {
  public:
    explicit KCDiContext(bool bReading) : m_bReading(bReading) {}
    KCDiContext(const KCDiContext&) = delete;
    KCDiContext& operator=(const KCDiContext&) = delete;
    ~KCDiContext() {
        for (std::size_t i = 0; i < m_nElements; ++i) At(i)->~KCDiElement();
    }

    KCDiElement* Make(pugi::xml_node node) {
        if (m_nElements == m_vecBlocks.size() * kBlock) {
            m_vecBlocks.emplace_back(new Slot[kBlock]);
        }
        KCDiElement* e = new (At(m_nElements)) KCDiElement();
        ++m_nElements;
        e->m_pContext = this;
        e->m_pNode = node.internal_object();
        e->m_bReading = m_bReading;
        LoadText(e, node);
        return e;
    }

    // Moves an element on to another node: the text it held for its old node
    // is written there first.
    KCDiElement* Repoint(KCDiElement* e, pugi::xml_node node) {
        if (!m_bReading) Flush(e);
        e->m_strText.clear();
        e->m_pNode = node.internal_object();
        e->m_iLastChildIndex = -1;  // its child object stays, for reuse
        LoadText(e, node);
        return e;
    }

    // Reading: the element's text. Writing: the text given to the node so far,
    // so that coming back to an element shows (and replaces) what it holds.
    void LoadText(KCDiElement* e, pugi::xml_node node) {
        const char* text = "";
        if (m_bReading) {
            text = node.child_value();
        } else if (const pugi::xml_node first = node.first_child();
                   first.type() == pugi::node_pcdata) {
            text = first.value();
        }
        if (*text) Gen::AppendUtf8AsUtf16(text, &e->m_strText);
    }

    // Writing: each element's text goes into its node, before its children.
    void FlushTexts() {
        for (std::size_t i = 0; i < m_nElements; ++i) Flush(At(i));
    }

    // The element's text becomes its node's first child (replacing the one
    // written before, if any).
    void Flush(KCDiElement* e) {
        pugi::xml_node node = NodeOf(e->m_pNode);
        pugi::xml_node first = node.first_child();
        const bool hasText = first.type() == pugi::node_pcdata;
        if (e->m_strText.empty()) {
            if (hasText) node.remove_child(first);
            return;
        }
        m_strScratch.clear();
        Gen::AppendUtf16AsUtf8(e->m_strText, &m_strScratch);
        if (!hasText) first = node.prepend_child(pugi::node_pcdata);
        first.set_value(m_strScratch.data(), m_strScratch.size());
        e->m_strText.clear();
    }

    pugi::xml_document m_doc;
    NameCache m_names;
    const bool m_bReading;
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
};

struct KCDiAccess {
    static bool IsBound(const KCDiElement& e) { return e.m_pNode && e.m_pContext; }

    static bool Child(KCDiElement* parent, std::u16string_view text, int index,
                      KCDiElement** element) {
        KCDiContext& context = *parent->m_pContext;
        const Name& name = context.m_names.Get(text);
        const char* utf8 = name.utf8.c_str();
        pugi::xml_node parentNode = NodeOf(parent->m_pNode);
        pugi::xml_node node;
        int pos = 0;
        KCDiElement* last = parent->m_pLastChild;
        if (last && parent->m_iLastChildIndex >= 0 && parent->m_iLastChildIndex <= index &&
            parent->m_uLastChildName == name.id) {
            if (parent->m_iLastChildIndex == index) {
                *element = last;
                return true;
            }
            node = NodeOf(last->m_pNode);
            pos = parent->m_iLastChildIndex;
        } else {
            node = parentNode.child(utf8);
        }
        int have = 0;  // children so named, when fewer than index + 1
        if (node) {
            while (pos < index) {
                const pugi::xml_node next = node.next_sibling(utf8);
                if (!next) break;
                node = next;
                ++pos;
            }
            if (pos < index) {
                have = pos + 1;
                node = pugi::xml_node();
            }
        }
        if (!node) {
            if (parent->m_bReading) {
                *element = nullptr;
                return false;
            }
            for (int i = have; i <= index; ++i) node = parentNode.append_child(utf8);
        }
        // The parent's previous child object moves on to this child: documents
        // walk the tree depth first, so one object per level serves them all.
        KCDiElement* child = last ? context.Repoint(last, node) : context.Make(node);
        parent->m_pLastChild = child;
        parent->m_iLastChildIndex = index;
        parent->m_uLastChildName = name.id;
        *element = child;
        return true;
    }

    static bool GetAttribute(const KCDiElement& e, std::u16string_view name,
                             std::u16string* value) {
        value->clear();
        if (!IsBound(e)) return false;
        const pugi::xml_attribute attr =
            NodeOf(e.m_pNode).attribute(e.m_pContext->m_names.Get(name).utf8.c_str());
        if (!attr) return false;
        Gen::AppendUtf8AsUtf16(attr.value(), value);
        return true;
    }
};

KCDiElement::~KCDiElement() = default;

void KCDiElement::AddAttribute(const std::pair<KCDiSharedString, KCDiSharedString>& attribute) {
    if (m_bReading || !m_pNode || !m_pContext || attribute.first.IsEmpty()) return;
    const Name& name = m_pContext->m_names.Get(attribute.first.GetString());
    std::string& value = m_pContext->m_strScratch;
    value.clear();
    Gen::AppendUtf16AsUtf8(attribute.second.GetString(), &value);
    NodeOf(m_pNode).append_attribute(name.utf8.c_str()).set_value(value.data(), value.size());
}

bool KCDiElement::GetAttribute(const KCDiSharedString& name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name.GetString(), value);
}

bool KCDiElement::GetAttribute(const std::u16string& name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name, value);
}

bool KCDiElement::GetAttribute(const WCHAR* name, std::u16string* value) const {
    return KCDiAccess::GetAttribute(*this, name ? std::u16string_view(name) : u"", value);
}

bool DI::DX::DXchild(std::u16string_view name, KCDiElement** element, int index, bool) {
    if (!element || !*element) return false;
    if (index < 0 || !KCDiAccess::IsBound(**element)) {
        *element = nullptr;
        return false;
    }
    return KCDiAccess::Child(*element, name, index, element);
}

namespace {

// Reads a whole regular file; false for anything else or on a read error.
bool ReadWholeFile(const std::filesystem::path& path, std::unique_ptr<char[]>* buffer,
                   std::size_t* size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t done = 0;
    if (ok) {
        const auto expected = static_cast<std::size_t>(st.st_size);
        buffer->reset(new char[expected + 1]);
        // Stops at the size seen by fstat: a file that grows meanwhile is read
        // as it was.
        while (done < expected) {
            const ssize_t n = ::read(fd, buffer->get() + done, expected - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    *size = done;
    return ok;
}

// parse_doctype only so that a DOCTYPE can be seen and refused; no
// declaration of it is ever used. Whitespace-only text is kept where it is an
// element's only content, so such a value reads back as written.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_doctype | pugi::parse_ws_pcdata_single;

bool IsWritableComment(const std::string& text) {
    return text.find("--") == std::string::npos && (text.empty() || text.back() != '-');
}

bool IsWritableHref(const std::string& text) {
    return text.find_first_of("\"<&") == std::string::npos && text.find("?>") == std::string::npos;
}

class StringWriter : public pugi::xml_writer {
  public:
    explicit StringWriter(std::string* out) : m_pOut(out) {}
    void write(const void* data, std::size_t size) override {
        m_pOut->append(static_cast<const char*>(data), size);
    }

  private:
    std::string* m_pOut;
};

}  // namespace

bool KCDiManager::ImportComponent(const std::filesystem::path& path, int const& id) {
    std::unique_ptr<char[]> buffer;  // outlives the context: the tree points into it
    std::size_t size = 0;
    if (!ReadWholeFile(path, &buffer, &size) || size == 0) return false;
    KCDiContext context(true);
    const pugi::xml_parse_result result =
        context.m_doc.load_buffer_inplace(buffer.get(), size, kParseOptions, pugi::encoding_auto);
    return result && ImportParsed(&context, id);
}

bool KCDiManager::ImportComponentFromBuffer(std::string_view bytes, int const& id) {
    if (bytes.empty()) return false;
    KCDiContext context(true);
    const pugi::xml_parse_result result =
        context.m_doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
    return result && ImportParsed(&context, id);
}

bool KCDiManager::ImportParsed(KCDiContext* context, int id) {
    for (pugi::xml_node top = context->m_doc.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_doctype) return false;
    }
    const pugi::xml_node fileRoot = context->m_doc.document_element();
    if (std::strcmp(fileRoot.name(), kFileRoot) != 0) return false;

    pugi::xml_node component;
    for (pugi::xml_node c = fileRoot.child(kComponent); c; c = c.next_sibling(kComponent)) {
        int cid = 0;
        if (ParseId(c.attribute(kComponentId).value(), &cid) && cid == id) {
            component = c;
            break;
        }
    }
    if (!component) return false;

    KCDiDoc* doc = MakeComponent(id);
    if (!doc) return false;
    pugi::xml_node root;
    if (!doc->GetRootNodeName().empty()) {
        root = component.child(Gen::Utf16ToUtf8(doc->GetRootNodeName()).c_str());
        if (!root) return false;
        const pugi::xml_attribute xmlns = root.attribute("xmlns");
        if (xmlns && !doc->GetNamespace().empty() &&
            Gen::Utf8ToUtf16(xmlns.value()) != doc->GetNamespace()) {
            return false;
        }
    }

    KCDiElement* element = context->Make(component);
    if (root) element->m_sNamespace = Gen::Utf8ToUtf16(root.attribute("xmlns").value());
    doc->PrepareElement(element);
    doc->Serialize(element);
    doc->FinishedParsing(element);
    return true;
}

bool KCDiManager::ExportComponents(const std::filesystem::path& path, const std::vector<int>& ids,
                                   bool bSkipMissing, DI::ETransformEncoding eEncoding,
                                   const std::u16string& strComment,
                                   const std::u16string& strStylesheet) {
    std::string bytes;
    if (!ExportComponentsToBuffer(&bytes, ids, bSkipMissing, eEncoding, strComment,
                                  strStylesheet)) {
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    return Gen::WriteFileAtomically(path, bytes, temp);
}

bool KCDiManager::ExportComponentsToBuffer(std::string* bytes, const std::vector<int>& ids,
                                           bool bSkipMissing, DI::ETransformEncoding eEncoding,
                                           const std::u16string& strComment,
                                           const std::u16string& strStylesheet) {
    pugi::xml_encoding encoding;
    const char* declared;
    switch (eEncoding) {
        case DI::eTransformEncodingDefault:
        case DI::eTransformEncodingUTF8:
            encoding = pugi::encoding_utf8;
            declared = "UTF-8";
            break;
        case DI::eTransformEncodingUTF16:
            encoding = pugi::encoding_utf16_le;
            declared = "UTF-16";
            break;
        default:
            return false;
    }
    const std::string comment = Gen::Utf16ToUtf8(strComment);
    const std::string href = Gen::Utf16ToUtf8(strStylesheet);
    if (!IsWritableComment(comment) || !IsWritableHref(href)) return false;

    KCDiContext context(false);
    pugi::xml_document& xml = context.m_doc;
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value(declared);
    if (!href.empty()) {
        pugi::xml_node pi = xml.append_child(pugi::node_pi);
        pi.set_name("xml-stylesheet");
        pi.set_value(("type=\"text/xsl\" href=\"" + href + "\"").c_str());
    }
    if (!comment.empty()) xml.append_child(pugi::node_comment).set_value(comment.c_str());
    pugi::xml_node fileRoot = xml.append_child(kFileRoot);
    fileRoot.append_attribute(kFormatAttribute).set_value(kFormatVersion);

    for (const int id : ids) {
        KCDiDoc* doc = MakeComponent(id);
        if (!doc) {
            if (bSkipMissing) continue;
            return false;
        }
        pugi::xml_node component = fileRoot.append_child(kComponent);
        component.append_attribute(kComponentId).set_value(id);
        KCDiElement* element = context.Make(component);
        doc->PrepareElement(element);
        if (!doc->GetRootNodeName().empty()) {
            // The root is made here, not by the document, so that its namespace
            // attributes come first.
            pugi::xml_node root =
                component.append_child(Gen::Utf16ToUtf8(doc->GetRootNodeName()).c_str());
            const std::string ns = Gen::Utf16ToUtf8(element->m_sNamespace.GetString());
            const std::string location = Gen::Utf16ToUtf8(doc->GetSchemaLocation());
            if (!ns.empty()) root.append_attribute("xmlns").set_value(ns.c_str());
            if (!location.empty()) {
                root.append_attribute("xmlns:xsi").set_value(kXsiNamespace);
                if (ns.empty()) {
                    root.append_attribute("xsi:noNamespaceSchemaLocation")
                        .set_value(location.c_str());
                } else {
                    root.append_attribute("xsi:schemaLocation")
                        .set_value((ns + " " + location).c_str());
                }
            }
        }
        doc->Serialize(element);
    }
    context.FlushTexts();

    bytes->clear();
    StringWriter writer(bytes);
    unsigned flags = pugi::format_indent;
    if (encoding != pugi::encoding_utf8) flags |= pugi::format_write_bom;
    xml.save(writer, "\t", flags, encoding);
    return true;
}
