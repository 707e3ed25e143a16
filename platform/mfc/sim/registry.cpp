#include "platform/mfc/registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/mfc/registry_upcase.h"

namespace Registry {
namespace {

// Names are compared by their upper-cased units, as the real registry does,
// by the Unicode mapping rather than the process's locale.
std::u16string Fold(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = detail::UpcaseUnit(c);
    }
    return folded;
}

// The longest key name Windows takes, in UTF-16 units.
constexpr std::size_t kMaxKeyName = 255;

struct Key {
    std::u16string name;
    std::map<std::u16string, std::unique_ptr<Key>> subKeys;             // by folded name
    std::map<std::u16string, std::pair<std::u16string, Value>> values;  // folded -> (name, value)
};

struct Tree {
    std::mutex mutex;
    Key currentUser;
    Key localMachine;

    Key& RootKey(Root root) { return root == Root::CurrentUser ? currentUser : localMachine; }
};

// Never destroyed, like the desktop: stores destroyed at exit (after this
// file's statics) still reach a live tree.
Tree& TheTree() {
    static Tree* const pTree = new Tree;
    return *pTree;
}

// The key names of a path, or none when Windows would refuse the path: a
// leading backslash (RegCreateKeyExW and RegOpenKeyExW fail with
// ERROR_BAD_PATHNAME) or a name longer than kMaxKeyName.
std::optional<std::vector<std::u16string_view>> SplitPath(std::u16string_view path) {
    if (!path.empty() && path.front() == u'\\') {
        return std::nullopt;
    }
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (end - start > kMaxKeyName) {
            return std::nullopt;
        }
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

Key* Find(Key& root, std::u16string_view path) {
    const auto parts = SplitPath(path);
    if (!parts) {
        return nullptr;
    }
    Key* key = &root;
    for (std::u16string_view part : *parts) {
        auto it = key->subKeys.find(Fold(part));
        if (it == key->subKeys.end()) {
            return nullptr;
        }
        key = it->second.get();
    }
    return key;
}

}  // namespace

bool CreateKey(Root root, std::u16string_view path) {
    const auto parts = SplitPath(path);
    if (!parts) {
        return false;
    }
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Key* key = &tree.RootKey(root);
    for (std::u16string_view part : *parts) {
        std::unique_ptr<Key>& sub = key->subKeys[Fold(part)];
        if (!sub) {
            sub = std::make_unique<Key>();
            sub->name = std::u16string(part);
        }
        key = sub.get();
    }
    return true;
}

bool KeyExists(Root root, std::u16string_view path) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    return Find(tree.RootKey(root), path) != nullptr;
}

bool DeleteKey(Root root, std::u16string_view path) {
    const auto split = SplitPath(path);
    if (!split || split->empty()) {
        return false;
    }
    const std::vector<std::u16string_view>& parts = *split;
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Key* parent = &tree.RootKey(root);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto it = parent->subKeys.find(Fold(parts[i]));
        if (it == parent->subKeys.end()) {
            return false;
        }
        parent = it->second.get();
    }
    return parent->subKeys.erase(Fold(parts.back())) != 0;
}

bool SetValue(Root root, std::u16string_view path, std::u16string_view name, Value value) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Key* key = Find(tree.RootKey(root), path);
    if (key == nullptr) {
        return false;
    }
    auto [it, inserted] = key->values.try_emplace(Fold(name), std::u16string(name), Value{});
    it->second.second = std::move(value);
    return true;
}

std::optional<Value> GetValue(Root root, std::u16string_view path, std::u16string_view name) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    const Key* key = Find(tree.RootKey(root), path);
    if (key == nullptr) {
        return std::nullopt;
    }
    auto it = key->values.find(Fold(name));
    if (it == key->values.end()) {
        return std::nullopt;
    }
    return it->second.second;
}

bool DeleteValue(Root root, std::u16string_view path, std::u16string_view name) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    Key* key = Find(tree.RootKey(root), path);
    return key != nullptr && key->values.erase(Fold(name)) != 0;
}

std::vector<std::u16string> SubKeyNames(Root root, std::u16string_view path) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    std::vector<std::u16string> names;
    if (const Key* key = Find(tree.RootKey(root), path)) {
        for (const auto& entry : key->subKeys) {
            names.push_back(entry.second->name);
        }
    }
    return names;
}

std::vector<std::u16string> ValueNames(Root root, std::u16string_view path) {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    std::vector<std::u16string> names;
    if (const Key* key = Find(tree.RootKey(root), path)) {
        for (const auto& entry : key->values) {
            names.push_back(entry.second.first);
        }
    }
    return names;
}

void Reset() {
    Tree& tree = TheTree();
    std::lock_guard lock(tree.mutex);
    tree.currentUser.subKeys.clear();
    tree.currentUser.values.clear();
    tree.localMachine.subKeys.clear();
    tree.localMachine.values.clear();
}

}  // namespace Registry
