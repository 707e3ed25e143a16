/*
 * Keeps a set of non-null pointers in an open-addressed, power-of-two table with linear probing.
 * Insert keeps the table at most half full, so every probe reaches a null slot and stops.
 */
#include "core/pointer_set.h"

#include <utility>

namespace {

constexpr int kMinBits = 4;

}  // namespace

bool PointerSet::Insert(const void* p) {
    if (p == nullptr || Contains(p)) {
        return false;
    }
    // With 16 slots, the ninth pointer gives 18 > 16, and the loop picks 64, the first power of
    // two not below 36.
    if ((m_nSize + 1) * 2 > m_slots.size()) {
        int nBits = kMinBits;
        while ((std::size_t{1} << nBits) < (m_nSize + 1) * 4) {
            ++nBits;
        }
        std::vector<const void*> old(std::size_t{1} << nBits, nullptr);  // may throw: unchanged
        old.swap(m_slots);
        m_nMask = m_slots.size() - 1;
        m_nShift = 64 - nBits;
        for (const void* pOld : old) {
            if (pOld != nullptr) {
                Place(pOld);
            }
        }
    }
    Place(p);
    ++m_nSize;
    return true;
}

// Needs p absent and a free slot; it checks neither.
void PointerSet::Place(const void* p) {
    std::size_t i = Home(p);
    while (m_slots[i] != nullptr) {
        i = (i + 1) & m_nMask;
    }
    m_slots[i] = p;
}

bool PointerSet::Erase(const void* p) {
    // The size test also keeps the probe from indexing a table with no slots.
    if (p == nullptr || m_nSize == 0) {
        return false;
    }
    std::size_t i = Home(p);
    while (m_slots[i] != p) {
        if (m_slots[i] == nullptr) {
            return false;
        }
        i = (i + 1) & m_nMask;
    }
    // Backward shift: every later member of the run whose home is not in
    // (i, j] moves into the hole, so no probe meets a gap before its member.
    for (std::size_t j = (i + 1) & m_nMask; m_slots[j] != nullptr; j = (j + 1) & m_nMask) {
        const std::size_t k = Home(m_slots[j]);
        // The second form handles wrap-around: with i = 15 and j = 1, home 0 stays but home 15
        // moves.
        const bool bHomeInGap = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (!bHomeInGap) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = nullptr;
    --m_nSize;
    return true;
}

void PointerSet::Clear() {
    m_slots.clear();
    m_nMask = 0;
    m_nShift = 63;
    m_nSize = 0;
}
