// General utilities shared by the suite's libraries.
#ifndef YELMO_H
#define YELMO_H

#include <string>

// Folder of the shared object (or program) that holds `address`, ending in "/".
// Without an address, the folder of this library. Empty when it cannot be found.
std::string gen_get_module_path(const void* address = nullptr);

// True while the process runs a Qt application object.
bool gen_get_is_qt();

// True in the compilation-database design flow. This build never runs that
// flow; the setter exists so that tests can exercise both branches.
bool gen_is_glnd();
void gen_set_is_glnd(bool is_glnd);

// strcmp that accepts null pointers (a null text sorts before every other text).
int gen_strcmp(const char* a, const char* b);
// The same without ASCII letter case.
int gen_stricmp(const char* a, const char* b);
// The text with ASCII capitals made small.
std::string gen_to_lower(const std::string& text);

// The decimal number of `text`: blanks, an optional sign, then digits up to the first other
// character. 0 for a null or empty text; INT_MIN when the number lies beyond the int range,
// so that every range check refuses it.
int gen_atoi(const char* text);

// printf into a std::string.
std::string stl_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The open project's database folder: an absolute path ending in "/", empty without
// a project. The project opener (glendo) sets it; setting makes a relative folder
// absolute and adds the "/"; an empty folder clears it.
std::string gen_get_db_dir_path_string();
void gen_set_db_dir_path_string(const std::string& folder);

#endif
