// A metadata document: fourteen text fields describing the file that holds
// it (which application wrote it, its format version, dates and so on).
// Applications derive from it and fill the fields in PrepareElement.
//
//   class MyMetadata : public KCDiDocMetadata { ... };  // sets m_strApplication
//   // written as <DI_METADATA xmlns="kxmldimeta"> with one child per field
#pragma once

#include <string>

#include "../export.h"
#include "di_doc.h"

class LKP_API KCDiDocMetadata : public KCDiDoc {
  public:
    KCDiDocMetadata();
    ~KCDiDocMetadata() override;

    // In this order; the element name of each is in docs/component-file.md.
    std::u16string m_strApplication;
    std::u16string m_strFormatVersion;
    std::u16string m_strTitle;
    std::u16string m_strSubject;
    std::u16string m_strAuthor;
    std::u16string m_strCompany;
    std::u16string m_strCreated;
    std::u16string m_strModified;
    std::u16string m_strRevision;
    std::u16string m_strLanguage;
    std::u16string m_strKeywords;
    std::u16string m_strCategory;
    std::u16string m_strDescription;
    std::u16string m_strComment;

  protected:
    // Every field as a child element of the root, written also when empty;
    // reading leaves a field whose element is missing as it was.
    void Serialize(KCDiElement* element) override;
};
