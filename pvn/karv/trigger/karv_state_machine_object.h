// The state-based trigger flow of one trigger: its states' names, bodies and types, and the
// whole flow text as one cache; stored in the session as one text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "wend_tx_tree_object.h"

typedef int KARV_STATE_TYPE;

class KARV_STATE_MACHINE_OBJECT : public WEND_TX_TREE_OBJECT {
public:
    static constexpr const char* FLOW_ATTRIBUTE = "state_machine_flow_expression";

    // Everything the object holds, as one value: undo and redo put it back exactly.
    struct SNAPSHOT {
        int state_count = 1;
        QStringList state_names;
        QStringList state_texts;
        QString unified_text;
        QList<KARV_STATE_TYPE> state_types;
        bool operator==(const SNAPSHOT& other) const;
    };

    KARV_STATE_MACHINE_OBJECT();
    ~KARV_STATE_MACHINE_OBJECT() override;

    // A state-flow object has no children and no equation: these are internal errors.
    WEND_TX_TREE_OBJECT* get_child_object(int index) override;
    int get_child_count() override;
    WEND_TX_TREE_OBJECT* create_child_object(int type) override;
    bool delete_child_object(WEND_TX_TREE_OBJECT* child) override;
    bool get_equation(std::string& text, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int level_number,
                      bool power_up) override;
    bool duplicate_trigger(int direction) override;
    // Stores the whole flow text (LF line ends, UTF-8) under FLOW_ATTRIBUTE.
    void add_attributes() override;
    void generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY* factory) override;
    // Restores the flow from FLOW_ATTRIBUTE (UTF-8); other names are ignored.
    void set_attribute(const char* name, const char* value) override;

    int get_state_count() const { return m_state_count; }
    // Keeps names and bodies beyond the count; clears the cache.
    void set_state_count(int count);
    // The stored name, or "ST<i+1>" when it is missing or empty.
    void get_state_name(int index, QString* out) const;
    void set_state_name(int index, const QString& name);
    // The stored body; "" when missing.
    void get_state_text(int index, QString* out) const;
    // Stores the body (unless index is -1) and clears the cache.
    void set_state_text(int index, const QString& body);
    KARV_STATE_TYPE get_state_type(int index) const;
    // Overwrites an existing entry only.
    void set_state_type(int index, KARV_STATE_TYPE type);

    // The cache when set, else the canonical layout (which then becomes the cache).
    QString get_unified_text();
    // The canonical layout of the states, whatever the cache holds (CR LF line ends).
    QString get_canonical_text() const;
    // Splits a whole flow text into states; the cache keeps the text as given.
    void set_unified_text(const QString& text);
    void clear_cache() { m_unified_text.clear(); }
    // The flow as a session stores it: the unified text with LF line ends.
    QString get_stored_text();

    SNAPSHOT get_snapshot() const;
    void set_snapshot(const SNAPSHOT& snapshot);

private:
    int m_state_count = 1;
    QStringList m_state_names;
    QStringList m_state_texts;
    QString m_unified_text;
    QList<KARV_STATE_TYPE> m_state_types;
};
