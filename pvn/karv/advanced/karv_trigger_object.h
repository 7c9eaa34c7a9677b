// The root of one advanced trigger level (or advanced storage-qualifier condition): it
// owns every object of the level in one flat list and the level's canvas snapshots.
#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "wend_data_tree_node.h"

#include "wend_tx_session.h"
#include "wend_tx_tree_object.h"

class KARV_OBJECT;
struct KARV_WIDTH_CACHE;

class KARV_TRIGGER_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    KARV_TRIGGER_OBJECT();
    ~KARV_TRIGGER_OBJECT() override;

    KARV_TRIGGER_OBJECT(const KARV_TRIGGER_OBJECT&) = delete;
    KARV_TRIGGER_OBJECT& operator=(const KARV_TRIGGER_OBJECT&) = delete;

    // Children are the top-level objects (those without parent), in list order.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    // A new top-level object of this level.
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    // Objects are removed by the level's editing, never through the tree: internal error.
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    // The level's trigger-expression text; false when the objects form no complete expression.
    // Only Result objects, none with an input.
    bool holds_nothing_drawn() override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    // Copies between the value sets in every object, last to first; true when all did.
    bool duplicate_trigger(int direction) override;
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    void set_attribute(const char* name, const char* value) override;

    // Takes an object into the level's list (drawn on top of the others); the object
    // belongs to this level from then on.
    void append_object(KARV_OBJECT* object);

    QList<KARV_OBJECT*> m_objects;
    QList<QList<KARV_OBJECT*>*> m_snapshots;
    int m_snapshot_position = 0;
    // Where the canvas's view stands over the level (model units at the diagram's origin): a
    // scroll moves the view, so the places a save writes do not depend on it.
    QPoint m_view_offset;
    // The session's modified mark at each snapshot the canvas stood on since the last change
    // made elsewhere (the change count when the canvas last moved): undo and redo back to one
    // put its mark back, so a level undone to its saved state clears the modified mark.
    QMap<int, WEND_TX_SESSION::MODIFIED_MARK> m_snapshot_marks;
    uint64_t m_marks_changes = 0;
    KARV_WIDTH_CACHE* m_width_cache = nullptr;  // the open KARV_WIDTH_PASS's widths, if any
    // A level read holding an object of a kind this version does not know: its drawing (in
    // its stored form) and its stored expression as read. No condition can be drawn from such
    // a drawing, so while it stays as read the expression read with it is the level's.
    std::unique_ptr<WEND_DATA_TREE_NODE> m_read_drawing;
    std::optional<std::string> m_read_expression;
};
