// Why the last file a manager was asked to open was refused.
#pragma once

#include <string>

// The text the user was shown when KARV_TX_MANAGER::open_document last refused its file;
// empty after a file was opened.
const std::string& karv_get_open_error();
// Forgets the last refusal, before an open that may fail before the manager is asked.
void karv_clear_open_error();
