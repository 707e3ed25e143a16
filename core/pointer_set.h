// PointerSet: a set of pointers whose lookup costs one or two probes of a flat
// table, for the questions every window's creation and destruction asks (is
// this CWnd one that registered objects use, has this window registered
// windows below it).
//
//   PointerSet set;
//   set.Insert(pWnd);
//   if (set.Contains(pWnd)) { ... }
//
// Open addressing with linear probing, at most half full; the slot is chosen
// by Fibonacci hashing, which spreads pointers that differ only a little.
// Contains allocates nothing. Insert may throw std::bad_alloc and then leaves
// the set as it was. The null pointer is never a member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PointerSet {
  public:
    bool Contains(const void* p) const {
        if (p == nullptr || m_nSize == 0) {
            return false;
        }
        for (std::size_t i = Home(p);; i = (i + 1) & m_nMask) {
            const void* pSlot = m_slots[i];
            if (pSlot == p) {
                return true;
            }
            if (pSlot == nullptr) {
                return false;
            }
        }
    }
    // False when p is null or a member already.
    bool Insert(const void* p);
    // False when p is not a member.
    bool Erase(const void* p);
    void Clear();
    std::size_t size() const { return m_nSize; }

  private:
    std::size_t Home(const void* p) const {
        const std::uint64_t nKey = reinterpret_cast<std::uintptr_t>(p);
        return static_cast<std::size_t>((nKey * 0x9E3779B97F4A7C15ull) >> m_nShift);
    }
    void Place(const void* p);

    std::vector<const void*> m_slots;  // null: free; a power of two of them, or none
    std::size_t m_nMask = 0;
    int m_nShift = 63;  // 64 less the bits of a slot's index
    std::size_t m_nSize = 0;
};
