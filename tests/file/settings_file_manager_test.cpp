/*
 * Pins down three contracts of the settings documents: which component numbers the manager turns
 * into a document, which creator a factory keeps for a key, and what PrepareElement does in each
 * direction. The manager passes the map and resolution pointers from its constructor on to the
 * settings document. The metadata tests run the same prefilled document through a writing and a
 * reading element, so the direction flag alone decides the outcome.
 */
#include "file/settings_file_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "file/factory.h"
#include "file/metadata_doc.h"
#include "file/settings_doc.h"

namespace {

TEST(DiManager, CreatesTheTwoComponentsOnly) {
    KCLkpSettingMap map;
    Lkp::ScreenResolution res;
    KCLkpDiManager manager(&map, &res);
    EXPECT_EQ(manager.CreateComponent(2), nullptr);
    EXPECT_EQ(manager.CreateComponent(-1), nullptr);

    // Created directly, the documents belong to the caller.
    std::unique_ptr<KCDiDoc> pMeta(manager.CreateComponent(0));
    EXPECT_NE(dynamic_cast<KCLkpDiDocMetadata*>(pMeta.get()), nullptr);

    // Two calls must give two objects, since each unique_ptr deletes its own. Both documents refer
    // to map and res, which are declared earlier and so outlive them.
    std::unique_ptr<KCDiDoc> p1(manager.CreateComponent(1));
    std::unique_ptr<KCDiDoc> p2(manager.CreateComponent(1));
    auto* pDoc1 = dynamic_cast<KCLkpDiDoc*>(p1.get());
    ASSERT_NE(pDoc1, nullptr);
    EXPECT_NE(p1.get(), p2.get());
    EXPECT_EQ(pDoc1->m_pSettingMap, &map);
    EXPECT_EQ(pDoc1->m_pResolution, &res);

    // Null pointers do not stop creation; they arrive in the document as null.
    KCLkpDiManager none(nullptr, nullptr);
    std::unique_ptr<KCDiDoc> p3(none.CreateComponent(1));
    auto* pDoc3 = dynamic_cast<KCLkpDiDoc*>(p3.get());
    ASSERT_NE(pDoc3, nullptr);
    EXPECT_EQ(pDoc3->m_pSettingMap, nullptr);
    EXPECT_EQ(pDoc3->m_pResolution, nullptr);
}

TEST(DiManager, FactoryKeepsTheFirstCreatorOfAKey) {
    KCGenFactory<KCDiDoc*, int> factory;
    EXPECT_TRUE(factory.Register(5, KCGenFactoryProductCreatorNew<KCLkpDiDocMetadata>()));
    EXPECT_FALSE(factory.Register(5, KCGenFactoryProductCreatorNew<KCLkpDiDoc>()));
    EXPECT_TRUE(factory.Register(-9, KCGenFactoryProductCreatorNew<KCLkpDiDoc>()));
    // The refused second registration must not have replaced the first, so key 5 still yields
    // metadata.
    std::unique_ptr<KCDiDoc> p(factory.Create(5));
    EXPECT_NE(dynamic_cast<KCLkpDiDocMetadata*>(p.get()), nullptr);
    std::unique_ptr<KCDiDoc> q(factory.Create(-9));
    EXPECT_NE(dynamic_cast<KCLkpDiDoc*>(q.get()), nullptr);
    EXPECT_EQ(factory.Create(0), nullptr);
    EXPECT_EQ(factory.Create(6), nullptr);
}

class Metadata : public ::testing::Test {
  protected:
    void Fill() {
        // Non-empty text in every field makes both clearing and leaving alone visible.
        for (std::u16string* p : {&meta.m_strApplication, &meta.m_strFormatVersion,
                                  &meta.m_strTitle, &meta.m_strComment}) {
            *p = u"old";
        }
    }
    KCLkpDiDocMetadata meta;
};

TEST_F(Metadata, WritingStampsTheApplication) {
    Fill();
    KCDiElement element;
    element.m_bReading = false;
    meta.PrepareElement(&element);
    EXPECT_EQ(meta.m_strApplication, u"Layoutkeep");
    EXPECT_EQ(meta.m_strFormatVersion, u"1");
    EXPECT_TRUE(meta.m_strTitle.empty());
    EXPECT_TRUE(meta.m_strComment.empty());
    EXPECT_EQ(element.m_sNamespace.GetString(), meta.GetNamespace());
    EXPECT_EQ(meta.GetDiData(), static_cast<KCDiData*>(&meta));
}

TEST_F(Metadata, ReadingChangesNothing) {
    Fill();
    KCDiElement element;
    element.m_bReading = true;
    // A preset namespace shows that reading leaves the element untouched as well as the document.
    element.m_sNamespace = std::u16string(u"ns");
    meta.PrepareElement(&element);
    EXPECT_EQ(meta.m_strApplication, u"old");
    EXPECT_EQ(meta.m_strTitle, u"old");
    EXPECT_EQ(element.m_sNamespace.GetString(), u"ns");
}

}  // namespace
