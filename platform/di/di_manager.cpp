// KCDiManager: the component file's import and export (the layout is in
// docs/component-file.md), and the documents the manager keeps.
#include "platform/di/di_manager.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/di/di_context.h"
#include "platform/gen/file_ops.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/utf.h"

using DI::detail::WNode;

namespace {

// Export writes these names and import looks for the same ones, so changing a value here makes
// files already written unreadable.
constexpr char kFileRoot[] = "DI_COMPONENTS";
constexpr char kComponent[] = "DI_COMPONENT";
constexpr char kComponentId[] = "id";
constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// Accepts only text that is a decimal int from first to last character. "12" gives 12 and "007"
// gives 7, while "", " 1", "+1", "1x" and a number too large for int are refused. A missing
// attribute reads as "" in pugixml, so it is refused here too.
bool ParseId(const char* text, int* id) {
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, *id);
    return ec == std::errc() && ptr == end && ptr != text;
}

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

// XML forbids "--" inside a comment, and a trailing '-' would run into the closing mark: "a-"
// would end as "a--->". Empty text passes, and BuildExport then writes no comment at all.
bool IsWritableComment(const std::string& text) {
    return text.find("--") == std::string::npos && (text.empty() || text.back() != '-');
}

// The href goes unescaped between double quotes inside a processing instruction. A quote would end
// the value early and "?>" would end the instruction, so such text is refused instead of altered.
bool IsWritableHref(const std::string& text) {
    return text.find_first_of("\"<&") == std::string::npos && text.find("?>") == std::string::npos;
}

// The first non-blank byte, after a UTF-8 byte order mark; '\0' when none.
char FirstByte(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c;
    }
    return '\0';
}

}  // namespace

// Every entry is owned separately, also when several share an id, so each is deleted exactly once.
// Pointers handed out by GetComponent end with the manager.
KCDiManager::~KCDiManager() {
    for (auto& [id, doc] : m_vecComponents) delete doc;
}

// The base class knows no component. Unless a derived class overrides this, an import fails even
// when the file holds the id, and an export fails or, with bSkipMissing, leaves every id out.
KCDiDoc* KCDiManager::CreateComponent(int /*id*/) { return nullptr; }

// Through our own conversion: it takes any UTF-16 text, where the standard
// library's throws on an unpaired surrogate.
bool KCDiManager::ImportComponent(const std::u16string& path, int const& id) {
    return ImportComponent(std::filesystem::path(Gen::Utf16ToUtf8(path)), id);
}

// Searches from the newest entry, because each import or export of an id adds another document.
// With entries (0, A), (1, B), (0, C), id 0 gives C; A stays alive until the manager goes.
KCDiDoc* KCDiManager::GetComponent(int id) const {
    for (auto it = m_vecComponents.rbegin(); it != m_vecComponents.rend(); ++it) {
        if (it->first == id) return it->second;
    }
    return nullptr;
}

KCDiDoc* KCDiManager::MakeComponent(int id) {
    // Room is made before the document exists, so emplace_back below cannot throw and lose the
    // only pointer to it.
    m_vecComponents.reserve(m_vecComponents.size() + 1);
    KCDiDoc* doc = CreateComponent(id);
    // A null document is not stored, so GetComponent can go on returning an older document for the
    // id.
    if (doc) m_vecComponents.emplace_back(id, doc);
    return doc;
}

bool KCDiManager::ImportComponent(const std::filesystem::path& path, int const& id) {
    std::string buffer;  // outlives the context: the tree points into it
    if (!Gen::ReadRegularFile(path, &buffer)) return false;
    return ImportBytes(&buffer, id, nullptr);
}

bool KCDiManager::ImportComponentFromBuffer(std::string_view bytes, int const& id) {
    // The parser writes into its input, and the caller's view is read-only, hence the copy.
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
    // The bool is dropped on purpose: each failure inside ImportBytes also adds an issue to the
    // result, which tells the caller more.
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

// Tries two ways of reading in a fixed order. ImportInPieces goes first since it leaves the bytes
// as they are; only when it gives up is the whole buffer parsed in place, which changes it. After
// that parse nothing may treat pData as the original file.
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
    // Taken now because the parse below overwrites the buffer; the answer is needed only if the
    // parse finds no element.
    const bool bBlank = FirstByte(bytes) == '\0';
    KCDiContext context(true);
    context.m_pResult = &result;
    // Line positions, too, must be taken from the bytes before the parse changes them.
    if (pResult != nullptr) context.IndexLines(bytes);
    const pugi::xml_parse_result parsed =
        context.m_doc.load_buffer_inplace(pData, nSize, kParseOptions, pugi::encoding_auto);
    context.m_pBuffer = pData;
    context.m_nBuffer = nSize;
    // Offsets match the caller's bytes only for UTF-8. From UTF-16, pugixml converts to a text of
    // its own, and positions there say nothing about the file.
    context.m_bLocatable = pResult != nullptr && parsed.encoding == pugi::encoding_utf8;
    if (!parsed) {
        // The status covers two cases. A file of spaces and line ends is reported as eEmpty, one
        // holding just "hello" as eWrongKind.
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
            // In a file of 100 bytes, a stop at offset 99 counts as the end and is reported as
            // 100, while a stop at 40 is reported as 40.
            issue.offset = bAtEnd ? nSize : static_cast<std::size_t>(parsed.offset);
            int line = 0, column = 0;
            // When no line can be found, the issue keeps its offset and goes out without line and
            // column.
            if (context.LineColumn(*issue.offset, &line, &column)) {
                issue.line = line;
                issue.column = column;
            }
        }
        return false;
    }
    if (context.m_bLocatable) context.SettleLines(bytes);
    // Up to here the context pointed at the local discarded result. Null tells ImportParsed that
    // nobody listens.
    if (pResult == nullptr) context.m_pResult = nullptr;
    return ImportParsed(&context, id);
}

// The document belongs to pDoc until the read has fully succeeded, so a read given up leaves no
// entry in m_vecComponents. The whole-file read then asks CreateComponent for a fresh document,
// which means one import can call it twice for the same id.
bool KCDiManager::ImportInPieces(std::string_view bytes, int id, Gen::FileResult* pResult) {
    std::unique_ptr<KCDiDoc> pDoc(CreateComponent(id));
    // Without both a list name and a record name there is nothing to split the file by, and the
    // whole-file read takes over.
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
        // Only issues added by this attempt are cut off. If the caller's result came with 2 issues
        // and the attempt raised it to 5, it goes back to 2, and the whole-file read does not
        // report the same problems twice.
        if (pResult != nullptr) pResult->issues.resize(nIssues);
        return false;
    }
    m_vecComponents.emplace_back(id, pDoc.release());
    return true;
}

// Checks run from the outside in: DOCTYPE, file root, component, document, root element,
// namespace. All of them come before Serialize, so a refused file never reaches the document's own
// reading. True means the document was read, even if it reported problems on the way. Without
// pMade the document is stored as soon as it is made, so a later refusal still leaves it as the
// newest entry for the id.
bool KCDiManager::ImportParsed(KCDiContext* context, int id, KCDiDoc* pMade) {
    Gen::FileResult discarded;
    Gen::FileResult& result = context->m_pResult != nullptr ? *context->m_pResult : discarded;
    // The top-level nodes are walked one by one because a DOCTYPE stands beside the root element,
    // where document_element below would pass over it.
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
    // The first component with the id wins and later ones with the same id are ignored. An id that
    // is not a plain number is passed over, not treated as an error.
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
    // A document without a root name reads straight from the component element. root then stays
    // null, which also rules out reading in pieces below.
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
        // Compared only when both sides name a namespace: a root without xmlns is accepted, and so
        // is any namespace when the document asks for none.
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
    // No issue is added here, since giving up is not a fault of the file: ImportInPieces returns
    // false and ImportBytes parses the whole.
    if (pieces != nullptr &&
        (!root || !pieces->Place(root, Gen::Utf16ToUtf8(doc->GetRecordListName()).c_str()))) {
        return false;  // the records are not where the document reads them
    }
    // The element stands for the component, not for the root inside it, just as in BuildExport.
    KCDiElement* element = context->Make(component.internal_object(), true);
    // Set before PrepareElement and Serialize, so both run with the namespace the file really has;
    // it is empty when the root has no xmlns.
    if (root) element->m_sNamespace = Gen::Utf8ToUtf16(root.attribute("xmlns").value());
    doc->PrepareElement(element);
    // The same call serves reading and writing. The context made with true in the imports, and
    // with false in the exports, sets the direction.
    doc->Serialize(element);
    // Read in pieces, the whole file must have parsed before the document
    // keeps what it read.
    if (pieces != nullptr && !pieces->Finish()) return false;
    // Reached only when everything was read. After a failed Finish it is not called, and
    // ImportInPieces throws the document away.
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

// Takes one of two routes. UTF-16 is made whole in memory, as its conversion works on the complete
// text, and then written at once; UTF-8 is streamed. On both, the export is fully built before the
// file is touched, so a refused argument or a missing document leaves the old file alone.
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
    // The order matters: Commit is reached only if Write returned true, so text that was cut short
    // never replaces the old file.
    const bool written =
        context.m_tree.Write([&out](std::string_view piece) { return out.Append(piece); },
                             kStreamChunk) &&
        out.Commit();
    result = out.Result();
    // Keeps a failure from looking like success when the writer itself recorded no problem.
    if (!written && result.ok()) {
        result.Add(Gen::FileProblem::eWriteFailed, "the document could not be written out");
    }
    return result;
}

// The tree is built first, so *bytes keeps its old content when the export cannot be made. On
// success that content is replaced, not added to.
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
    // Two bytes for the mark and two for each unit. This is a starting size, not a limit: an
    // unpaired surrogate takes 8 units instead of 1.
    bytes->reserve(2 + 2 * text.size());
    bytes->append("\xFF\xFE");  // byte order mark, little endian
    // Low byte first, to match the mark: 0x20AC goes out as AC 20.
    const auto put = [bytes](char16_t unit) {
        bytes->push_back(static_cast<char>(unit & 0xFF));
        bytes->push_back(static_cast<char>(unit >> 8));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Looks one unit ahead for a lead and one back for a trail. In D83D DE00 both count as
        // paired and go out unchanged. In D800 D800 DC00 only the first is unpaired, since what
        // follows it is another lead; it becomes "&#xD800;".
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
            // The longest reference, such as "&#xDFFF;", is 8 characters and a terminator, well
            // within the 16.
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

// Each id gets a new document from CreateComponent; one that an earlier import left in the manager
// is not reused, so changes made to that one are not what gets written. An id listed twice gives
// two components, of which an import reads the first. Documents made before a failure stay with
// the manager.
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
    // Checked before the tree is touched, because both texts go into the prolog exactly as given.
    if (!IsWritableComment(comment) || !IsWritableHref(href)) return false;

    KCDiContext& context = *pContext;
    DI::detail::WriteTree& tree = context.m_tree;
    DI::detail::NameCache& names = context.m_names;
    // The XML declaration must be the first thing in a file, so it is added before the stylesheet
    // instruction and the comment.
    tree.AddProlog(utf16 ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                         : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (!href.empty()) tree.AddProlog("<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>");
    if (!comment.empty()) tree.AddProlog("<!--" + comment + "-->");
    WNode* fileRoot = tree.AppendChild(tree.Document(), names.Intern(kFileRoot));
    tree.AddAttribute(fileRoot, names.Intern("format"), "1");

    for (const int id : ids) {
        // Made before its component element, so a skipped id leaves no empty element behind.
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
            // Read only after PrepareElement has run, so a namespace the document sets there is
            // the one written.
            const std::string ns = Gen::Utf16ToUtf8(element->m_sNamespace.GetString());
            const std::string location = Gen::Utf16ToUtf8(doc->GetSchemaLocation());
            if (!ns.empty()) tree.AddAttribute(root, names.Intern("xmlns"), ns);
            if (!location.empty()) {
                tree.AddAttribute(root, names.Intern("xmlns:xsi"), kXsiNamespace);
                // xsi:schemaLocation holds pairs of namespace and location, such as "urn:a a.xsd".
                // Without a namespace no pair can be formed, and XML Schema has the other
                // attribute for that case.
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
    // Has to come after the last Serialize and before the callers write the tree, which they do as
    // soon as this returns.
    context.FlushTexts();
    return true;
}
