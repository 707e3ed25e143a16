// Marks the classes and functions that the shared library exports. Everything
// else is built with hidden visibility.
#pragma once

#define LKP_API __attribute__((visibility("default")))
