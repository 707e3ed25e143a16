#include "model/saved_settings.h"

#include "platform/gen/string_defines.h"
#include "platform/rect_equality.h"

namespace Lkp {

LKP_CONSTINIT_STRING const std::u16string g_strDefault = u"default";

}  // namespace Lkp

KCLkpBaseSavedSettings::~KCLkpBaseSavedSettings() = default;

bool KCLkpBaseSavedSettings::IsDefault() const {
    return m_rcWindow == RECT{0, 0, 0, 0} && m_mapTables.empty();
}

KCLkpBaseSavedSettings* KCLkpBaseSavedSettings::Clone() const {
    return new KCLkpBaseSavedSettings(*this);
}

PersWndSetting::~PersWndSetting() = default;

bool PersWndSetting::IsDefault() const {
    // A maximised window counts as saved even with a zero rectangle and no tables.
    return KCLkpBaseSavedSettings::IsDefault() && !m_bMaximized;
}

KCLkpBaseSavedSettings* PersWndSetting::Clone() const { return new PersWndSetting(*this); }

KCLkpDockedSavedSettings::~KCLkpDockedSavedSettings() = default;

bool KCLkpDockedSavedSettings::IsDefault() const { return m_nDockType == 0; }

KCLkpBaseSavedSettings* KCLkpDockedSavedSettings::Clone() const {
    return new KCLkpDockedSavedSettings(*this);
}
