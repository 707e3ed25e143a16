/*
 * layoutkeep.h: the C interface of Layoutkeep, for programs of any compiler
 * and language. Installed as <layoutkeep/layoutkeep.h>; docs/c-api.md has a
 * complete Win32 program and the rules below at more length.
 *
 *   lkp_layout* layout = NULL;
 *   lkp_layout_open(L"settings.xml", NULL, &layout);   // before the windows exist
 *   lkp_track_next_window(layout, id, NULL, NULL);     // then CreateWindowExW(...)
 *   ...
 *   lkp_layout_save(layout, L"settings.xml", 0, NULL); // at exit
 *   lkp_layout_close(layout);
 *
 * Every function returns an lkp_status (a few that cannot fail return their
 * value). A call that fails leaves an English text saying why, read back on
 * the same thread with lkp_last_error() (UTF-16) or lkp_last_error_utf8();
 * a call that succeeds empties it. Nothing is thrown across the interface;
 * a null pointer where one is needed and an argument out of its range are
 * refused with a status, never a crash. Handles are not pointers to memory:
 * a handle that was closed (or whose window is gone) is refused with
 * LKP_ERR_HANDLE, as is one that was never opened.
 *
 * Text. Paths, names and table ids are NUL-terminated UTF-16 (lkp_char16:
 * wchar_t on Windows, char16_t on Linux); every function that takes text has
 * a _utf8 form beside it that takes UTF-8. Texts the library hands out
 * (messages, names) stay valid until the next call on the same thread.
 *
 * Threads. A layout belongs to the thread that made it: that thread makes
 * every call on it and on its windows, and creates and destroys the windows
 * it tracks (on Windows a window's notifications arrive on its own thread);
 * any other thread is refused with LKP_ERR_THREAD. Functions without a
 * handle (versions, ids, error texts) may run on any thread. The store may be
 * used from any thread; its calls are serialised.
 *
 * Structures that may grow carry their own size in their first member: set
 * it to sizeof the structure before the call. A size below the first
 * version's is refused; the library fills or reads no more than the size.
 *
 * Bodies: capi/ids_api.cpp, layout_api.cpp, records_api.cpp, tracking_api.cpp
 * and store_api.cpp.
 */
#ifndef LKP_LAYOUTKEEP_H
#define LKP_LAYOUTKEEP_H

#include <stddef.h>
#include <stdint.h>

/* The export macro LKP_CAPI and the platform types lkp_char16, lkp_hwnd and
 * lkp_rect (with <windows.h> on Windows). */
#include "platform/c_types.h"

/* The version of this header; lkp_version() gives the library's. */
#define LKP_VERSION_MAJOR 0
#define LKP_VERSION_MINOR 1
#define LKP_VERSION_PATCH 0
#define LKP_VERSION_NUMBER \
    (LKP_VERSION_MAJOR * 1000000 + LKP_VERSION_MINOR * 1000 + LKP_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Statuses and error texts                                                 */

typedef enum lkp_status {
    LKP_OK = 0,
    LKP_ERR_NULL = 1,       /* a pointer that is needed is null */
    LKP_ERR_RANGE = 2,      /* an argument out of its range: a structure size, unknown flags,
                               the id -1, an inverted rectangle */
    LKP_ERR_HANDLE = 3,     /* not an open handle: never opened, closed, or its window is gone */
    LKP_ERR_THREAD = 4,     /* called on a thread the handle or the window does not belong to */
    LKP_ERR_NOT_WINDOW = 5, /* the window handle is not a window, or the tracked window has
                               none yet */
    LKP_ERR_TRACKED = 6,    /* the id or the window is tracked already, or a request for the
                               thread's next window is waiting */
    LKP_ERR_NOT_FOUND = 7,  /* no record under the id, no such store key or value */
    LKP_ERR_WRONG_KIND = 8, /* the record or value is of another kind (a docked pane's record
                               where a window's is asked for, a text where a number is) */
    LKP_ERR_DAMAGED = 9,    /* the file was read in part; what could be read is kept */
    LKP_ERR_FILE = 10,      /* a file could not be read or written */
    LKP_ERR_BUSY = 11,      /* a store file is open already in this process */
    LKP_ERR_SPACE = 12,     /* the caller's buffer is too small; the length needed is given */
    LKP_ERR_NO_MEMORY = 13, /* an allocation failed */
    LKP_ERR_INTERNAL = 14   /* anything else the library did not expect */
} lkp_status;

/* A short English phrase for a status ("null argument"); never null. Any thread. */
LKP_CAPI const char* lkp_status_text(lkp_status status);
/* Why the last call on this thread failed; empty after a call that succeeded.
 * Never null; valid until the next call on this thread. Any thread. */
LKP_CAPI const lkp_char16* lkp_last_error(void);
LKP_CAPI const char* lkp_last_error_utf8(void);

/* The library's version: LKP_VERSION_NUMBER of the header it was built with,
 * and as "major.minor.patch". Any thread. */
LKP_CAPI uint32_t lkp_version(void);
LKP_CAPI const char* lkp_version_text(void);

/* ------------------------------------------------------------------------ */
/* Window ids                                                               */

/* No window id. */
#define LKP_NO_ID (-1)

/* The window id of a name: a hash of its UTF-16 units, kept by every settings
 * file, so the values never change ("abc" gives 0x15E44A7B). With an index:
 * the id of the index-th window of that name ("Document", 2 gives
 * 0x877CE762). The UTF-8 forms hash the UTF-16 form of the text (an invalid
 * byte counts as U+FFFD). Any thread. */
LKP_CAPI lkp_status lkp_hash_id(const lkp_char16* name, int32_t* id);
LKP_CAPI lkp_status lkp_hash_id_utf8(const char* name, int32_t* id);
LKP_CAPI lkp_status lkp_hash_id_indexed(const lkp_char16* name, uint32_t index, int32_t* id);
LKP_CAPI lkp_status lkp_hash_id_indexed_utf8(const char* name, uint32_t index, int32_t* id);
/* The default id of window index of a numbered family in group:
 * (group + 660) * 100 + index, in wrapping 32-bit arithmetic (group 0,
 * index 1 gives 66001). Any thread. */
LKP_CAPI lkp_status lkp_default_id(uint32_t group, uint32_t index, int32_t* id);

/* ------------------------------------------------------------------------ */
/* Settings files                                                           */

typedef struct lkp_layout lkp_layout;

/* What became of a file. */
typedef enum lkp_outcome {
    LKP_FILE_READ = 0,       /* read whole */
    LKP_FILE_FRESH = 1,      /* there is no file: a fresh start, not an error */
    LKP_FILE_DAMAGED = 2,    /* read in part; the next save first keeps the old file */
    LKP_FILE_NOT_READ = 3,   /* there is a file, but nothing of it could be read */
    LKP_FILE_WRITTEN = 4,    /* written whole */
    LKP_FILE_NOT_WRITTEN = 5 /* not written; the old file is as it was */
} lkp_outcome;

/* The kind of the first problem met. Later versions may add kinds: take an
 * unknown one by the outcome; LKP_PROBLEM_OTHER is a kind of the library
 * that this header does not name yet (the message says what it is). */
typedef enum lkp_problem {
    LKP_PROBLEM_NONE = 0,
    LKP_PROBLEM_MISSING = 1,        /* nothing at the path */
    LKP_PROBLEM_NOT_READABLE = 2,   /* a folder, no permission, ... */
    LKP_PROBLEM_EMPTY = 3,          /* a file of no bytes */
    LKP_PROBLEM_WRONG_KIND = 4,     /* another kind of file */
    LKP_PROBLEM_MALFORMED = 5,      /* broken syntax, cut off */
    LKP_PROBLEM_DAMAGED_RECORD = 6, /* a record that cannot be read as written */
    LKP_PROBLEM_BAD_VALUE = 7,      /* a value that did not parse */
    LKP_PROBLEM_DUPLICATE = 8,      /* a second record of one id */
    LKP_PROBLEM_READ_ONLY = 9,      /* the file may not be written */
    LKP_PROBLEM_NOT_REGULAR = 10,   /* a folder or device in the file's place */
    LKP_PROBLEM_WRITE_FAILED = 11,  /* a step of the write failed */
    LKP_PROBLEM_IN_USE = 12,        /* another program holds the file, also after retrying */
    LKP_PROBLEM_OTHER = 255         /* a kind this header does not name */
} lkp_problem;

typedef struct lkp_file_result {
    uint32_t size;             /* in: sizeof(lkp_file_result) */
    int32_t outcome;           /* an lkp_outcome */
    int32_t problem;           /* an lkp_problem: the first problem's kind */
    uint32_t problem_count;    /* how many problems were met, 0 when none */
    int32_t line;              /* of the first problem, from 1; 0 when not known */
    int32_t column;            /* in bytes, from 1; 0 when not known */
    int64_t offset;            /* the byte of the first problem; -1 when not known */
    int64_t record;            /* the record of the first problem, from 0; -1 when not known */
    const lkp_char16* message; /* one line naming the file and the problem; empty when none */
    const char* message_utf8;
    const lkp_char16* kept_as; /* the damaged file's new name when a save first kept it
                                  ("settings.xml.damaged"); null otherwise */
    const char* kept_as_utf8;
} lkp_file_result;

/* A layout: the saved settings of one application, the windows it tracks
 * and the settings file they go to. Belongs to the calling thread. */
LKP_CAPI lkp_status lkp_layout_create(lkp_layout** layout);
/* Stops tracking every window without saving anything and frees the layout. */
LKP_CAPI lkp_status lkp_layout_close(lkp_layout* layout);

/* Replaces the layout's records by the file's; windows tracked already keep
 * what they were placed from. LKP_OK: read whole, or a fresh start (no file;
 * result->outcome says which). LKP_ERR_DAMAGED: read in part, the records
 * that could be read are there and the result says what and where (kind,
 * line, column, message); the next save keeps the old file beside the new
 * one first. LKP_ERR_FILE: not read at all (a folder, no permission); the
 * layout is then empty. result may be null. */
LKP_CAPI lkp_status lkp_layout_read(lkp_layout* layout, const lkp_char16* path,
                                    lkp_file_result* result);
LKP_CAPI lkp_status lkp_layout_read_utf8(lkp_layout* layout, const char* path,
                                         lkp_file_result* result);
/* lkp_layout_create and lkp_layout_read in one. *layout is set (and must be
 * closed) whenever it returns LKP_OK, LKP_ERR_DAMAGED or LKP_ERR_FILE. */
LKP_CAPI lkp_status lkp_layout_open(const lkp_char16* path, lkp_file_result* result,
                                    lkp_layout** layout);
LKP_CAPI lkp_status lkp_layout_open_utf8(const char* path, lkp_file_result* result,
                                         lkp_layout** layout);

/* For applications that run more than one instance: take the file's lock,
 * read it again and write back this layout's changes over the other
 * instances' records instead of replacing them all. */
#define LKP_SAVE_MERGE 0x1u

/* Saves every tracked window that is in a valid place (they stay tracked),
 * then writes every record. LKP_OK: written (result->kept_as names the kept
 * damaged file, if one was kept); LKP_ERR_FILE: not written, and why. */
LKP_CAPI lkp_status lkp_layout_save(lkp_layout* layout, const lkp_char16* path, uint32_t flags,
                                    lkp_file_result* result);
LKP_CAPI lkp_status lkp_layout_save_utf8(lkp_layout* layout, const char* path, uint32_t flags,
                                         lkp_file_result* result);

/* ------------------------------------------------------------------------ */
/* Records                                                                  */

/* The saved place of a window. Screen coordinates, or the parent's client
 * coordinates for a child window. */
typedef struct lkp_place {
    uint32_t size;          /* in: sizeof(lkp_place) */
    lkp_rect rect;          /* the normal (not maximised) rectangle */
    int32_t maximized;      /* 0 or 1 */
    const lkp_char16* name; /* the title saved with it; empty when none. Setting: null
                               keeps the saved one */
    const char* name_utf8;  /* setting: used when name is null and this is not */
} lkp_place;

/* LKP_ERR_NOT_FOUND without a record, LKP_ERR_WRONG_KIND for a docked pane's. */
LKP_CAPI lkp_status lkp_layout_get_place(lkp_layout* layout, int32_t id, lkp_place* place);
/* Creates or replaces the window record's place and name, keeping its
 * tables. A tracked window saves its own place over it when it is saved. A
 * place that is on no monitor opens the window at (100, 100) with its size
 * (the monitor-aware placement fits it onto the nearest monitor). */
LKP_CAPI lkp_status lkp_layout_set_place(lkp_layout* layout, int32_t id, const lkp_place* place);
/* Removes the record (of any kind); LKP_ERR_NOT_FOUND when there is none. */
LKP_CAPI lkp_status lkp_layout_remove(lkp_layout* layout, int32_t id);

/* A docked pane's record. The library stores the six docked values for the
 * application and never reads them. */
typedef struct lkp_docked_pane {
    uint32_t size; /* in: sizeof(lkp_docked_pane) */
    lkp_rect rect;
    int32_t docked; /* 0 or 1 */
    int32_t dock_type;
    int32_t position1;
    int32_t position2;
    float size1;
    int32_t size2;
    const lkp_char16* name; /* as in lkp_place */
    const char* name_utf8;
} lkp_docked_pane;

LKP_CAPI lkp_status lkp_layout_get_docked_pane(lkp_layout* layout, int32_t id,
                                               lkp_docked_pane* pane);
LKP_CAPI lkp_status lkp_layout_set_docked_pane(lkp_layout* layout, int32_t id,
                                               const lkp_docked_pane* pane);

/* Table layouts, per table id under a window id: per column its width,
 * display position and visibility, per row its height, position and
 * visibility. A null table id is the one table most windows have,
 * "default". While the id's window is tracked they go to and come from the
 * tracked window (so that saving it keeps them); otherwise to and from the
 * record, which must exist. */
typedef struct lkp_column {
    uint32_t size; /* in: sizeof(lkp_column) */
    int32_t width;
    int32_t position;
    int32_t visible; /* 0 or 1 */
    int32_t saved;   /* getting: 0 when nothing was saved for it (width 50, its own
                        position, visible) */
} lkp_column;

typedef struct lkp_row {
    uint32_t size; /* in: sizeof(lkp_row) */
    int32_t height;
    int32_t position;
    int32_t visible;
    int32_t saved; /* getting: 0 when nothing was saved for it (height 30, its own
                      position, visible) */
} lkp_row;

LKP_CAPI lkp_status lkp_layout_get_column(lkp_layout* layout, int32_t id,
                                          const lkp_char16* table_id, uint32_t column,
                                          lkp_column* info);
LKP_CAPI lkp_status lkp_layout_get_column_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                               uint32_t column, lkp_column* info);
LKP_CAPI lkp_status lkp_layout_set_column(lkp_layout* layout, int32_t id,
                                          const lkp_char16* table_id, uint32_t column,
                                          const lkp_column* info);
LKP_CAPI lkp_status lkp_layout_set_column_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                               uint32_t column, const lkp_column* info);
LKP_CAPI lkp_status lkp_layout_get_row(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                                       uint32_t row, lkp_row* info);
LKP_CAPI lkp_status lkp_layout_get_row_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                            uint32_t row, lkp_row* info);
LKP_CAPI lkp_status lkp_layout_set_row(lkp_layout* layout, int32_t id, const lkp_char16* table_id,
                                       uint32_t row, const lkp_row* info);
LKP_CAPI lkp_status lkp_layout_set_row_utf8(lkp_layout* layout, int32_t id, const char* table_id,
                                            uint32_t row, const lkp_row* info);

/* ------------------------------------------------------------------------ */
/* Tracked windows                                                          */

typedef struct lkp_window lkp_window;

/* Put back only the position; the window keeps the size it is created with. */
#define LKP_TRACK_POSITION_ONLY 0x1u
/* Give the window the title saved with its place. */
#define LKP_TRACK_TITLE 0x2u
/* The monitor-aware placement: a place on a monitor that is gone is fitted
 * onto the nearest one instead of opening at (100, 100), a window maximised
 * on a second monitor opens maximised there, and each arrangement of
 * monitors keeps its own place. Top-level windows. */
#define LKP_TRACK_MONITOR_AWARE 0x4u
/* With a default id: when the window is saved at its destruction, its record
 * also replaces the default id's existing record. */
#define LKP_TRACK_UPDATE_DEFAULT 0x8u

typedef struct lkp_track_options {
    uint32_t size;      /* in: sizeof(lkp_track_options) */
    uint32_t flags;     /* LKP_TRACK_* */
    int32_t default_id; /* LKP_NO_ID, or the record to place the window from when it has none
                           of its own (see lkp_default_id); without that record either, the
                           record below it moved 30 pixels down and right */
} lkp_track_options;

/* The next window created on this thread (by CreateWindowExW or any toolkit)
 * is placed from the id's record as it is created (its creation parameters
 * are rewritten, a maximised one is maximised once the thread handles its
 * messages), tracked under the id, and saved when it is destroyed. Ask just
 * before creating it: whatever window comes next is the one (the input
 * method's hidden window excepted). options may be null; *window may be null
 * too when the handle is not wanted. LKP_ERR_TRACKED when the id is tracked
 * already or a request is waiting on this thread. */
LKP_CAPI lkp_status lkp_track_next_window(lkp_layout* layout, int32_t id,
                                          const lkp_track_options* options, lkp_window** window);
/* Tracks a window that exists already: it is placed at once from the id's
 * record (before it is shown, for it to open there) and saved when it is
 * destroyed. The window belongs to this thread. LKP_ERR_NOT_WINDOW when hwnd
 * is no window, LKP_ERR_TRACKED when the window or the id is tracked already. */
LKP_CAPI lkp_status lkp_track_window(lkp_layout* layout, lkp_hwnd hwnd, int32_t id,
                                     const lkp_track_options* options, lkp_window** window);

/* Saves the window's place, title and maximised state into the layout now,
 * when it is in a valid place (on a monitor's work area; a child window
 * within its parent); otherwise the record is left alone. LKP_ERR_NOT_WINDOW
 * while it waits to be created. */
LKP_CAPI lkp_status lkp_window_save(lkp_window* window);
/* The window, or null while it waits to be created. */
LKP_CAPI lkp_status lkp_window_handle(lkp_window* window, lkp_hwnd* hwnd);

/* Stop without saving the window first. */
#define LKP_STOP_DISCARD 0x1u
/* Saves the window as lkp_window_save does (unless LKP_STOP_DISCARD), stops
 * tracking it and frees the handle. A window's handle is freed by itself when
 * the window is destroyed (after it was saved); it is then LKP_ERR_HANDLE. */
LKP_CAPI lkp_status lkp_window_stop(lkp_window* window, uint32_t flags);

/* ------------------------------------------------------------------------ */
/* The store file                                                           */

/*
 * The settings store keeps values of the product's registry paths in a
 * binary file of its own (what an MFC application's framework state, such as
 * docking layouts, goes to). A value is named by its path: the key, a
 * backslash and the value's name ("HKEY_KARVEX_VIRTUAL_STORE\Workspace\Flag"
 * or "Software\Karvex Information Technology\Product\4.1\Workspace\Flag",
 * which is kept under the virtual root). A path names a store key when it
 * contains "HKEY_KARVEX_VIRTUAL_STORE" or a fragment given to
 * lkp_store_redirect; other paths are refused with LKP_ERR_RANGE (this
 * interface never touches the registry). Keys compare ignoring case.
 * One store file is open in a process at a time; every call may run on any
 * thread.
 */
typedef struct lkp_store lkp_store;

/* Opens the store file; outcomes and statuses as for lkp_layout_read (a
 * damaged store file is read as empty). *store is set whenever it returns
 * LKP_OK, LKP_ERR_DAMAGED or LKP_ERR_FILE. LKP_ERR_BUSY while another store
 * is open. */
LKP_CAPI lkp_status lkp_store_open(const lkp_char16* path, lkp_file_result* result,
                                   lkp_store** store);
LKP_CAPI lkp_status lkp_store_open_utf8(const char* path, lkp_file_result* result,
                                        lkp_store** store);
/* Closes without saving: unsaved changes are dropped. */
LKP_CAPI lkp_status lkp_store_close(lkp_store* store);
/* Writes the whole store over its file, replacing it in one step. */
LKP_CAPI lkp_status lkp_store_save(lkp_store* store, lkp_file_result* result);

/* Every path containing fragment (ignoring case) is a store path. For the
 * process's life. */
LKP_CAPI lkp_status lkp_store_redirect(lkp_store* store, const lkp_char16* fragment);
LKP_CAPI lkp_status lkp_store_redirect_utf8(lkp_store* store, const char* fragment);

/* Values: a number is 4 bytes, a text its UTF-16 units and a NUL unit, binary
 * as given (at most 0x20000 bytes). Setting creates the key. Getting:
 * LKP_ERR_NOT_FOUND when the key or the value is not there,
 * LKP_ERR_WRONG_KIND when the value is not of that kind. A text or binary
 * value goes into the caller's buffer of `capacity` units or bytes (a text
 * with its NUL); *length gets the length (without the NUL), also with
 * LKP_ERR_SPACE when the buffer is too small. buffer may be null with a
 * capacity of 0, to learn the length. */
LKP_CAPI lkp_status lkp_store_get_number(lkp_store* store, const lkp_char16* path, uint32_t* value);
LKP_CAPI lkp_status lkp_store_get_number_utf8(lkp_store* store, const char* path, uint32_t* value);
LKP_CAPI lkp_status lkp_store_set_number(lkp_store* store, const lkp_char16* path, uint32_t value);
LKP_CAPI lkp_status lkp_store_set_number_utf8(lkp_store* store, const char* path, uint32_t value);
LKP_CAPI lkp_status lkp_store_get_text(lkp_store* store, const lkp_char16* path, lkp_char16* buffer,
                                       size_t capacity, size_t* length);
/* The text as UTF-8; capacity and length in bytes. */
LKP_CAPI lkp_status lkp_store_get_text_utf8(lkp_store* store, const char* path, char* buffer,
                                            size_t capacity, size_t* length);
LKP_CAPI lkp_status lkp_store_set_text(lkp_store* store, const lkp_char16* path,
                                       const lkp_char16* text);
LKP_CAPI lkp_status lkp_store_set_text_utf8(lkp_store* store, const char* path, const char* text);
LKP_CAPI lkp_status lkp_store_get_binary(lkp_store* store, const lkp_char16* path, void* buffer,
                                         size_t capacity, size_t* length);
LKP_CAPI lkp_status lkp_store_get_binary_utf8(lkp_store* store, const char* path, void* buffer,
                                              size_t capacity, size_t* length);
LKP_CAPI lkp_status lkp_store_set_binary(lkp_store* store, const lkp_char16* path, const void* data,
                                         size_t length);
LKP_CAPI lkp_status lkp_store_set_binary_utf8(lkp_store* store, const char* path, const void* data,
                                              size_t length);
/* A path ending in a backslash deletes that key with everything below it;
 * any other path deletes one value. LKP_ERR_NOT_FOUND when it is not there. */
LKP_CAPI lkp_status lkp_store_delete(lkp_store* store, const lkp_char16* path);
LKP_CAPI lkp_status lkp_store_delete_utf8(lkp_store* store, const char* path);

/* The store's entries, in ascending order of their UTF-16 units: a key entry
 * ends in a backslash, a value entry is its key followed by the value's
 * name. lkp_store_key_at copies the index-th one (from 0) as lkp_store_get_text
 * does; LKP_ERR_RANGE past the last. */
LKP_CAPI lkp_status lkp_store_key_count(lkp_store* store, size_t* count);
LKP_CAPI lkp_status lkp_store_key_at(lkp_store* store, size_t index, lkp_char16* buffer,
                                     size_t capacity, size_t* length);
LKP_CAPI lkp_status lkp_store_key_at_utf8(lkp_store* store, size_t index, char* buffer,
                                          size_t capacity, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* LKP_LAYOUTKEEP_H */
