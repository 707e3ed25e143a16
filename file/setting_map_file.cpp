// The setting map's reader and writer of settings files
// (model/setting_map_files.h), handed to the map as the program starts. Each
// call makes a KCLkpFilePersistenceStrategy for the path and destroys it.
#include "file/persistence_strategy.h"
#include "model/setting_map.h"
#include "model/setting_map_files.h"

namespace {

Gen::FileResult ReadInto(KCLkpSettingMap& map, const std::filesystem::path& file) {
    KCLkpFilePersistenceStrategy strategy(file);
    // Emptied first, so a missing file leaves an empty map.
    map.Clear();
    return strategy.ReadResult(&map);
}

Gen::FileResult WriteFrom(const KCLkpSettingMap& map, const std::filesystem::path& file,
                          const std::vector<LONG>& ids) {
    KCLkpFilePersistenceStrategy strategy(file);
    return strategy.WriteResult(&map, ids);
}

int HandToTheMap() {
    Lkp::detail::SetSettingMapFiles({&ReadInto, &WriteFrom});
    return 1;
}

}  // namespace

// Named on the link line of every program that links this layer
// (CMakeLists.txt), so that this source, which nothing calls, is linked in
// and the map can read and write in a program that uses nothing else of the
// file layer.
extern "C" const int lkp_setting_map_files = HandToTheMap();
