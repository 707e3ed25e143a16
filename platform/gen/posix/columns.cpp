#include "platform/gen/columns.h"

#include <locale.h>
#include <wchar.h>

namespace Gen {
namespace {

// wcwidth answers for the calling thread's locale; the program's own may be
// "C", where every letter beyond ASCII has no width. The UTF-8 variant of "C"
// knows the widths on every Debian system.
class Utf8Widths {
  public:
    Utf8Widths() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
    ~Utf8Widths() {
        if (m_locale != static_cast<locale_t>(nullptr)) freelocale(m_locale);
    }
    Utf8Widths(const Utf8Widths&) = delete;
    Utf8Widths& operator=(const Utf8Widths&) = delete;

    int Width(char32_t cp) const {
        if (m_locale == static_cast<locale_t>(nullptr) || cp < 0x80) return 1;
        const locale_t previous = uselocale(m_locale);
        const int width = wcwidth(static_cast<wchar_t>(cp));
        uselocale(previous);
        return width < 0 ? 1 : width;
    }

  private:
    locale_t m_locale;
};

}  // namespace

int ColumnsOf(char32_t cp) {
    static const Utf8Widths widths;
    return widths.Width(cp);
}

}  // namespace Gen
