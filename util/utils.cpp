#include "util/utils.h"

#include <string>

#include "platform/gen/convert.h"
#include "platform/gen/file_utils.h"
#include "platform/gen/string_defines.h"
#include "platform/gen/utf.h"
#include "platform/win32/winuser.h"

KCLkpUtils& KCLkpUtils::operator=(const KCLkpUtils& /*other*/) { return *this; }

KCLkpUtils& KCLkpUtils::operator=(KCLkpUtils&& /*other*/) noexcept { return *this; }

std::filesystem::path KCLkpUtils::GetPathNameResolution(const std::filesystem::path& file) {
    // Paths are UTF-8 bytes here; the conversion keeps every name we can
    // represent, unpaired surrogates included.
    const std::u16string text = Gen::Utf8ToUtf16(file.native());
    std::u16string drive, dir, name, ext;
    KCGenFileUtils::ExtractComponents(&drive, &dir, &name, &ext, text);
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CXSCREEN)));
    name += KCGenStringDefinesTraits<WCHAR>::ms_strx;
    name += Gen::convert2str(static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)));
    return std::filesystem::path(
        Gen::Utf16ToUtf8(KCGenFileUtils::MakeNamePath(drive, dir, name, ext)));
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
