// CObject and its run-time class machinery: the root of the framework's class
// tree, with class records that name a class, create an object of it by name
// and answer "is this object of that class or a subclass?".
//
//   CObject* pObj = RUNTIME_CLASS(CSettingsStore)->CreateObject();
//   bool bStore = pObj->IsKindOf(RUNTIME_CLASS(CSettingsStore));
//
// Class records are static, constant and built at load; a class joins the
// name lookup of CRuntimeClass::FromName through an AFX_CLASSINIT object
// (IMPLEMENT_DYNCREATE and IMPLEMENT_SERIAL make one). No lock is taken:
// records are registered while statics are built and only read afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "../export.h"
#include "../wintypes.h"

class CObject;
class CArchive;
class CDumpContext;

// The record of one class. m_pfnCreateObject is null for a class that cannot
// be created dynamically; m_pfnGetBaseClass is null only for CObject.
struct LKP_API CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: the class is not serialisable
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* (*m_pfnGetBaseClass)();

    // A new object made by the class's default constructor, owned by the
    // caller; null when the class cannot be created dynamically.
    CObject* CreateObject() const;

    // True when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that name, or null.
    static CRuntimeClass* FromName(const char* lpszClassName);
};

// Adds a class record to the lookup of CRuntimeClass::FromName.
struct LKP_API AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class LKP_API CObject {
  public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    // Writes or reads the object's own data; CObject has none.
    virtual void Serialize(CArchive& ar);
    // Diagnostics: checks the object's invariants; CObject has none to check.
    virtual void AssertValid() const;
    // Diagnostics: writes the class name and address.
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

  protected:
    CObject() = default;
};

// The record of class_name, as a non-constant pointer like the framework's.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)               \
  protected:                                      \
    static CRuntimeClass* _GetBaseClass();        \
                                                  \
  public:                                         \
    static const CRuntimeClass class##class_name; \
    static CRuntimeClass* GetThisClass();         \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name)  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define LKP_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)             \
    CRuntimeClass* class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }    \
    const CRuntimeClass class_name::class##class_name = {                                    \
        #class_name, sizeof(class class_name), wSchema, pfnNew, &class_name::_GetBaseClass}; \
    CRuntimeClass* class_name::GetThisClass() {                                              \
        return const_cast<CRuntimeClass*>(&class_name::class##class_name);                   \
    }                                                                                        \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    LKP_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                       \
    CObject* class_name::CreateObject() { return new class_name; }                             \
    LKP_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                  \
    CObject* class_name::CreateObject() { return new class_name; }                              \
    LKP_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                   \
    /* unused in a translation unit that never reads one by its own type */                     \
    __attribute__((unused)) CArchive& operator>>(CArchive& ar, class_name*& pOb) {              \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));               \
        return ar;                                                                              \
    }
