#include "view/karv_print_layout.h"

#include <algorithm>

namespace {
// The page holds 800 units each way.
constexpr int PAGE_UNITS = 800;

// The options come from the user's settings: a count below one would divide by zero.
int at_least_one(int value)
{
    return std::max(1, value);
}

int pages_for(int items, int per_page)
{
    return items <= 0 ? 0 : static_cast<int>((static_cast<long long>(items) + per_page - 1) / per_page);
}
}  // namespace

KARV_PRINT_LAYOUT::KARV_PRINT_LAYOUT(int shown_rows, int depth, const KARV_PRINT_OPTIONS& options)
    : m_depth(std::max(0, depth))
{
    shown_rows = std::max(0, shown_rows);
    if (options.fit_type == 1) {
        m_rows_per_page = shown_rows / at_least_one(options.pages_tall) + 1;
        m_columns_per_page = m_depth / at_least_one(options.pages_wide) + 1;
    } else {
        m_rows_per_page = at_least_one(options.rows_per_page);
        m_columns_per_page = at_least_one(options.columns_per_page);
    }
    m_pages_across = pages_for(m_depth, m_columns_per_page);
    m_pages_down = pages_for(shown_rows, m_rows_per_page);
}

int KARV_PRINT_LAYOUT::end_sample(int page) const
{
    return static_cast<int>(std::min<long long>(m_depth, static_cast<long long>(first_sample(page)) + m_columns_per_page));
}

int KARV_PRINT_LAYOUT::row_height(int node_rows) const
{
    return std::min(30, PAGE_UNITS / (std::min(std::max(0, node_rows), m_rows_per_page) + 1));
}
