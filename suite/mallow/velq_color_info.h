// A page-setup page of colour items.
#pragma once

#include "malq_page_info.h"

class VELQ_COLOR_INFO : public VELQ_ITEMS_INFO {
public:
    using VELQ_ITEMS_INFO::VELQ_ITEMS_INFO;
};
