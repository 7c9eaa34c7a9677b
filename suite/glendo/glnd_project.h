// The host's one call into the design layer: opens a design project file (format in
// glnd_reader.h) for the whole process and closes it again.
#ifndef GLND_PROJECT_H
#define GLND_PROJECT_H

#include <string>

// Reads the project file and both views, then closes any open project. On success the
// design stand-ins see the new project: harrow opens it (folder of the file) with the
// file's assignments, wickle lends its views under its revision, a moxen partition
// manager is installed with the partitions and the incremental mode, yelmo knows its
// database folder and design flow. A file or view that does not read leaves the open
// project as it was, and `error` names the file and the JSON path; a view file's error
// also names the project member naming it.
bool glnd_open_project(const std::string& path, std::string* error);
// Undoes an open; views still borrowed stay valid until given back.
void glnd_close_project();

// The compilation-database manager: the handle under which a client registers the
// compilation database with the design-database manager (wickle).
class GLND_WIKL_MANAGER {
};

// The process's compilation-database manager.
GLND_WIKL_MANAGER* glnd_get_glnd_wikl_manager();

#endif
