// HandleTable: the C interface's handles. A handle the caller holds is a token
// that stands for a library object, never the object's address, and tokens
// are never given out twice: a handle that was closed (or whose window went)
// is told from a live one exactly, and refused, instead of being followed
// into freed memory.
//
//   const std::uintptr_t token = HandleTable::Instance().Add(pObject);
//   Object* p = HandleTable::Instance().Find(token);   // null once removed
//
// Thread safe. The table does not own the objects; an object's token goes
// with the object.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace Lkp::capi {

// Base of everything a handle stands for.
class Object {
  public:
    Object() = default;
    // Forgets the object's token: its handle is closed from here on.
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uintptr_t Token() const { return m_token; }

  private:
    friend class HandleTable;
    std::uintptr_t m_token = 0;
};

class HandleTable {
  public:
    // Never destroyed, so that handles closed at exit still find it.
    static HandleTable& Instance();

    // Gives the object its token.
    std::uintptr_t Add(Object* pObject);
    // The object of a live token; null for any other value.
    Object* Find(std::uintptr_t token) const;

  private:
    friend class Object;
    void Remove(std::uintptr_t token);

    HandleTable() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, Object*> m_mapLive;
    // Tokens step by 16 from here: they look like aligned addresses to a
    // debugger, and no null or small value is ever one.
    std::uintptr_t m_nextToken = 0x10000;
};

// The object a handle stands for when it is of type T; null otherwise.
template <class T, class Handle>
T* Lookup(Handle* pHandle) {
    Object* pObject = HandleTable::Instance().Find(reinterpret_cast<std::uintptr_t>(pHandle));
    return dynamic_cast<T*>(pObject);
}

template <class Handle>
Handle* AsHandle(const Object& object) {
    return reinterpret_cast<Handle*>(object.Token());
}

}  // namespace Lkp::capi
