// Run-time loading of the suite's libraries.
//
// A library is named as the suite names it, "X.dll", and opened as "libX.so" by its
// absolute path in the folder that holds this library (the build and the installation
// keep all the suite's libraries together). A name holding a path separator is
// refused; the current folder and the loader's search path are never searched.
#ifndef KETCH_H
#define KETCH_H

#include <string>

typedef void* THR_DRL_HANDLE;

// Opens the library; null on failure, with the reason in thr_drl_get_error().
THR_DRL_HANDLE thr_drl_load(const char* file_name);
// The exported symbol of that name; null when the library has none (the reason as above).
void* thr_drl_find_function(THR_DRL_HANDLE library, const char* name);
// The reason of the last failure of this thread; "" before any.
const char* thr_drl_get_error();
// Closes a library opened by thr_drl_load; null is ignored.
void thr_drl_unload(THR_DRL_HANDLE library);

// The file a name is opened as ("larder.dll" -> "<folder>/liblarder.so"); empty for a
// name that is refused.
std::string thr_drl_get_library_path(const char* file_name);
// Tests: the folder libraries are opened from instead of this library's own; empty
// restores it.
void thr_drl_set_library_folder(const std::string& folder);

#endif
