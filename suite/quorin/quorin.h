// On/off switches of the suite, read from its ini file: one "name = value"
// per line, '#' or ';' starts a comment, "[section]" lines are ignored.
// Values on/true/yes/1 and off/false/no/0 (any letter case) are understood;
// a missing switch or any other value gives the caller's default.
#ifndef QUORIN_H
#define QUORIN_H

#include <string>

bool cfg_is_on(const char* name, bool default_value);

// The ini file that is read; "morvane.ini" in the current folder until a
// host or a test names another one. The file is read at every query.
void cfg_set_ini_file(const std::string& path);
std::string cfg_get_ini_file();

#endif
