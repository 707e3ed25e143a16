/*
 * Exchanges the metadata fields with the children of the root element through one table of element
 * names and member pointers, so that a single loop serves both reading and writing.
 */
#include "platform/di/di_doc_metadata.h"

namespace {

// Element names of the metadata fields, in member order.
struct MetadataField {
    const char16_t* name;
    std::u16string KCDiDocMetadata::*member;
};

// Writing appends missing children in the order of this table. A field without a row here is
// neither read nor written.
constexpr MetadataField kMetadataFields[] = {
    {u"DI_APPLICATION", &KCDiDocMetadata::m_strApplication},
    {u"DI_FORMATVERSION", &KCDiDocMetadata::m_strFormatVersion},
    {u"DI_TITLE", &KCDiDocMetadata::m_strTitle},
    {u"DI_SUBJECT", &KCDiDocMetadata::m_strSubject},
    {u"DI_AUTHOR", &KCDiDocMetadata::m_strAuthor},
    {u"DI_COMPANY", &KCDiDocMetadata::m_strCompany},
    {u"DI_CREATED", &KCDiDocMetadata::m_strCreated},
    {u"DI_MODIFIED", &KCDiDocMetadata::m_strModified},
    {u"DI_REVISION", &KCDiDocMetadata::m_strRevision},
    {u"DI_LANGUAGE", &KCDiDocMetadata::m_strLanguage},
    {u"DI_KEYWORDS", &KCDiDocMetadata::m_strKeywords},
    {u"DI_CATEGORY", &KCDiDocMetadata::m_strCategory},
    {u"DI_DESCRIPTION", &KCDiDocMetadata::m_strDescription},
    {u"DI_COMMENT", &KCDiDocMetadata::m_strComment},
};

}  // namespace

KCDiDocMetadata::KCDiDocMetadata() {
    SetRootNodeName(u"DI_METADATA");
    SetNamespace(u"kxmldimeta");
}

KCDiDocMetadata::~KCDiDocMetadata() = default;

void KCDiDocMetadata::Serialize(KCDiElement* element) {
    KCDiElement* pRoot = element;
    if (!DI::DX::DXchild(GetRootNodeName(), &pRoot, 0, true)) return;
    for (const MetadataField& field : kMetadataFields) {
        // DXchild overwrites the pointer it is given, with null when reading finds no such child,
        // so every step starts from a fresh copy and pRoot stays usable.
        KCDiElement* pField = pRoot;
        if (!DI::DX::DXchild(field.name, &pField, 0, true)) continue;
        if (pField->m_bReading) {
            this->*field.member = pField->m_strText;
        } else {
            pField->m_strText = this->*field.member;
        }
    }
}
