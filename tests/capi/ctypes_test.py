#!/usr/bin/env python3
"""The C interface from Python through ctypes: nothing of C++ is needed to
load the shared library and use its calls that need no windows (window ids,
a damaged settings file and its message, the store's keys).

    ctypes_test.py LIBRARY FOLDER
"""
import ctypes
import os
import sys
import unittest

LIB_PATH, FOLDER = sys.argv[1], sys.argv[2]
lib = ctypes.CDLL(LIB_PATH)

LKP_OK, LKP_ERR_NULL, LKP_ERR_DAMAGED = 0, 1, 9
LKP_FILE_DAMAGED, LKP_PROBLEM_DAMAGED_RECORD = 2, 6
char16_p = ctypes.POINTER(ctypes.c_uint16)


def utf16(text):
    """A NUL-terminated UTF-16 buffer, as the interface takes text."""
    units = list(text.encode("utf-16-le"))
    words = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)] + [0]
    return (ctypes.c_uint16 * len(words))(*words)


class Rect(ctypes.Structure):
    _fields_ = [("left", ctypes.c_int32), ("top", ctypes.c_int32),
                ("right", ctypes.c_int32), ("bottom", ctypes.c_int32)]


class Place(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("rect", Rect), ("maximized", ctypes.c_int32),
                ("name", char16_p), ("name_utf8", ctypes.c_char_p)]


class FileResult(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("outcome", ctypes.c_int32),
                ("problem", ctypes.c_int32), ("problem_count", ctypes.c_uint32),
                ("line", ctypes.c_int32), ("column", ctypes.c_int32),
                ("offset", ctypes.c_int64), ("record", ctypes.c_int64),
                ("message", char16_p), ("message_utf8", ctypes.c_char_p),
                ("kept_as", char16_p), ("kept_as_utf8", ctypes.c_char_p)]


lib.lkp_last_error_utf8.restype = ctypes.c_char_p
lib.lkp_version_text.restype = ctypes.c_char_p
for name in ("lkp_hash_id", "lkp_hash_id_utf8", "lkp_hash_id_indexed_utf8", "lkp_layout_create",
             "lkp_layout_close", "lkp_layout_set_place", "lkp_layout_save_utf8",
             "lkp_layout_open_utf8", "lkp_store_open_utf8", "lkp_store_close",
             "lkp_store_set_number_utf8", "lkp_store_set_text_utf8", "lkp_store_save",
             "lkp_store_key_count", "lkp_store_key_at_utf8", "lkp_store_get_number_utf8"):
    getattr(lib, name).restype = ctypes.c_int
lib.lkp_hash_id_indexed_utf8.argtypes = [ctypes.c_char_p, ctypes.c_uint32,
                                         ctypes.POINTER(ctypes.c_int32)]
lib.lkp_store_set_number_utf8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_uint32]
lib.lkp_store_key_at_utf8.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p,
                                      ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
for name in ("lkp_layout_close", "lkp_store_close"):
    getattr(lib, name).argtypes = [ctypes.c_void_p]


def hash_id(name, index=None):
    out = ctypes.c_int32()
    if index is None:
        status = lib.lkp_hash_id(utf16(name), ctypes.byref(out))
    else:
        status = lib.lkp_hash_id_indexed_utf8(name.encode(), index, ctypes.byref(out))
    assert status == LKP_OK, lib.lkp_last_error_utf8()
    return out.value & 0xFFFFFFFF


class CtypesTest(unittest.TestCase):
    def test_window_ids_are_the_documented_values(self):
        self.assertEqual(hash_id("abc"), 0x15E44A7B)
        self.assertEqual(hash_id("Main frame"), 0x62D0E7C8)
        self.assertEqual(hash_id("Document", 2), 0x877CE762)
        out = ctypes.c_int32()
        self.assertEqual(lib.lkp_hash_id_utf8("Fenêtre".encode(), ctypes.byref(out)), LKP_OK)
        self.assertEqual(out.value & 0xFFFFFFFF, hash_id("Fenêtre"))
        self.assertEqual(lib.lkp_hash_id_utf8(None, ctypes.byref(out)), LKP_ERR_NULL)
        self.assertEqual(lib.lkp_last_error_utf8(), b"lkp_hash_id_utf8: name is null")
        self.assertEqual(lib.lkp_version_text().decode().count("."), 2)

    def test_a_damaged_file_says_what_and_where(self):
        path = os.path.join(FOLDER, "settings.xml").encode()
        layout = ctypes.c_void_p()
        self.assertEqual(lib.lkp_layout_create(ctypes.byref(layout)), LKP_OK)
        for window_id in (1, 2, 3):
            place = Place(size=ctypes.sizeof(Place),
                          rect=Rect(10 * window_id, 10, 10 * window_id + 300, 210))
            self.assertEqual(lib.lkp_layout_set_place(layout, window_id, ctypes.byref(place)),
                             LKP_OK)
        self.assertEqual(lib.lkp_layout_save_utf8(layout, path, 0, None), LKP_OK)
        lib.lkp_layout_close(layout)
        with open(path, "rb") as f:
            text = f.read()
        with open(path, "wb") as f:
            f.write(text.replace(b'windowid="3" windowtype="1"', b'windowid="3" windowtype="7"'))

        result = FileResult(size=ctypes.sizeof(FileResult))
        status = lib.lkp_layout_open_utf8(path, ctypes.byref(result), ctypes.byref(layout))
        self.assertEqual(status, LKP_ERR_DAMAGED)
        self.assertEqual(result.outcome, LKP_FILE_DAMAGED)
        self.assertEqual(result.problem, LKP_PROBLEM_DAMAGED_RECORD)
        self.assertEqual(result.record, 2)
        message = result.message_utf8.decode()
        self.assertIn("line %d, column %d" % (result.line, result.column), message)
        self.assertIn("windowtype 7 is not a window type", message)
        self.assertEqual(lib.lkp_last_error_utf8().decode(), "lkp_layout_open_utf8: " + message)
        lib.lkp_layout_close(layout)

    def test_the_stores_keys(self):
        path = os.path.join(FOLDER, "docking.dat").encode()
        store = ctypes.c_void_p()
        self.assertEqual(lib.lkp_store_open_utf8(path, None, ctypes.byref(store)), LKP_OK)
        root = b"HKEY_KARVEX_VIRTUAL_STORE\\Workspace\\"
        self.assertEqual(lib.lkp_store_set_number_utf8(store, root + b"Flag", 2), LKP_OK)
        self.assertEqual(lib.lkp_store_set_text_utf8(store, root + b"Title", b"Main"), LKP_OK)
        self.assertEqual(lib.lkp_store_save(store, None), LKP_OK)
        lib.lkp_store_close(store)

        self.assertEqual(lib.lkp_store_open_utf8(path, None, ctypes.byref(store)), LKP_OK)
        count = ctypes.c_size_t()
        self.assertEqual(lib.lkp_store_key_count(store, ctypes.byref(count)), LKP_OK)
        keys = []
        for i in range(count.value):
            buffer = ctypes.create_string_buffer(256)
            length = ctypes.c_size_t()
            self.assertEqual(lib.lkp_store_key_at_utf8(store, i, buffer, 256,
                                                       ctypes.byref(length)), LKP_OK)
            keys.append(buffer.value)
        self.assertEqual(keys, [root, root + b"Flag", root + b"Title"])
        value = ctypes.c_uint32()
        self.assertEqual(lib.lkp_store_get_number_utf8(store, root + b"Flag", ctypes.byref(value)),
                         LKP_OK)
        self.assertEqual(value.value, 2)
        lib.lkp_store_close(store)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
