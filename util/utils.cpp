#include "util/utils.h"

#include <string>

#include "platform/gen/convert.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/path_units.h"
#include "platform/gen/string_defines.h"
#include "platform/win32/winuser.h"

KCLkpUtils& KCLkpUtils::operator=(const KCLkpUtils& /*other*/) { return *this; }

KCLkpUtils& KCLkpUtils::operator=(KCLkpUtils&& /*other*/) noexcept { return *this; }

std::filesystem::path KCLkpUtils::GetPathNameResolution(const std::filesystem::path& file) {
    // The name's own units (bytes on Linux), so that a name that is not UTF-8
    // keeps its folder and name in the variant.
    const std::u16string text = Gen::PathUnits(file);
    std::u16string drive, dir, name, ext;
    KCGenFileUtils::ExtractComponents(&drive, &dir, &name, &ext, text);
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN)));
    name += KCGenStringDefinesTraits<char16_t>::ms_strx;
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)));
    return Gen::PathFromUnits(KCGenFileUtils::MakeNamePath(drive, dir, name, ext));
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
