/*
 * Decides whether TreeSteps may read pugixml's node and attribute records directly, by parsing a
 * small constant text and comparing what the mirrored structs hold with what pugixml's calls
 * return. A false answer makes TreeSteps use pugixml's calls instead.
 */
#include "platform/di/tree_steps.h"

#include <string_view>

namespace DI::detail {

bool TreeSteps::RecordsMatch() {
    // The lambda runs on the first call only; later calls reuse its result, and the language makes
    // this initialisation thread-safe.
    static const bool s_bMatch = [] {
        // Every step the mirror takes, on a tree that has each kind of link:
        // an element with attributes, embedded text, a text child, siblings.
        char text[] = "<a x='1' y='2'>t<b/>u<![CDATA[v]]><c z='3'/></a>";
        pugi::xml_document doc;
        // The length leaves out the terminating null. With parse_embed_pcdata the leading "t"
        // becomes the value of element a instead of a child node, so a's first child is b.
        if (!doc.load_buffer_inplace(text, sizeof text - 1,
                                     pugi::parse_default | pugi::parse_embed_pcdata,
                                     pugi::encoding_utf8)) {
            return false;
        }
        const pugi::xml_node a = doc.first_child();
        const auto* pa =
            static_cast<const NodeRecord*>(static_cast<const void*>(a.internal_object()));
        const pugi::xml_node b = a.first_child();
        const pugi::xml_node c = a.child("c");
        const auto* pb =
            static_cast<const NodeRecord*>(static_cast<const void*>(b.internal_object()));
        const auto* pc =
            static_cast<const NodeRecord*>(static_cast<const void*>(c.internal_object()));
        if (pa == nullptr || pb == nullptr || pc == nullptr) return false;
        const AttributeRecord* x = pa->firstAttribute;
        const pugi::xml_attribute ax = a.first_attribute();
        // Names and values are compared as pointers: the mirror must yield the very storage
        // pugixml reports. Only the last test compares characters. The order matters, as each link
        // is tested before it is followed.
        return pa->name == a.name() && pa->value == a.value() && pa->Type() == a.type() &&
               pa->firstChild == static_cast<const void*>(b.internal_object()) &&
               pb->parent == pa && pb->Type() == b.type() && pb->name == b.name() &&
               pb->nextSibling == static_cast<const void*>(b.next_sibling().internal_object()) &&
               pb->nextSibling->Type() == pugi::node_pcdata &&
               pb->nextSibling->value == b.next_sibling().value() && pc->nextSibling == nullptr &&
               pc->Type() == pugi::node_element && pc->firstAttribute != nullptr &&
               pc->firstAttribute->name == c.first_attribute().name() &&
               pc->firstAttribute->value == c.first_attribute().value() && x != nullptr &&
               x->name == ax.name() && x->value == ax.value() && x->next != nullptr &&
               x->next->name == ax.next_attribute().name() && x->next->next == nullptr &&
               std::string_view(pa->value) == "t";
    }();
    return s_bMatch;
}

}  // namespace DI::detail
