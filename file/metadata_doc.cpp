/*
 * Stamps the metadata with fixed values when a document is written and leaves it untouched when
 * one is read.
 */
#include "file/metadata_doc.h"

#include "platform/gen/string_defines.h"

KCLkpDiDocMetadata::KCLkpDiDocMetadata() = default;

KCLkpDiDocMetadata::~KCLkpDiDocMetadata() = default;

KCDiData* KCLkpDiDocMetadata::GetDiData() { return static_cast<KCDiData*>(this); }

void KCLkpDiDocMetadata::PrepareElement(KCDiElement* pElement) {
    // Without the test of m_bReading the clearing below would also run during a reading and could
    // wipe values taken from the file.
    if (pElement == nullptr || pElement->m_bReading) {
        return;
    }
    pElement->m_sNamespace = GetNamespace();
    m_strApplication = u"Layoutkeep";
    m_strFormatVersion = KCGenStringDefinesTraits<char16_t>::ms_szOne;
    for (std::u16string* pField :
         {&m_strTitle, &m_strSubject, &m_strAuthor, &m_strCompany, &m_strCreated, &m_strModified,
          &m_strRevision, &m_strLanguage, &m_strKeywords, &m_strCategory, &m_strDescription,
          &m_strComment}) {
        pField->clear();
    }
}
