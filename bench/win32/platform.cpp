// Windows: CreateProcessW and GetProcessTimes for the child's CPU time,
// GetProcessMemoryInfo for the peak working set, the Windows file API for a
// plain durable replace (a rename that replaces and writes through; no folder
// to flush).
#include <windows.h>
// after windows.h
#include <io.h>
#include <psapi.h>

#include "bench/platform.h"

namespace lkp_bench {
namespace {

// One argument as the C runtime splits a command line back.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, L'\\');
    out.push_back(L'"');
    return out;
}

double Seconds(const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) *
           1e-7;
}

}  // namespace

ChildRun RunChild(const std::filesystem::path& exe, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    std::wstring command = Quoted(exe.wstring());
    for (const std::string& a : args) command += L" " + Quoted(std::filesystem::path(a).wstring());
    // The environment block: this process's, then the added variables.
    std::wstring block;
    if (wchar_t* own = GetEnvironmentStringsW()) {
        for (const wchar_t* p = own; *p != 0; p += wcslen(p) + 1) block.append(p).push_back(0);
        FreeEnvironmentStringsW(own);
    }
    for (const std::string& e : env) block.append(std::filesystem::path(e).wstring()).push_back(0);
    block.push_back(0);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE hNull = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = hNull;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    ChildRun run;
    const BOOL bStarted =
        CreateProcessW(exe.wstring().c_str(), command.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi);
    if (hNull != INVALID_HANDLE_VALUE) CloseHandle(hNull);
    if (!bStarted) return run;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    FILETIME created, exited, kernel, user;
    GetExitCodeProcess(pi.hProcess, &code);
    if (GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user)) {
        run.dCpuSeconds = Seconds(kernel) + Seconds(user);
    }
    run.bOk = code == 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

std::filesystem::path ThisProgram() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

long PeakMemoryKiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

int StartPairs() { return 21; }

void KeepFreedMemory() {}

bool PlainReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                  std::string_view bytes) {
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    return ok && MoveFileExW(temp.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void FlushToDisk(std::FILE* f) {
    std::fflush(f);
    FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f))));
}

}  // namespace lkp_bench
