// Failure prompts of files the user names, with the system's reason on a line of its own
// below the text ("No space left on device"); an empty reason gives the text alone.
#pragma once

#include <string>

#include "core/karv_msg.h"

MSG_O* new_OKARV_CANNOT_SAVE(const std::string& reason);
MSG_O* new_OKARV_ERROR_EXTRACT_EMBEDDED_GLM_FILE(const std::string& reason);
MSG_O* new_OKARV_FAILED_EXPORT(const std::string& reason);
// A log with data whose file could not be written: the export failed, the log is not empty.
MSG_O* new_OKARV_EXPORT_NOT_WRITTEN(const std::string& reason);
MSG_O* new_OKARV_LIST_NOT_WRITTEN(const std::string& reason);
// Files named by the user: the file's name, then the reason (the reader's, the system's).
MSG_O* new_OKARV_FILE_NOT_FOUND(const std::string& name, const std::string& reason);
MSG_O* new_OKARV_INVALID_LMQ_FILE_STRUCTURE(const std::string& name, const std::string& reason);
