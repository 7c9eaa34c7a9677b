/*
 * Deleting a child runs this destructor again, freeing the whole subtree.
 */
#include "malq_page_info.h"

MALQ_PAGE_INFO::~MALQ_PAGE_INFO()
{
    qDeleteAll(m_children);
}
