// Small documents and a manager for the component file tests: a document with
// a value, attributes and a list of siblings, and a metadata document.
#pragma once

#include <string>
#include <vector>

#include "platform/di/di_doc_metadata.h"
#include "platform/di/di_manager.h"
#include "platform/gen/convert.h"

// Members are compared one by one, so whole lists of items can be compared with ==.
struct TestItem {
    LONG lId = 0;
    std::u16string strText;
    bool operator==(const TestItem&) const = default;
};

// <TEST name="..."><COUNT>n</COUNT><ITEMS><ITEM id="..">text</ITEM>...</ITEMS></TEST>
class TestDoc : public KCDiDoc {
  public:
    // The names set here apply to each test document. ms_iLive goes up here and down in the
    // destructor, so tests can tell whether documents were freed; it is shared by the whole
    // process.
    TestDoc() {
        SetRootNodeName(u"TEST");
        SetNamespace(u"kxmltest");
        SetSchemaLocation(u"kxmltest.xsd");
        ++ms_iLive;
    }
    ~TestDoc() override { --ms_iLive; }

    LONG m_lCount = 0;
    std::u16string m_strName;
    std::vector<TestItem> m_vecItems;
    bool m_bFinished = false;
    static inline int ms_iLive = 0;

  protected:
    // One function serves both directions, with m_bReading choosing at each element whether
    // members are filled or written. A missing TEST or ITEMS ends it early, and a missing COUNT
    // leaves m_lCount as it was.
    void Serialize(KCDiElement* element) override {
        KCDiElement* pRoot = element;
        if (!DI::DX::DXchild(u"TEST", &pRoot, 0, true)) return;
        if (pRoot->m_bReading) {
            pRoot->GetAttribute(u"name", &m_strName);
        } else {
            pRoot->AddAttribute({u"name", m_strName});
        }
        KCDiElement* pCount = pRoot;
        if (DI::DX::DXchild(u"COUNT", &pCount, 0, true)) {
            if (pCount->m_bReading) {
                Gen::convert(pCount->m_strText, &m_lCount);
            } else {
                pCount->m_strText = Gen::convert2str(m_lCount);
            }
        }
        KCDiElement* pItems = pRoot;
        if (!DI::DX::DXchild(u"ITEMS", &pItems, 0, true)) return;
        for (int n = 0;; ++n) {
            // While writing, DXchild creates the child it is asked for, so the loop must stop
            // before asking: two items give indexes 0 and 1 and stop at 2. While reading, the
            // failed lookup below ends it.
            if (!pItems->m_bReading && n == static_cast<int>(m_vecItems.size())) break;
            KCDiElement* pItem = pItems;
            if (!DI::DX::DXchild(u"ITEM", &pItem, n, true)) break;
            if (pItem->m_bReading) {
                TestItem item;
                std::u16string strId;
                pItem->GetAttribute(u"id", &strId);
                Gen::convert(strId, &item.lId);
                item.strText = pItem->m_strText;
                m_vecItems.push_back(item);
            } else {
                pItem->AddAttribute({u"id", Gen::convert2str(m_vecItems[n].lId)});
                pItem->m_strText = m_vecItems[n].strText;
            }
        }
    }
    void FinishedParsing(KCDiElement*) override { m_bFinished = true; }
};

class TestMetadata : public KCDiDocMetadata {};

// Components: 0 metadata, 1 and 2 test documents.
class TestManager : public KCDiManager {
  public:
    KCDiDoc* CreateComponent(int id) override {
        if (id == 0) {
            auto* meta = new TestMetadata;
            meta->m_strApplication = m_strApplication;
            meta->m_strComment = m_strMetaComment;
            return meta;
        }
        if (id == 1 || id == 2) {
            auto* doc = new TestDoc;
            if (m_pTemplate) {
                // Adds the id so that the two documents differ: a template count of 5 gives 6 in
                // component 1 and 7 in component 2.
                doc->m_lCount = m_pTemplate->m_lCount + id;
                doc->m_strName = m_pTemplate->m_strName;
                doc->m_vecItems = m_pTemplate->m_vecItems;
            }
            return doc;
        }
        return nullptr;
    }
    // Written documents copy these values (component 2 with count + 1).
    const TestDoc* m_pTemplate = nullptr;
    std::u16string m_strApplication, m_strMetaComment;

    // Gives null when the component is absent or isn't a TestDoc, as with the metadata under id 0.
    TestDoc* Doc(int id) const { return dynamic_cast<TestDoc*>(GetComponent(id)); }
};
