// A page-setup page of colour items; the item list is shared and not owned.
#pragma once

#include "malq_page_info.h"

class VELQ_COLOR_INFO : public MALQ_PAGE_INFO {
public:
    VELQ_COLOR_INFO(int kind, const VELQ_ITEM_LIST* items) : MALQ_PAGE_INFO(kind), m_items(items) {}
    const VELQ_ITEM_LIST* get_items() const { return m_items; }

private:
    const VELQ_ITEM_LIST* m_items;
};
