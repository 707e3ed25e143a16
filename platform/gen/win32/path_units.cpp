// Windows: a path's native units are UTF-16 already.
#include "platform/gen/path_units.h"

#include "platform/wintypes.h"

namespace Gen {

std::u16string PathUnits(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return std::u16string(LkpAsUtf16(native.c_str()), native.size());
}

std::filesystem::path PathFromUnits(const std::u16string& units) {
    return std::filesystem::path(std::wstring(LkpAsWide(units.c_str()), units.size()));
}

}  // namespace Gen
