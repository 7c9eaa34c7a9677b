// One searchable text of an advanced-trigger object (its name, bus name, alias or kind)
// as a find target; finding it selects and centres the object.
#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "brik_find.h"

class KARV_OBJECT;
class KARV_OBJECT_WIDGET;

class KARV_OBJECT_FIND_TARGET : public BRIK_FIND_TARGET {
public:
    KARV_OBJECT_FIND_TARGET();
    ~KARV_OBJECT_FIND_TARGET() override;

    // The text for the target's type bit, as 8-bit text kept until the next call.
    const char* get_text() override;
    std::string get_string() override;
    void select() override;

    KARV_OBJECT_WIDGET* m_canvas = nullptr;
    KARV_OBJECT* m_object = nullptr;

private:
    std::string m_string;
};

// Appends the targets of object and, below it, of its inputs top to bottom. When object
// is current, *start becomes the target just before its own (direction 2, up) or its last
// own target (down, all).
void karv_collect_object_find_targets(KARV_OBJECT* object, std::vector<BRIK_FIND_TARGET*>* targets,
                                      KARV_OBJECT_WIDGET* canvas, int direction, KARV_OBJECT* current,
                                      size_t* start);
