// The calling thread's last error.
// Declared in winuser.h, which holds the whole Win32 surface; its bodies are split by area.
#include "platform/win32/desktop_state.h"

namespace {

thread_local DWORD tlsLastError = ERROR_SUCCESS;

}  // namespace

namespace win32sim::detail {

void SetError(DWORD dwError) { tlsLastError = dwError; }

}  // namespace win32sim::detail

DWORD GetLastError() { return tlsLastError; }

void SetLastError(DWORD dwErrCode) { tlsLastError = dwErrCode; }
