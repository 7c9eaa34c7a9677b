#pragma once

class WEND_DATA_SIGNAL_SET;
class WEND_TX_INSTANCE;

// The editable signal set of an instance entry. Setters answer whether the value changed;
// a change inside an action is undoable.
class WEND_TX_SIGNAL_SET
{
public:
    WEND_TX_SIGNAL_SET(WEND_TX_INSTANCE* instance, WEND_DATA_SIGNAL_SET* data);
    ~WEND_TX_SIGNAL_SET();

    WEND_TX_INSTANCE* get_instance() const { return m_instance; }
    WEND_DATA_SIGNAL_SET* get_data_signal_set() const { return m_data; }
    const char* get_name() const;

    int get_sample_depth() const;
    bool set_sample_depth(int depth);
    // Null while no top entity is stored.
    const char* get_top_entity_name() const;
    bool set_top_entity_name(const char* name);

private:
    WEND_TX_INSTANCE* m_instance;
    WEND_DATA_SIGNAL_SET* m_data;
};
