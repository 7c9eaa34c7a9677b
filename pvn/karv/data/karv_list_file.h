// The list file: a plain-text listing of the current data log, a legend of keys and a table
// with one line per sample and one column per listed signal or bus.
#pragma once

#include <QString>
#include <string>

class KARV_VIEW;

// Writes the listing of the view's current log; the manager's list-view mode is left on
// (the caller switches it off). Without a log, or when the file cannot be written, the
// user is told "Cannot create List File" and the answer is false.
bool write_list_file(KARV_VIEW* view, const QString& file_name);

// The text the user was last told when a listing was refused (the prompt's text, with the
// file and the system's reason when the file was the cause); empty after a listing was written.
const std::string& karv_get_list_file_error();
