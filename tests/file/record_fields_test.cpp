// Every field of the record lists (model/record_fields.h) is written by the
// settings document under the element its list names, is read back from
// there, and is named in docs/settings-xml.md: a field added to a list and
// forgotten by the writer, the reader or the page fails here.
#include "model/record_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/settings_file_manager.h"
#include "model/setting_map.h"
#include "platform/gen/convert.h"
#include "platform/gen/utf.h"
#include "tests/support/record_field_lists.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr LONG kId = 5;

std::string Write(const KCLkpSettingMap& map) {
    Lkp::ScreenResolution resolution{1920, 1080};
    KCLkpDiManager manager(map, &resolution);
    std::string bytes;
    EXPECT_TRUE(manager.ExportComponentsToBuffer(&bytes, {0, 1}, false, DI::eTransformEncodingUTF8,
                                                 u"", u""));
    return bytes;
}

void Read(const std::string& bytes, KCLkpSettingMap* pMap) {
    Lkp::ScreenResolution resolution;
    KCLkpDiManager manager(pMap, &resolution);
    EXPECT_TRUE(manager.ImportComponentFromBuffer(bytes, 1));
}

// The text the writer gives a value.
std::string WrittenText(const Lkp::FieldValue& value) {
    switch (value.kind) {
        case Lkp::EFieldKind::eNumber:
            return Gen::Utf16ToUtf8(Gen::convert2str(static_cast<LONG>(value.number)));
        case Lkp::EFieldKind::eFlag:
            return Gen::Utf16ToUtf8(Gen::convert2str(value.number != 0));
        case Lkp::EFieldKind::eReal:
            return Gen::Utf16ToUtf8(Gen::convert2str(static_cast<double>(value.real)));
        case Lkp::EFieldKind::eRect:
        case Lkp::EFieldKind::eOptionalRect:
            return Lkp::RectText(value.rect);
        case Lkp::EFieldKind::eDesktopId:
            return Gen::Utf16ToUtf8(Lkp::DesktopIdText(value.id));
    }
    return {};
}

// The text of the element that `path` ('/' between the names) leads to in
// `xml`, each name looked for after the one before, or of the attribute that
// a last part "@name" (or "element@name") names; nullopt when one is not
// found. The records written here hold one of each element on the way, so
// the first one met is the one meant.
std::optional<std::string> TextAt(std::string_view xml, std::string_view path) {
    std::size_t at = 0;
    std::string attribute;
    if (const std::size_t sign = path.find('@'); sign != std::string_view::npos) {
        attribute = std::string(path.substr(sign + 1));
        path = path.substr(0, sign);
        if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    }
    while (!path.empty()) {
        if (!attribute.empty() && path.find('/') == std::string_view::npos) {
            // The last element: stay in its start tag for the attribute.
            at = xml.find("<" + std::string(path) + " ", at);
            if (at == std::string_view::npos) return std::nullopt;
            break;
        }
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (;;) {
            at = xml.find("<" + name, at);
            if (at == std::string_view::npos) return std::nullopt;
            at += name.size() + 1;
            if (xml[at] == '>' || xml[at] == ' ') break;
        }
        at = xml.find('>', at) + 1;
    }
    if (!attribute.empty()) {
        const std::size_t tagEnd = xml.find('>', at);
        const std::string key = " " + attribute + "=\"";
        const std::size_t found = xml.find(key, at);
        if (found == std::string_view::npos || found > tagEnd) return std::nullopt;
        const std::size_t begin = found + key.size();
        return std::string(xml.substr(begin, xml.find('"', begin) - begin));
    }
    const std::size_t end = xml.find('<', at);
    return std::string(xml.substr(at, end - at));
}

template <class Record, std::size_t N>
void CheckEveryField(const lkptest::FieldList<Record>& host,
                     const Lkp::RecordField<Record> (&fields)[N]) {
    for (const auto& field : fields) {
        const std::string element = Gen::Utf16ToUtf8(std::u16string(field.element));
        SCOPED_TRACE(std::string(host.name) + ": " + element);
        std::unique_ptr<KCLkpBaseSavedSettings> pRecord = host.make();
        Record* pHeld = host.find(*pRecord);
        ASSERT_NE(pHeld, nullptr);
        const Lkp::FieldValue value = lkptest::OtherValue(field.get(*pHeld));
        field.set(*pHeld, value);
        KCLkpSettingMap map;
        map.AddWndSettings(kId, pRecord.get());

        const std::string xml = Write(map);
        EXPECT_EQ(TextAt(xml, host.path + element), WrittenText(value)) << "the writer";

        KCLkpSettingMap back;
        Read(xml, &back);
        KCLkpBaseSavedSettings* pBack =
            back.m_mapSettings.count(kId) ? back.m_mapSettings[kId] : nullptr;
        ASSERT_NE(pBack, nullptr) << "the reader";
        Record* pRead = host.find(*pBack);
        ASSERT_NE(pRead, nullptr) << "the reader";
        EXPECT_TRUE(Lkp::SameFieldValue(field.get(*pRead), value))
            << "the reader gives " << field.Text(*pRead) << " for " << WrittenText(value);
    }
}

TEST(RecordFields, EachIsWrittenUnderItsElementAndReadBack) {
    lkptest::ForEachFieldList(
        [](const auto& list, const auto& fields) { CheckEveryField(list, fields); });
}

template <class Record, std::size_t N>
void CheckNamed(const std::string& page, const Lkp::RecordField<Record> (&fields)[N],
                std::vector<std::string>* pMissing) {
    for (const auto& field : fields) {
        const std::string element = Gen::Utf16ToUtf8(std::u16string(field.element));
        std::size_t begin = 0;
        while (begin <= element.size()) {
            std::size_t end = element.find_first_of("/@", begin);
            if (end == std::string::npos) end = element.size();
            const std::string name = element.substr(begin, end - begin);
            if (!name.empty() && page.find(name) == std::string::npos) pMissing->push_back(name);
            begin = end + 1;
        }
    }
}

TEST(RecordFields, EachElementIsOnTheSettingsPage) {
    const std::string page =
        lkptest::ReadAll(std::string(LKP_SOURCE_DIR) + "/docs/settings-xml.md");
    ASSERT_FALSE(page.empty());
    std::vector<std::string> missing;
    lkptest::ForEachFieldList(
        [&](const auto&, const auto& fields) { CheckNamed(page, fields, &missing); });
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
