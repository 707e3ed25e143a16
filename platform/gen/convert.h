// Conversions between values and their UTF-16 text, as stored in settings
// files. Text made by convert2str of a type reads back to the same value.
//
//   std::u16string text = Gen::convert2str(LONG{1920});  // u"1920"
//   LONG value = 0; Gen::convert(text, &value);          // value == 1920
//
// Formats: integers in plain decimal ("-1"), flags "true"/"false" (reading
// also takes "1"/"0"), doubles in the shortest text that reads back to the
// same double. Reading trims surrounding XML whitespace, rejects trailing
// garbage and out-of-range numbers, and on failure returns false and leaves
// *value unchanged. No locale and no streams are involved.
#pragma once

#include <string>
#include <string_view>

#include "../export.h"
#include "../wintypes.h"

namespace Gen {

template <class T>
bool convert(const std::u16string& text, T* value);

template <>
LKP_API bool convert<LONG>(const std::u16string& text, LONG* value);
template <>
LKP_API bool convert<double>(const std::u16string& text, double* value);
template <>
LKP_API bool convert<bool>(const std::u16string& text, bool* value);
// The same readers on UTF-8 text (as an XML file holds it), with the same
// rules and results as on that text in UTF-16.
LKP_API bool convert(std::string_view text, LONG* value);
LKP_API bool convert(std::string_view text, double* value);
LKP_API bool convert(std::string_view text, bool* value);
// Copies the text as it stands; never fails.
template <>
LKP_API bool convert<std::u16string>(const std::u16string& text, std::u16string* value);

LKP_API std::u16string convert2str(LONG value);
LKP_API std::u16string convert2str(double value);
LKP_API std::u16string convert2str(bool value);
LKP_API std::u16string convert2str(const std::u16string& value);

// Key text as the store file keeps it: the same units, so the result is as long
// as the argument and convert2str gives it back.
LKP_API std::u16string convert2kstringw(const std::u16string& value);

}  // namespace Gen
