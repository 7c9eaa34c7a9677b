// The shell's manager of document windows: here only the read-only text windows it opens
// for files that programs hand it.
#pragma once

#include <QString>
#include <list>

#include "brask.h"

class RILT_FRAME_WND;

class RILT_FRAME_MGR {
public:
    // Shows the file in a text window of its own; read_only keeps it from being edited.
    // activate brings the window forward; the last flag (add to recent files) is not
    // kept. False when the file cannot be read.
    bool open_file(const QString& path, bool read_only, bool activate, bool add_to_recent);
    // Windows opened so far that are still there.
    int get_open_count() const;
    // The document windows of a kind that are open, in opening order.
    std::list<RILT_FRAME_WND*> get_opened_frame_wnd_list(const MAL_CLSID& clsid) const;
};
