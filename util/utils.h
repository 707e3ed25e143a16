// Default window positions kept in files, with variants made for particular
// screen resolutions and named after them (Positions.xml, and for a 1920 by
// 1080 primary screen Positions1920x1080.xml).
//
//   boost::logic::tribool copied = KCLkpUtils::CopyDefaultPositions(defaults, settings);
//   if (!copied) { /* neither file could be copied: settings is as it was */ }
#pragma once

#include <boost/logic/tribool.hpp>
#include <filesystem>

#include "../platform/export.h"

class LKP_API KCLkpUtils {
  public:
    KCLkpUtils() = default;
    KCLkpUtils(const KCLkpUtils&) = default;
    // The class has no state: assignment leaves the object as it is.
    KCLkpUtils& operator=(const KCLkpUtils& other);
    KCLkpUtils& operator=(KCLkpUtils&& other) noexcept;

    // The variant of `file` for the primary screen's current size: the base
    // name gets "<width>x<height>" appended (decimal digits, lower-case x),
    // folder and extension stay. Looks at no file; reads the screen size at
    // each call.
    static std::filesystem::path GetPathNameResolution(const std::filesystem::path& file);

    // Copies the variant of `source` for the current screen size to `target`
    // (true); failing that, `source` itself (indeterminate); failing that,
    // nothing (false), and `target` is then left as it was. An existing target
    // is replaced in one step, never left half-copied. After a copy the target
    // is made writable for its owner.
    static boost::logic::tribool CopyDefaultPositions(const std::filesystem::path& source,
                                                      const std::filesystem::path& target);
};
