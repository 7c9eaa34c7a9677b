#pragma once

#include "wend_tx_undo_action_atomic.h"

#include <functional>
#include <utility>

// A change of the document made by the data model itself, replayed by two functions.
class WEND_TX_CHANGE : public WEND_TX_UNDO_ACTION_ATOMIC
{
public:
    WEND_TX_CHANGE(std::function<void()> undo, std::function<void()> redo)
        : m_undo(std::move(undo)), m_redo(std::move(redo))
    {
    }

    bool undo() override
    {
        m_undo();
        return true;
    }
    bool redo() override
    {
        m_redo();
        return true;
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
};
