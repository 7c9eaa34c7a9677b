// A page-setup page of font items.
#pragma once

#include "malq_page_info.h"

class VELQ_FONT_INFO : public VELQ_ITEMS_INFO {
public:
    using VELQ_ITEMS_INFO::VELQ_ITEMS_INFO;
};
