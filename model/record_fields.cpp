#include "model/record_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Lkp {

bool SameFieldValue(const FieldValue& a, const FieldValue& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != EFieldKind::eReal) return a.number == b.number;
    if (std::isnan(a.real) || std::isnan(b.real)) {
        return std::isnan(a.real) && std::isnan(b.real) &&
               std::signbit(a.real) == std::signbit(b.real);
    }
    std::uint32_t ua = 0;
    std::uint32_t ub = 0;
    std::memcpy(&ua, &a.real, sizeof ua);
    std::memcpy(&ub, &b.real, sizeof ub);
    return ua == ub;  // also tells 0.0 from -0.0
}

std::string FieldValueText(const FieldValue& value, const char* const flagTexts[2]) {
    switch (value.kind) {
        case EFieldKind::eNumber:
            return std::to_string(value.number);
        case EFieldKind::eFlag:
            return flagTexts[value.number != 0 ? 1 : 0];
        case EFieldKind::eReal: {
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.real);
            return std::string(buffer, result.ptr);
        }
    }
    return {};
}

}  // namespace Lkp
