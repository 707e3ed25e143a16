// Writes a settings file through the installed library and reads it back.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "model/saved_settings.h"
#include "model/setting_map.h"
#include "platform/version.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer SETTINGS-FILE\n");
        return 2;
    }
    const std::filesystem::path file(argv[1]);

    PersWndSetting window;
    window.m_rcWindow = RECT{10, 20, 410, 320};
    window.m_strWindowName = u"Main";
    window.m_bMaximized = true;
    Lkp::ColumnInfo column{80, 1, false};
    window.m_mapTables[Lkp::g_strDefault].m_mapColumns[3] = column;

    KCLkpSettingMap written;
    written.AddWndSettings(42, &window);
    written.WriteSettingsFile(file, {});

    KCLkpSettingMap read;
    read.ReadSettingsFile(file);
    const auto* back = dynamic_cast<const PersWndSetting*>(read.GetWndSettings(42));
    if (back == nullptr || !(back->m_rcWindow == window.m_rcWindow) || !back->m_bMaximized ||
        back->m_strWindowName != u"Main" ||
        back->m_mapTables.at(Lkp::g_strDefault).m_mapColumns.at(3).m_nWidth != 80) {
        std::fprintf(stderr, "consumer: the settings file did not read back as written\n");
        return 1;
    }
    std::printf("consumer: layoutkeep %s wrote and read back %s\n", LkpVersion(),
                file.string().c_str());
    return 0;
}
