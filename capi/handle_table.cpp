#include "capi/handle_table.h"

namespace Lkp::capi {

Object::~Object() {
    if (m_token != 0) {
        HandleTable::Instance().Remove(m_token);
    }
}

HandleTable& HandleTable::Instance() {
    static HandleTable* const pTable = new HandleTable;
    return *pTable;
}

std::uintptr_t HandleTable::Add(Object* pObject) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uintptr_t token = m_nextToken;
    m_mapLive.emplace(token, pObject);
    m_nextToken += 16;
    pObject->m_token = token;
    return token;
}

Object* HandleTable::Find(std::uintptr_t token) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapLive.find(token);
    return it != m_mapLive.end() ? it->second : nullptr;
}

void HandleTable::Remove(std::uintptr_t token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapLive.erase(token);
}

}  // namespace Lkp::capi
