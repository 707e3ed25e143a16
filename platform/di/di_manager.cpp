#include "platform/di/di_manager.h"

#include "platform/gen/utf.h"

KCDiManager::~KCDiManager() {
    for (auto& [id, doc] : m_vecComponents) delete doc;
}

KCDiDoc* KCDiManager::CreateComponent(int /*id*/) { return nullptr; }

// Through our own conversion: it takes any UTF-16 text, where the standard
// library's throws on an unpaired surrogate.
bool KCDiManager::ImportComponent(const std::u16string& path, int const& id) {
    return ImportComponent(std::filesystem::path(Gen::Utf16ToUtf8(path)), id);
}

KCDiDoc* KCDiManager::GetComponent(int id) const {
    for (auto it = m_vecComponents.rbegin(); it != m_vecComponents.rend(); ++it) {
        if (it->first == id) return it->second;
    }
    return nullptr;
}

KCDiDoc* KCDiManager::MakeComponent(int id) {
    m_vecComponents.reserve(m_vecComponents.size() + 1);
    KCDiDoc* doc = CreateComponent(id);
    if (doc) m_vecComponents.emplace_back(id, doc);
    return doc;
}
