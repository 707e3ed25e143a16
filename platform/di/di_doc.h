// The base of every document that the document interchange library reads
// from or writes to a component file, and KCDiData, the optional data part.
//
//   class MyDoc : public KCDiDoc { ... Serialize(KCDiElement* p) override ... };
//   // KCDiManager::CreateComponent returns a new MyDoc for its component id.
//
// A document names its root element, its namespace and schema location; the
// library calls PrepareElement, then Serialize, on the element holding the
// document (whose child named by the root node name is the root), in both
// directions, and after reading FinishedParsing. The layout of the file is in
// docs/component-file.md.
#pragma once

#include <string>

#include "../export.h"
#include "di_element.h"

class KCDiManager;

class LKP_API KCDiData {
  public:
    KCDiData() = default;
    virtual ~KCDiData();
};

class LKP_API KCDiDoc {
  public:
    KCDiDoc() = default;
    KCDiDoc(const KCDiDoc&) = delete;
    KCDiDoc& operator=(const KCDiDoc&) = delete;
    virtual ~KCDiDoc();

    // The document's data part, or null when it has none.
    virtual KCDiData* GetDiData();
    // Called before Serialize in both directions. The base, when writing, sets
    // element->m_sNamespace to GetNamespace(), which the library then writes
    // as the root's xmlns; when reading it does nothing.
    virtual void PrepareElement(KCDiElement* element);

    const std::u16string& GetNamespace() const { return m_strNamespace; }
    const std::u16string& GetRootNodeName() const { return m_strRootNodeName; }
    const std::u16string& GetSchemaLocation() const { return m_strSchemaLocation; }
    // See SetRecords; both empty unless it was called.
    const std::u16string& GetRecordListName() const { return m_strRecordList; }
    const std::u16string& GetRecordName() const { return m_strRecord; }

  protected:
    friend class KCDiManager;

    // Exchanges the document with the tree below `element`, both directions.
    // The base exchanges nothing.
    virtual void Serialize(KCDiElement* element);
    // Called after Serialize when reading; the base does nothing.
    virtual void FinishedParsing(KCDiElement* element);

    void SetRootNodeName(const std::u16string& strName) { m_strRootNodeName = strName; }
    // Written as the root's xmlns; a file whose root has another xmlns is not
    // this document's.
    void SetNamespace(const std::u16string& strNamespace) { m_strNamespace = strNamespace; }
    // Written as the root's xsi:schemaLocation ("<namespace> <location>").
    void SetSchemaLocation(const std::u16string& strLocation) { m_strSchemaLocation = strLocation; }
    // Reading a large file a few records at a time. A document names its
    // records (the children named `record` of the root's first child named
    // `list`) when it reads them this way: each record once, in file order,
    // asked for by DXchild or DXchildNoText with increasing indexes (or
    // DXchildText), keeping nothing of one record (its elements, texts and
    // views) once it has moved on past the next; and it changes nothing
    // outside itself before FinishedParsing, since the library may give such
    // a read up partway and read the file again whole, into a new document.
    // The file's tree is then never held whole. Without it (the default) the
    // file is parsed whole.
    void SetRecords(const std::u16string& strList, const std::u16string& strRecord) {
        m_strRecordList = strList;
        m_strRecord = strRecord;
    }

  private:
    std::u16string m_strRootNodeName;
    std::u16string m_strNamespace;
    std::u16string m_strSchemaLocation;
    std::u16string m_strRecordList;
    std::u16string m_strRecord;
};
