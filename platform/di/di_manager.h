// Reads and writes component files: XML files holding one document per
// component, each known by an integer id. A manager knows which document
// class belongs to which id (CreateComponent) and owns the documents it made.
//
//   MyManager manager;                                 // CreateComponent(0/1)
//   manager.ExportComponents(path, {0, 1}, false, DI::ETransformEncoding(1), u"", u"");
//
// Import and export never throw for a bad file: a file that is not a
// component file, or lacks the component, gives false. Allocation failure and
// exceptions thrown by documents pass through. The file layout is in
// docs/component-file.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../export.h"
#include "../gen/file_result.h"
#include "di_doc.h"

namespace DI {

// Text encoding of a written file. Files are read in whatever encoding they
// declare or start with.
enum ETransformEncoding {
    eTransformEncodingDefault = 0,  // UTF-8
    eTransformEncodingUTF8 = 1,
    eTransformEncodingUTF16 = 2,  // little endian, with a byte order mark
};

}  // namespace DI

class LKP_API KCDiManager {
  public:
    KCDiManager() = default;
    KCDiManager(const KCDiManager&) = delete;
    KCDiManager& operator=(const KCDiManager&) = delete;
    virtual ~KCDiManager();

    // A new document for component `id`, or null when the id has none. The
    // manager takes ownership of what it returns.
    virtual KCDiDoc* CreateComponent(int id);

    // Reads component `id` of the file into a new document from
    // CreateComponent(id). False (and nothing thrown) for a missing or
    // unreadable file, a folder, a file that is not a component file (the
    // legacy text format included), malformed XML, a file with a DOCTYPE (never
    // written by us, refused so no declaration is ever honoured), or a file
    // without the component or with another namespace for its root.
    bool ImportComponent(const std::filesystem::path& path, int const& id);
    bool ImportComponent(const std::u16string& path, int const& id);
    // The same from bytes in memory.
    bool ImportComponentFromBuffer(std::string_view bytes, int const& id);

    // As ImportComponent, saying what became of the file instead of a bool.
    // The component was read when the result is ok or its problems are only
    // those the document reported while it read (KCDiElement::Report: records
    // and values it could not take as written). Otherwise the first problem
    // says why nothing was read: eMissing, eNotReadable (with the system's
    // reason), eEmpty, eWrongKind (not XML, another root, a DOCTYPE, no such
    // component, another root element or namespace inside it) or eMalformed
    // (pugixml's description, with the byte offset and, in a UTF-8 file,
    // line and column).
    Gen::FileResult ImportComponentResult(const std::filesystem::path& path, int const& id);
    Gen::FileResult ImportComponentFromBufferResult(std::string_view bytes, int const& id);
    // The same from bytes the caller hands over: they are parsed in place
    // (changed) instead of copied. True when the component was read; what
    // became of the file is added to *pResult.
    bool ImportComponentInPlace(std::string* pBytes, int const& id, Gen::FileResult* pResult);
    // The same on the nSize bytes at pData.
    bool ImportComponentInPlace(char* pData, std::size_t nSize, int const& id,
                                Gen::FileResult* pResult);

    // Writes the documents of `ids`, in list order, as one file that replaces
    // `path` in one step (see Gen::WriteFileAtomically): on failure the old file
    // is left as it was. bSkipMissing: an id without a document is left out
    // instead of failing the export. strComment: text of an XML comment put
    // before the components (empty: none). strStylesheet: href of an
    // xml-stylesheet instruction (empty: none). False when an id has no document
    // (unless skipped), the encoding is unknown, the comment or stylesheet
    // cannot be written as given, or the file cannot be written.
    bool ExportComponents(const std::filesystem::path& path, const std::vector<int>& ids,
                          bool bSkipMissing, DI::ETransformEncoding eEncoding,
                          const std::u16string& strComment, const std::u16string& strStylesheet);
    // The same, saying what became of the file: ok when it was written; else
    // the writer's problem (Gen::AtomicFileWriter: eReadOnly for a file whose
    // mode has no write permission, eNotRegular for a folder or the like,
    // eWriteFailed with the failing step and the system's text as `reason`),
    // or eWriteFailed when the export could not be made as asked (nothing
    // written then).
    Gen::FileResult ExportComponentsResult(const std::filesystem::path& path,
                                           const std::vector<int>& ids, bool bSkipMissing,
                                           DI::ETransformEncoding eEncoding,
                                           const std::u16string& strComment,
                                           const std::u16string& strStylesheet);
    // The same into memory.
    bool ExportComponentsToBuffer(std::string* bytes, const std::vector<int>& ids,
                                  bool bSkipMissing, DI::ETransformEncoding eEncoding,
                                  const std::u16string& strComment,
                                  const std::u16string& strStylesheet);

    // The document most recently made for `id` by an import or export, or null.
    KCDiDoc* GetComponent(int id) const;

  private:
    // CreateComponent, keeping what it returns.
    KCDiDoc* MakeComponent(int id);
    // Parses pBytes in place and reads component `id` into a new document;
    // true when the document was read. Problems go to *pResult.
    bool ImportBytes(std::string* pBytes, int id, Gen::FileResult* pResult);
    bool ImportBytes(char* pData, std::size_t nSize, int id, Gen::FileResult* pResult);
    // Reads component `id` from a parsed file into a new document, or into
    // pDoc (made for the id, owned by the caller) when it is given.
    bool ImportParsed(KCDiContext* context, int id, KCDiDoc* pDoc = nullptr);
    // Reads component `id` with its records parsed a few at a time, for a
    // document that names them (KCDiDoc::SetRecords); the bytes stay as they
    // are. False when the file is not read this way (given up, with nothing
    // reported and nothing read): it is then parsed whole.
    bool ImportInPieces(std::string_view bytes, int id, Gen::FileResult* pResult);
    // Checks the arguments of an export and builds its tree in `context`;
    // false, with nothing written anywhere, when the export cannot be made.
    bool BuildExport(KCDiContext* context, const std::vector<int>& ids, bool bSkipMissing,
                     DI::ETransformEncoding eEncoding, const std::u16string& strComment,
                     const std::u16string& strStylesheet);

    std::vector<std::pair<int, KCDiDoc*>> m_vecComponents;  // owned, in order made
};
