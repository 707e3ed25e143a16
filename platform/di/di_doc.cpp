/*
 * Defaults that let a derived document override just what it needs; PrepareElement alone acts, and
 * it tolerates a null element.
 */
#include "platform/di/di_doc.h"

KCDiData::~KCDiData() = default;

KCDiDoc::~KCDiDoc() = default;

KCDiData* KCDiDoc::GetDiData() { return nullptr; }

void KCDiDoc::PrepareElement(KCDiElement* element) {
    if (element && !element->m_bReading) element->m_sNamespace = m_strNamespace;
}

void KCDiDoc::Serialize(KCDiElement* /*element*/) {}

void KCDiDoc::FinishedParsing(KCDiElement* /*element*/) {}
