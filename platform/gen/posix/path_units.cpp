#include "platform/gen/path_units.h"

namespace Gen {

std::u16string PathUnits(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        units[i] = static_cast<unsigned char>(bytes[i]);
    }
    return units;
}

std::filesystem::path PathFromUnits(const std::u16string& units) {
    std::string bytes(units.size(), '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[i] = static_cast<char>(units[i]);  // every unit came from a byte or is ASCII
    }
    return std::filesystem::path(bytes);
}

}  // namespace Gen
