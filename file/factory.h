// A keyed factory: one creator per key, kept sorted in one contiguous array
// and found by binary search. The interchange manager keeps its component
// documents' creators in one.
//
//   KCGenFactory<KCDiDoc*, int> factory;
//   factory.Register(1, KCGenFactoryProductCreatorNew<KCLkpDiDoc>());
#pragma once

#include <functional>
#include <utility>

#include <boost/container/flat_map.hpp>

// A creator whose call returns a new default-constructed T; the caller owns it.
template <class T>
struct KCGenFactoryProductCreatorNew {
    T* operator()() const { return new T(); }
};

template <class TProduct, class TKey>
class KCGenFactory {
  public:
    using Creator = std::function<TProduct()>;

    KCGenFactory() = default;
    KCGenFactory(const KCGenFactory&) = delete;
    KCGenFactory& operator=(const KCGenFactory&) = delete;
    virtual ~KCGenFactory() = default;

    // Inserts the creator when key has none yet. A key that already has one
    // keeps it and the call answers false.
    bool Register(const TKey& key, Creator creator) {
        return m_mapCreators.try_emplace(key, std::move(creator)).second;
    }

    bool IsRegistered(const TKey& key) const { return Find(key) != nullptr; }

    // The product of key's creator, or a value-initialised product (null)
    // when key has no creator.
    TProduct Create(const TKey& key) const {
        const Creator* pCreator = Find(key);
        return pCreator != nullptr ? (*pCreator)() : TProduct{};
    }

  private:
    const Creator* Find(const TKey& key) const {
        auto it = m_mapCreators.lower_bound(key);
        if (it == m_mapCreators.end() || key < it->first) {
            return nullptr;
        }
        return &it->second;
    }

    boost::container::flat_map<TKey, Creator> m_mapCreators;
};
