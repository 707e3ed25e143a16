/*
 * A C99 program that uses the library through its C interface only: window
 * ids, a settings file written, damaged and read back with the damage's
 * place and text, and the store's keys. Built in the build tree and against
 * the installed package (pkg-config).
 *
 *   c_client FOLDER      prints one line per check; exits with the number failed
 */
#include <layoutkeep/layoutkeep.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs every check in sequence and turns the failures into the exit code. main checks the version,
   then calls Ids, DamagedFile and StoreKeys, and each result goes through Check, which counts
   failures in g_failures. The last two write settings.xml and docking.dat into the folder given on
   the command line and read them back, so that folder must exist and be writable. A failed check
   does not stop the run, except where DamagedFile cannot find the record it has to alter. */
static int g_failures = 0;

/* The error text belongs to the latest library call on this thread and a success empties it, so it
   is printed here, before another call. Conditions joined with && stop at the first failing call,
   which keeps that call's text. */
static void Check(int ok, const char* what) {
    printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) {
        printf("     %s\n", lkp_last_error_utf8());
        ++g_failures;
    }
}

static char* Join(const char* folder, const char* name) {
    /* The 2 extra bytes hold the slash and the closing NUL: "out" and "docking.dat" need 3 + 11 +
       2 = 16. The caller frees the result. */
    char* path = malloc(strlen(folder) + strlen(name) + 2);
    if (path != NULL) sprintf(path, "%s/%s", folder, name);
    return path;
}

/* Returns a buffer the caller frees, or NULL when the file does not open, memory runs out or the
   read falls short. *size leaves out the NUL added at the end, which lets strstr search the bytes. */
static char* ReadAll(const char* path, long* size) {
    FILE* f = fopen(path, "rb");
    char* bytes = NULL;
    if (f == NULL) return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    bytes = malloc((size_t)*size + 1);
    if (bytes != NULL && fread(bytes, 1, (size_t)*size, f) != (size_t)*size) {
        free(bytes);
        bytes = NULL;
    }
    if (bytes != NULL) bytes[*size] = 0;
    fclose(f);
    return bytes;
}

static void Ids(void) {
    const lkp_char16 abc[] = {'a', 'b', 'c', 0};
    int32_t id = 0;
    Check(lkp_hash_id(abc, &id) == LKP_OK && (uint32_t)id == 0x15E44A7Bu, "\"abc\" is 0x15E44A7B");
    /* This id has its top bit set and is negative as an int32_t, hence the cast before comparing
       with the unsigned constant. */
    Check(lkp_hash_id_indexed_utf8("Document", 2, &id) == LKP_OK && (uint32_t)id == 0x877CE762u,
          "\"Document\" 2 is 0x877CE762");
    /* (0 + 660) * 100 + 1 = 66001. */
    Check(lkp_default_id(0, 1, &id) == LKP_OK && id == 66001, "default id 0, 1 is 66001");
    Check(lkp_hash_id_utf8(NULL, &id) == LKP_ERR_NULL && lkp_last_error_utf8()[0] != 0,
          "a null name is refused with a text");
}

static void DamagedFile(const char* folder) {
    char* path = Join(folder, "settings.xml");
    lkp_layout* layout = NULL;
    lkp_file_result result;
    lkp_place place;
    long size = 0;
    char* bytes;
    char* at;
    FILE* f;
    int32_t id;

    Check(lkp_layout_create(&layout) == LKP_OK, "a layout is made");
    for (id = 1; id <= 3; ++id) {
        /* Zeroing comes first because it would also wipe the size, which has to be set before the
           call. */
        memset(&place, 0, sizeof place);
        place.size = sizeof place;
        place.rect.left = 10 * id;
        place.rect.top = 10;
        place.rect.right = 10 * id + 300;
        place.rect.bottom = 210;
        Check(lkp_layout_set_place(layout, id, &place) == LKP_OK, "a place is set");
    }
    Check(lkp_layout_save_utf8(layout, path, 0, NULL) == LKP_OK, "the file is written");
    lkp_layout_close(layout);

    /* The third record gets a window type that does not exist. */
    bytes = ReadAll(path, &size);
    at = bytes != NULL ? strstr(bytes, "windowid=\"3\" windowtype=\"1\"") : NULL;
    Check(at != NULL, "the file holds the third record");
    if (at == NULL) return;
    /* The prefix is 25 characters long, so at[25] is the digit of the window type. Replacing one
       digit by another keeps the length, so size still holds for the write below. */
    at[strlen("windowid=\"3\" windowtype=\"")] = '7';
    f = fopen(path, "wb");
    fwrite(bytes, 1, (size_t)size, f);
    fclose(f);
    free(bytes);

    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    /* A damaged file still yields an open layout, which is queried and closed below. */
    Check(lkp_layout_open_utf8(path, &result, &layout) == LKP_ERR_DAMAGED,
          "the damaged file reads in part");
    /* Records count from zero, so the third one is 2. */
    Check(result.outcome == LKP_FILE_DAMAGED && result.problem == LKP_PROBLEM_DAMAGED_RECORD &&
              result.record == 2 && result.line > 0 && result.column > 0,
          "the result says which record and where");
    Check(strstr(result.message_utf8, "windowtype 7 is not a window type") != NULL,
          "the message says what is wrong");
    printf("     %s\n", result.message_utf8);
    memset(&place, 0, sizeof place);
    place.size = sizeof place;
    /* Window 2 was given left = 10 * 2. */
    Check(lkp_layout_get_place(layout, 2, &place) == LKP_OK && place.rect.left == 20,
          "the records before the damage are there");
    lkp_layout_close(layout);
    free(path);
}

static void StoreKeys(const char* folder) {
    char* path = Join(folder, "docking.dat");
    lkp_store* store = NULL;
    size_t count = 0, i, length = 0;
    char key[256];
    static const char* const expected[] = {
        "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\",
        "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Flag",
        "HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\Title",
    };

    Check(lkp_store_open_utf8(path, NULL, &store) == LKP_OK, "the store opens");
    Check(lkp_store_set_number_utf8(store, expected[1], 2) == LKP_OK &&
              lkp_store_set_text_utf8(store, expected[2], "Main window") == LKP_OK &&
              lkp_store_save(store, NULL) == LKP_OK,
          "two values are saved");
    /* Closed before the next open, since only one store may be open at a time. */
    lkp_store_close(store);
    Check(lkp_store_open_utf8(path, NULL, &store) == LKP_OK, "the store opens again");
    /* Two values were set; the third key is the one ending in a backslash, which is listed without
       having been set here. */
    Check(lkp_store_key_count(store, &count) == LKP_OK && count == 3, "it holds three keys");
    /* count stays 0 if the call above failed, and i < 3 keeps the index inside expected if the
       store holds more keys. */
    for (i = 0; i < count && i < 3; ++i) {
        Check(lkp_store_key_at_utf8(store, i, key, sizeof key, &length) == LKP_OK &&
                  strcmp(key, expected[i]) == 0,
              expected[i]);
    }
    lkp_store_close(store);
    free(path);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: c_client FOLDER\n");
        /* Wrong usage cannot be mistaken for a number of failures, as a full run makes only 22
           checks. */
        return 100;
    }
    Check(lkp_version() == LKP_VERSION_NUMBER, "the library is of the header's version");
    Ids();
    DamagedFile(argv[1]);
    StoreKeys(argv[1]);
    return g_failures;
}
