/*
 * Answers type questions from class records linked by base-class functions. An object reaches its
 * own record through the virtual GetRuntimeClass, and IsKindOf, IsSerializable and Dump all start
 * from that call, so a subclass changes their answers by overriding it alone.
 */
#include "platform/mfc/object.h"

#include <cstring>

#include "platform/mfc/dump_context.h"

namespace {
// Classes registered for lookup by name. A function-local static, so that
// AFX_CLASSINIT objects of other translation units may use it while statics
// are still being built.
std::vector<CRuntimeClass*>& RegisteredClasses() {
    static std::vector<CRuntimeClass*> classes;
    return classes;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (pBaseClass == nullptr) {
        return FALSE;
    }
    // Records are compared by address, not by name. The walk starts at this record, so a class
    // counts as derived from itself, and it ends after a record without a base function.
    for (const CRuntimeClass* p = this; p != nullptr;
         p = p->m_pfnGetBaseClass != nullptr ? p->m_pfnGetBaseClass() : nullptr) {
        if (p == pBaseClass) {
            return TRUE;
        }
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
    if (lpszClassName == nullptr) {
        return nullptr;
    }
    // If two records share a name, the one registered first is found.
    for (CRuntimeClass* p : RegisteredClasses()) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) {
            return p;
        }
    }
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    if (pNewClass != nullptr) {
        RegisteredClasses().push_back(pNewClass);
    }
}

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

// The cast only fits the framework's non-const pointer type; the record is const and must not be
// written through it.
CRuntimeClass* CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&classCObject); }

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

void CObject::Serialize(CArchive& /*ar*/) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this)
       << "\n";
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
