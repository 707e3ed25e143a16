/*
 * A Windows program built for the MSVC ABI (clang-cl, lld-link, no C
 * runtime) that uses layoutkeep.dll, a mingw-w64 build, through the C
 * interface and the import library layoutkeep.lib. Its windows are made with
 * plain CreateWindowExW. Two runs, two processes:
 *
 *   msvc_client run1 settings.xml   fresh start: moves one window, maximises
 *                                   another, sets a table's columns, saves a
 *                                   place off every monitor, saves and exits
 *   msvc_client run2 settings.xml   finds every place, the maximised state
 *                                   and the columns again; the refusals
 *
 * Prints one line per check ("ok ..." or "FAIL ..."); the exit status is the
 * number of failed checks.
 */
#include <windows.h>

#include <layoutkeep/layoutkeep.h>

/* What the compiler may call without a C runtime. */
int _fltused = 0;
void* memset(void* p, int c, size_t n);
void* memset(void* p, int c, size_t n) {
    unsigned char* q = (unsigned char*)p;
    while (n-- > 0) *q++ = (unsigned char)c;
    return p;
}
void* memcpy(void* d, const void* s, size_t n);
/* Copies forward byte by byte, so the two regions must not overlap. */
void* memcpy(void* d, const void* s, size_t n) {
    unsigned char* q = (unsigned char*)d;
    const unsigned char* r = (const unsigned char*)s;
    while (n-- > 0) *q++ = *r++;
    return d;
}

/* Set once at the start of mainCRTStartup, before the first Print. */
static HANDLE g_out;
static int g_failures;

static void Print(const char* text) {
    /* WriteFile needs somewhere to put the count when it is given no OVERLAPPED; the value is not
       used. */
    DWORD written = 0;
    WriteFile(g_out, text, (DWORD)lstrlenA(text), &written, NULL);
}

/* Builds the text backwards from the end of the buffer. For -42 it stores 2, then 4, then the
   sign, and prints from the sign on. */
static void PrintNumber(long n) {
    char digits[24];
    int i = (int)sizeof digits - 1;
    /* Negated as unsigned, because the lowest long has no positive counterpart: -2147483648
       becomes 2147483648 without overflow. */
    unsigned long u = n < 0 ? 0UL - (unsigned long)n : (unsigned long)n;
    digits[i] = 0;
    /* The body runs at least once, so 0 prints as "0" and not as an empty text. */
    do {
        digits[--i] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) digits[--i] = '-';
    Print(digits + i);
}

/* A failure is only counted and the run goes on, so one run reports every failed check it reaches. */
static void Check(int ok, const char* what) {
    Print(ok ? "ok   " : "FAIL ");
    Print(what);
    Print("\n");
    if (!ok) ++g_failures;
}

/* A refusal: its status, and a text to read back. */
static void CheckRefused(lkp_status got, lkp_status wanted, const char* what) {
    Check(got == wanted && lkp_last_error()[0] != 0, what);
    /* The details follow only a wrong status. A FAIL line without them means that the status was
       right but the error text was empty. */
    if (got != wanted) {
        Print("     status ");
        PrintNumber(got);
        Print(": ");
        Print(lkp_last_error_utf8());
        Print("\n");
    }
}

/* Runs while the argument of Check is being evaluated, so the actual rectangle is printed above
   the FAIL line it belongs to. */
static int SameRect(const RECT* a, long left, long top, long right, long bottom) {
    int same = a->left == left && a->top == top && a->right == right && a->bottom == bottom;
    if (!same) {
        Print("     rectangle (");
        PrintNumber(a->left);
        Print(", ");
        PrintNumber(a->top);
        Print(")-(");
        PrintNumber(a->right);
        Print(", ");
        PrintNumber(a->bottom);
        Print(")\n");
    }
    return same;
}

/* Handles what is queued for the thread's windows and returns as soon as the queue is empty; it
   does not wait for new messages. */
static void Pump(void) {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

static const wchar_t kClass[] = L"MsvcClientWindow";

/* The size is that of the whole window, frame included. The style lacks WS_VISIBLE, so a window
   stays hidden until something shows it. */
static HWND MakeWindow(const wchar_t* title, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW, x, y, cx, cy, NULL, NULL,
                           GetModuleHandleW(NULL), NULL);
}

/* The command line's words after the program's name: the mode and the file. */
static int Arguments(wchar_t* mode, wchar_t* file, int capacity) {
    const wchar_t* p = GetCommandLineW();
    wchar_t* outs[2];
    /* Starts at -1 so that the program's name is walked over like the other words but not stored. */
    int word = -1;
    outs[0] = mode;
    outs[1] = file;
    while (*p != 0 && word < 2) {
        int quoted = 0, n = 0;
        while (*p == L' ' || *p == L'\t') ++p;
        /* Blanks at the end of the line must not count as a word, or a lone mode would pass for
           two arguments. */
        if (*p == 0) break;
        /* A quote switches the state and is dropped, and blanks inside quotes belong to the word:
           run1 "my set.xml" gives run1 and my set.xml. Words after the second are ignored. */
        while (*p != 0 && (quoted || (*p != L' ' && *p != L'\t'))) {
            if (*p == L'"') {
                quoted = !quoted;
            } else if (word >= 0 && n < capacity - 1) {
                outs[word][n++] = *p;
            }
            ++p;
        }
        if (word >= 0) outs[word][n] = 0;
        ++word;
    }
    return word == 2;
}

/* The id depends on the name alone, which is how run 2, a separate process, asks for the places
   that run 1 saved. */
static int32_t Id(const wchar_t* name) {
    int32_t id = LKP_NO_ID;
    lkp_hash_id(name, &id);
    return id;
}

/* Three parallel tables indexed by column. Run 1 stores them and run 2 compares against them, so
   column 1, for example, must come back 80 wide, at position 2 and hidden. */
static const int32_t kWidths[3] = {120, 80, 200};
static const int32_t kPositions[3] = {0, 2, 1};
static const int32_t kVisible[3] = {1, 0, 1};

/* Leaves behind the settings file and the store that Run2 reads, so the numbers used here are
   repeated in the checks there. */
static void Run1(const wchar_t* file, const wchar_t* storeFile) {
    lkp_layout* layout = NULL;
    lkp_file_result result;
    lkp_window* frame = NULL;
    lkp_window* existing = NULL;
    lkp_place off;
    lkp_store* store = NULL;
    HWND hFrame, hExisting, hTable;
    lkp_hwnd bound = NULL;
    uint32_t i;

    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    /* Expects that no settings file exists yet: one left by an earlier run fails this check. */
    Check(lkp_layout_open(file, &result, &layout) == LKP_OK && result.outcome == LKP_FILE_FRESH,
          "run 1: no settings file is a fresh start");

    /* The next window of the thread, moved by its user. */
    Check(lkp_track_next_window(layout, Id(L"Msvc.Frame"), NULL, &frame) == LKP_OK,
          "run 1: the next window is asked for");
    /* The request before this applies to the next window that the thread makes, so no other window
       may be created in between. */
    hFrame = MakeWindow(L"Frame", (int)CW_USEDEFAULT, (int)CW_USEDEFAULT, 400, 300);
    Check(lkp_window_handle(frame, &bound) == LKP_OK && bound == hFrame,
          "run 1: CreateWindowExW made the window that was asked for");
    ShowWindow(hFrame, SW_SHOWNORMAL);
    /* Position and size, not corners: 220 + 500 = 720 and 160 + 350 = 510, the rectangle that run
       2 expects. */
    MoveWindow(hFrame, 220, 160, 500, 350, TRUE);

    /* A window that exists already, maximised by its user. */
    hExisting = MakeWindow(L"Existing", 50, 50, 300, 200);
    Check(lkp_track_window(layout, hExisting, Id(L"Msvc.Existing"), NULL, &existing) == LKP_OK,
          "run 1: an existing window is tracked");
    MoveWindow(hExisting, 600, 250, 420, 310, TRUE);
    ShowWindow(hExisting, SW_MAXIMIZE);
    Pump();
    Check(IsZoomed(hExisting), "run 1: the existing window is maximised");

    /* A window with a table. */
    Check(lkp_track_next_window(layout, Id(L"Msvc.Table"), NULL, NULL) == LKP_OK,
          "run 1: the table's window is asked for");
    hTable = MakeWindow(L"Table", 700, 500, 500, 300);
    /* The columns are stored under the window's id and the table name "files", with i as the
       column's id; the window handle plays no part in the call. */
    for (i = 0; i < 3; ++i) {
        lkp_column column;
        memset(&column, 0, sizeof column);
        column.size = sizeof column;
        column.width = kWidths[i];
        column.position = kPositions[i];
        column.visible = kVisible[i];
        Check(lkp_layout_set_column(layout, Id(L"Msvc.Table"), L"files", i, &column) == LKP_OK,
              "run 1: a column of the table is set");
    }

    /* A place off every monitor. */
    memset(&off, 0, sizeof off);
    /* The rectangle is 600 by 400 (-4400 less -5000, and 700 less 300). It is stored by id alone,
       as run 1 has no such window. */
    off.size = sizeof off;
    off.rect.left = -5000;
    off.rect.top = 300;
    off.rect.right = -4400;
    off.rect.bottom = 700;
    Check(lkp_layout_set_place(layout, Id(L"Msvc.Away"), &off) == LKP_OK,
          "run 1: a place off every monitor is saved");

    /* The store beside the settings. */
    Check(lkp_store_open(storeFile, NULL, &store) == LKP_OK &&
              lkp_store_set_number(store, L"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag", 7) ==
                  LKP_OK &&
              lkp_store_save(store, NULL) == LKP_OK && lkp_store_close(store) == LKP_OK,
          "run 1: a store value is saved");

    /* The windows go, and are saved as they go. */
    DestroyWindow(hFrame);
    DestroyWindow(hExisting);
    DestroyWindow(hTable);
    /* The variable still holds the old value, but the library closed the handle when the window
       was destroyed, so using it gives an error status. */
    Check(lkp_window_save(frame) == LKP_ERR_HANDLE,
          "run 1: a destroyed window's handle is closed with it");
    /* Cleared before it is used again, so that the outcome of the open cannot be taken for that of
       the save. */
    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    Check(lkp_layout_save(layout, file, 0, &result) == LKP_OK && result.outcome == LKP_FILE_WRITTEN,
          "run 1: the settings file is written");
    Check(lkp_layout_close(layout) == LKP_OK, "run 1: the layout is closed");
}

/* Must follow Run1 with the same file name. The refusals come after the checks of saved state and
   partly rely on the windows tracked there. */
static void Run2(const wchar_t* file, const wchar_t* storeFile, const wchar_t* folder) {
    lkp_layout* layout = NULL;
    lkp_file_result result;
    lkp_window* frame = NULL;
    lkp_store* store = NULL;
    HWND hFrame, hExisting, hTable, hAway, hGone;
    RECT rc;
    uint32_t i, flag = 0;

    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    Check(lkp_layout_open(file, &result, &layout) == LKP_OK && result.outcome == LKP_FILE_READ,
          "run 2: the settings file reads whole");

    Check(lkp_track_next_window(layout, Id(L"Msvc.Frame"), NULL, &frame) == LKP_OK,
          "run 2: the next window is asked for");
    /* Asks for a default position and 400 by 300, so the rectangle checked below can only come
       from the settings. */
    hFrame = MakeWindow(L"Frame", (int)CW_USEDEFAULT, (int)CW_USEDEFAULT, 400, 300);
    GetWindowRect(hFrame, &rc);
    Check(SameRect(&rc, 220, 160, 720, 510), "run 2: the window opens where run 1 left it");

    hExisting = MakeWindow(L"Existing", 0, 0, 200, 200);
    Check(lkp_track_window(layout, hExisting, Id(L"Msvc.Existing"), NULL, NULL) == LKP_OK,
          "run 2: the existing window is tracked");
    Pump();
    /* Nothing in this run calls ShowWindow, so the maximised state must come from tracking the
       window. */
    Check(IsZoomed(hExisting), "run 2: the existing window is maximised again");

    Check(lkp_track_next_window(layout, Id(L"Msvc.Table"), NULL, NULL) == LKP_OK,
          "run 2: the table's window is asked for");
    hTable = MakeWindow(L"Table", 10, 10, 300, 200);
    for (i = 0; i < 3; ++i) {
        lkp_column column;
        /* Cleared on each pass, so the values compared are those the library filled in for this
           column, not those of the one before. */
        memset(&column, 0, sizeof column);
        column.size = sizeof column;
        Check(lkp_layout_get_column(layout, Id(L"Msvc.Table"), L"files", i, &column) == LKP_OK &&
                  column.saved == 1 && column.width == kWidths[i] &&
                  column.position == kPositions[i] && column.visible == kVisible[i],
              "run 2: a column of the table is as run 1 set it");
    }

    Check(lkp_track_next_window(layout, Id(L"Msvc.Away"), NULL, NULL) == LKP_OK,
          "run 2: the window saved off every monitor is asked for");
    hAway = MakeWindow(L"Away", 50, 50, 320, 240);
    GetWindowRect(hAway, &rc);
    /* The window asked for 320 by 240 at (50, 50). The saved size wins, 700 - 100 = 600 by 500 -
       100 = 400, while the saved position is given up. */
    Check(SameRect(&rc, 100, 100, 700, 500),
          "run 2: a place off every monitor opens at (100, 100) with its size");

    /* The steps are chained, so a failure skips the rest; flag starts at 0, so 7 can only come
       from the store. */
    Check(lkp_store_open(storeFile, NULL, &store) == LKP_OK &&
              lkp_store_get_number(store, L"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag", &flag) ==
                  LKP_OK &&
              flag == 7 && lkp_store_close(store) == LKP_OK,
          "run 2: the store value is read back");

    /* What is refused, each with its status and its text. */
    CheckRefused(lkp_layout_save(NULL, file, 0, NULL), LKP_ERR_NULL, "a null layout is refused");
    CheckRefused(lkp_window_save(NULL), LKP_ERR_NULL, "a null window is refused");
    /* Made and destroyed at once to get a handle value that was valid a moment ago. */
    hGone = MakeWindow(L"Gone", 0, 0, 100, 100);
    DestroyWindow(hGone);
    CheckRefused(lkp_track_window(layout, hGone, Id(L"Msvc.Gone"), NULL, NULL), LKP_ERR_NOT_WINDOW,
                 "a window that is not a window is refused");
    CheckRefused(lkp_track_window(layout, (HWND)(UINT_PTR)0x1234, Id(L"Msvc.Gone"), NULL, NULL),
                 LKP_ERR_NOT_WINDOW, "a handle that never was a window is refused");
    /* Relies on hFrame still being alive, since its id is in use only while the window is tracked.
       The next check is the reverse case: a new id for a window that already has one. */
    CheckRefused(lkp_track_next_window(layout, Id(L"Msvc.Frame"), NULL, NULL), LKP_ERR_TRACKED,
                 "an id tracked twice is refused");
    CheckRefused(lkp_track_window(layout, hFrame, Id(L"Msvc.Other"), NULL, NULL), LKP_ERR_TRACKED,
                 "a window tracked twice is refused");
    /* A directory cannot be read as a settings file. The return value does not matter, since a
       folder left by an earlier run serves as well. */
    CreateDirectoryW(folder, NULL);
    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    CheckRefused(lkp_layout_read(layout, folder, &result), LKP_ERR_FILE,
                 "a path that cannot be opened is refused");
    /* A refused read still fills in the result, with a message of its own beside the last-error
       text. */
    Check(result.outcome == LKP_FILE_NOT_READ && result.message[0] != 0,
          "the result of a path that cannot be opened says why");

    DestroyWindow(hFrame);
    CheckRefused(lkp_window_save(frame), LKP_ERR_HANDLE, "a window handle already closed");
    DestroyWindow(hExisting);
    DestroyWindow(hTable);
    DestroyWindow(hAway);
    Check(lkp_layout_close(layout) == LKP_OK, "run 2: the layout is closed");
    /* The variable keeps its old value after the close, so this passes a handle that the library
       has already given up. */
    CheckRefused(lkp_layout_close(layout), LKP_ERR_HANDLE, "a layout handle already closed");
}

/* The program's entry point. With no C runtime there is no argc or argv, and the function ends
   through ExitProcess instead of returning. */
void __cdecl mainCRTStartup(void);
void __cdecl mainCRTStartup(void) {
    wchar_t mode[16], file[MAX_PATH], storeFile[MAX_PATH + 8], folder[MAX_PATH + 8];
    WNDCLASSEXW wc;
    g_out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!Arguments(mode, file, MAX_PATH)) {
        Print("usage: msvc_client run1|run2 SETTINGS-FILE\n");
        /* Status 100 marks wrong usage. ExitProcess does not return, so both words are known to be
           present after this. */
        ExitProcess(100);
    }
    lstrcpyW(storeFile, file);
    lstrcatW(storeFile, L".store");
    /* The longer suffix has seven characters, which the eight extra elements of the buffer hold. */
    lstrcpyW(folder, file);
    lstrcatW(folder, L".folder");
    /* Compares the DLL loaded at run time with the header this program was compiled against. */
    Check(lkp_version() == LKP_VERSION_NUMBER, "the DLL is of the header's version");

    /* The class must be registered before either run makes a window. Its procedure is the system
       default, so the program itself does nothing to save or restore a place. */
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);

    if (lstrcmpW(mode, L"run1") == 0) {
        Run1(file, storeFile);
    } else if (lstrcmpW(mode, L"run2") == 0) {
        Run2(file, storeFile, folder);
    } else {
        Print("unknown mode\n");
        ExitProcess(100);
    }
    ExitProcess((UINT)g_failures);
}
