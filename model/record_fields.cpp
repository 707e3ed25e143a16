#include "model/record_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Lkp {

std::string RectText(const RECT& rc) {
    return std::to_string(rc.left) + ' ' + std::to_string(rc.top) + ' ' + std::to_string(rc.right) +
           ' ' + std::to_string(rc.bottom);
}

bool SameFieldValue(const FieldValue& a, const FieldValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case EFieldKind::eRect:
            return SameRect(a.rect, b.rect);
        case EFieldKind::eOptionalRect:
            return a.present == b.present && (!a.present || SameRect(a.rect, b.rect));
        case EFieldKind::eDesktopId:
            return a.present == b.present && (!a.present || a.id == b.id);
        case EFieldKind::eReal:
            break;
        default:
            return a.number == b.number;
    }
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
        case EFieldKind::eOptionalRect:
            if (!value.present) return flagTexts[0];
            [[fallthrough]];
        case EFieldKind::eRect:
            return RectText(value.rect);
        case EFieldKind::eDesktopId: {
            if (!value.present) return flagTexts[0];
            std::string out;
            for (const char16_t c : DesktopIdText(value.id)) out.push_back(static_cast<char>(c));
            return out;
        }
    }
    return {};
}

}  // namespace Lkp
