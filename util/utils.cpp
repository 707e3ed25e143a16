#include "util/utils.h"

#include <string>

#include "platform/gen/convert.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/string_defines.h"
#include "platform/win32/winuser.h"

KCLkpUtils& KCLkpUtils::operator=(const KCLkpUtils& /*other*/) { return *this; }

KCLkpUtils& KCLkpUtils::operator=(KCLkpUtils&& /*other*/) noexcept { return *this; }

namespace {

// A path's bytes as text units, one unit per byte, and back. Names on Linux
// are bytes in no promised encoding: decoding them as UTF-8 would turn a byte
// that is not UTF-8 into U+FFFD and give the variant another folder. The
// splitting only looks for the ASCII separators and the dot, which no byte of
// a multibyte UTF-8 character equals, so carrying bytes changes nothing else.
std::u16string BytesAsUnits(const std::string& bytes) {
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        units[i] = static_cast<unsigned char>(bytes[i]);
    }
    return units;
}

std::string UnitsAsBytes(const std::u16string& units) {
    std::string bytes(units.size(), '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[i] = static_cast<char>(units[i]);  // every unit came from a byte or is ASCII
    }
    return bytes;
}

}  // namespace

std::filesystem::path KCLkpUtils::GetPathNameResolution(const std::filesystem::path& file) {
    const std::u16string text = BytesAsUnits(file.native());
    std::u16string drive, dir, name, ext;
    KCGenFileUtils::ExtractComponents(&drive, &dir, &name, &ext, text);
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN)));
    name += KCGenStringDefinesTraits<WCHAR>::ms_strx;
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)));
    return std::filesystem::path(UnitsAsBytes(KCGenFileUtils::MakeNamePath(drive, dir, name, ext)));
}

boost::logic::tribool KCLkpUtils::CopyDefaultPositions(const std::filesystem::path& source,
                                                       const std::filesystem::path& target) {
    const std::filesystem::path variant = GetPathNameResolution(source);
    boost::logic::tribool result = false;
    if (KCGenFileUtils::FileExists(variant, true) &&
        KCGenFileUtils::Copy_File(variant, target, 0)) {
        result = true;
    } else if (KCGenFileUtils::FileExists(source, true) &&
               KCGenFileUtils::Copy_File(source, target, 0)) {
        result = boost::logic::indeterminate;
    }
    if (result || boost::logic::indeterminate(result)) {
        // The copy keeps the source's permissions; a read-only default must
        // still give a settings file the application can write.
        KCGenFileUtils::FileSetReadOnlyFlag(target, false);
    }
    return result;
}
