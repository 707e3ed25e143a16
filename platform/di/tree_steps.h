// Internal to the document interchange library (no part of its interface):
// the steps a read takes through a tree pugixml has parsed, without a call
// into pugixml for each. pugixml keeps a node and an attribute in records
// whose layout (pugixml 1.x without PUGIXML_COMPACT) is mirrored here; the
// mirror is checked once against pugixml's own answers on a small tree, and
// used only when it holds: otherwise every step is pugixml's call.
//
//   const DI::detail::TreeSteps steps;
//   for (const void* c = steps.FirstChild(node); c; c = steps.NextSibling(c)) {
//       if (std::strcmp(steps.Name(c), "LKP_LEFT") == 0) text = steps.ChildValue(c);
//   }
//
// Nodes are pugi::xml_node_struct pointers (xml_node::internal_object()).
#pragma once

#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

namespace DI::detail {

class TreeSteps {
  public:
    // bRecords false: pugixml's calls whatever the layout (for tests).
    explicit TreeSteps(bool bRecords = true) : m_bRecords(bRecords && RecordsMatch()) {}
    bool UsesRecords() const { return m_bRecords; }

    const void* FirstChild(const void* node) const {
        if (m_bRecords) return Node(node)->firstChild;
        return Api(node).first_child().internal_object();
    }
    const void* NextSibling(const void* node) const {
        if (m_bRecords) return Node(node)->nextSibling;
        return Api(node).next_sibling().internal_object();
    }
    // The next sibling named `name`, as xml_node::next_sibling(name).
    const void* NextSiblingNamed(const void* node, const char* name) const {
        if (!m_bRecords) return Api(node).next_sibling(name).internal_object();
        for (const NodeRecord* i = Node(node)->nextSibling; i != nullptr; i = i->nextSibling) {
            if (i->name != nullptr && std::strcmp(i->name, name) == 0) return i;
        }
        return nullptr;
    }
    // The first child named `name`, as xml_node::child(name).
    const void* ChildNamed(const void* node, const char* name) const {
        if (!m_bRecords) return Api(node).child(name).internal_object();
        for (const NodeRecord* i = Node(node)->firstChild; i != nullptr; i = i->nextSibling) {
            if (i->name != nullptr && std::strcmp(i->name, name) == 0) return i;
        }
        return nullptr;
    }
    // The name; "" for none.
    const char* Name(const void* node) const {
        if (!m_bRecords) return Api(node).name();
        const char* name = Node(node)->name;
        return name != nullptr ? name : "";
    }
    // The element's own text or its first text or CDATA child's, as
    // xml_node::child_value.
    const char* ChildValue(const void* node) const {
        if (!m_bRecords) return Api(node).child_value();
        const NodeRecord* n = Node(node);
        if (n->Type() == pugi::node_element && n->value != nullptr) return n->value;
        for (const NodeRecord* i = n->firstChild; i != nullptr; i = i->nextSibling) {
            const pugi::xml_node_type type = i->Type();
            if ((type == pugi::node_pcdata || type == pugi::node_cdata) && i->value != nullptr) {
                return i->value;
            }
        }
        return "";
    }
    // The value of the attribute `name`, as xml_node::attribute(name).value();
    // null when there is no such attribute.
    const char* AttributeValue(const void* node, const char* name) const {
        if (!m_bRecords) {
            const pugi::xml_attribute a = Api(node).attribute(name);
            return a ? a.value() : nullptr;
        }
        for (const AttributeRecord* a = Node(node)->firstAttribute; a != nullptr; a = a->next) {
            if (a->name != nullptr && std::strcmp(a->name, name) == 0) {
                return a->value != nullptr ? a->value : "";
            }
        }
        return nullptr;
    }

    // The attributes of an element, in file order; null after the last.
    const void* FirstAttribute(const void* node) const {
        if (m_bRecords) return Node(node)->firstAttribute;
        return Api(node).first_attribute().internal_object();
    }
    const void* NextAttribute(const void* attribute) const {
        if (m_bRecords) return static_cast<const AttributeRecord*>(attribute)->next;
        return ApiAttribute(attribute).next_attribute().internal_object();
    }
    // An attribute's name and value; "" for none.
    const char* AttributeName(const void* attribute) const {
        if (!m_bRecords) return ApiAttribute(attribute).name();
        const char* name = static_cast<const AttributeRecord*>(attribute)->name;
        return name != nullptr ? name : "";
    }
    const char* AttributeText(const void* attribute) const {
        if (!m_bRecords) return ApiAttribute(attribute).value();
        const char* value = static_cast<const AttributeRecord*>(attribute)->value;
        return value != nullptr ? value : "";
    }

    // For each of `count` names (null: a name that matches nothing),
    // texts[i] becomes the ChildValue of the first child of `node` so named,
    // and stays a null view when there is none. One pass over the children,
    // one comparison a child when they come in the order of the names.
    // Returns how many were found.
    int ChildValues(const void* node, const char* const* names, int count,
                    std::string_view* texts) const {
        int nFound = 0;
        int next = 0;  // the name the next child most likely has
        const auto is = [&](int i, const char* name) {
            return names[i] != nullptr && std::strcmp(names[i], name) == 0;
        };
        for (const void* child = FirstChild(node); child != nullptr && nFound < count;
             child = NextSibling(child)) {
            // Only elements have names; texts between them have none.
            const char* name = Name(child);
            int k = next < count && is(next, name) ? next : -1;
            for (int i = 0; k < 0 && i < count; ++i) {
                if (texts[i].data() == nullptr && is(i, name)) k = i;
            }
            if (k < 0) continue;
            next = k + 1;
            if (texts[k].data() != nullptr) continue;  // the first child so named counts
            texts[k] = ChildValue(child);
            ++nFound;
        }
        return nFound;
    }

  private:
    struct AttributeRecord {
        std::uintptr_t header;
        char* name;
        char* value;
        AttributeRecord* prevC;
        AttributeRecord* next;
    };
    struct NodeRecord {
        std::uintptr_t header;  // the node type in its low 4 bits
        char* name;
        char* value;
        NodeRecord* parent;
        NodeRecord* firstChild;
        NodeRecord* prevSiblingC;
        NodeRecord* nextSibling;
        AttributeRecord* firstAttribute;
        pugi::xml_node_type Type() const { return static_cast<pugi::xml_node_type>(header & 15); }
    };

    static const NodeRecord* Node(const void* node) { return static_cast<const NodeRecord*>(node); }
    static pugi::xml_node Api(const void* node) {
        return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(node)));
    }
    static pugi::xml_attribute ApiAttribute(const void* attribute) {
        return pugi::xml_attribute(
            static_cast<pugi::xml_attribute_struct*>(const_cast<void*>(attribute)));
    }
    // Whether pugixml's records are laid out as mirrored; found once.
    static bool RecordsMatch();

    bool m_bRecords;
};

}  // namespace DI::detail
