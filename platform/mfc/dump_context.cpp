/*
 * Each operator appends its text form to m_strText and returns the same context, so chained calls
 * build one string in order.
 */
#include "platform/mfc/dump_context.h"

#include <cstdio>

CDumpContext& CDumpContext::operator<<(const char* lpsz) {
    m_strText += lpsz != nullptr ? lpsz : "(null)";
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$%p", lp);
    m_strText += buf;
    return *this;
}

CDumpContext& CDumpContext::operator<<(int n) {
    m_strText += std::to_string(n);
    return *this;
}
