#pragma once

#include <string>
#include <utility>
#include <vector>

class CRUM_ADVANCED_TRIGGER_FACTORY;
class WEND_DATA_MNEMONICS;
class WEND_TX_TRIGGER;

// Base of the editor's objects that the session stores in its tree. The session walks them
// through these ten operations (their order is part of the interface): it asks each object
// for its attributes when it saves, and recreates objects with create_child_object and
// feeds them their attributes with set_attribute when it opens a file.
class WEND_TX_TREE_OBJECT
{
public:
    WEND_TX_TREE_OBJECT();
    virtual ~WEND_TX_TREE_OBJECT();

    virtual WEND_TX_TREE_OBJECT* get_child_object(int index) = 0;
    virtual int get_child_count() = 0;
    virtual WEND_TX_TREE_OBJECT* create_child_object(int type) = 0;
    virtual bool delete_child_object(WEND_TX_TREE_OBJECT* child) = 0;
    virtual bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger,
                              int level_number, bool power_up) = 0;
    virtual bool duplicate_trigger(int direction) = 0;
    virtual void add_attributes() = 0;
    virtual void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) = 0;
    virtual void set_attribute(const char* name, const char* value) = 0;
    // True for a drawing with nothing drawn in it (what a level's new drawing holds).
    virtual bool holds_nothing_drawn() { return false; }

    // The type the object was created with; stored so that the same kind comes back on open.
    int get_tree_type() const { return m_tree_type; }
    void set_tree_type(int type) { m_tree_type = type; }

    // Collects the attributes stored by one add_attributes call (used by the session).
    std::vector<std::pair<std::string, std::string>> collect_attributes();

protected:
    // Stores one named text while add_attributes runs.
    void add_attribute(const char* name, const char* value);

private:
    int m_tree_type = 0;
    bool m_collecting = false;
    std::vector<std::pair<std::string, std::string>> m_attributes;
};

// Tree type of the root object of an advanced level, as the session creates it.
constexpr int WEND_TREE_TYPE_LEVEL_ROOT = 0;
