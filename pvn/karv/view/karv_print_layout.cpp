#include "view/karv_print_layout.h"

#include <algorithm>

namespace {
// The page holds 800 units each way.
constexpr int PAGE_UNITS = 800;
// Text columns take 9 units a character; each is at least as wide as its title.
constexpr int UNITS_PER_CHARACTER = 9;
constexpr int TYPE_UNITS = 50;
constexpr int MIN_NAME_UNITS = 4 * UNITS_PER_CHARACTER;   // "Name"
constexpr int MIN_ALIAS_UNITS = 5 * UNITS_PER_CHARACTER;  // "Alias"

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

KARV_PRINT_COLUMNS::KARV_PRINT_COLUMNS(int longest_name, int longest_alias, int name_percent, bool show_type,
                                       bool show_alias, int name_title, int alias_title)
{
    const int least_name = std::max(MIN_NAME_UNITS, name_title);
    const int least_alias = std::max(MIN_ALIAS_UNITS, alias_title);
    // The name width option caps the Name and Alias columns alike; a longer text is cut.
    const long long cap = std::max(1LL, static_cast<long long>(name_percent) * PAGE_UNITS / 100);
    auto capped = [&](int characters, int least) {
        const long long wanted = static_cast<long long>(UNITS_PER_CHARACTER) * std::max(0, characters);
        return static_cast<int>(std::max<long long>(least, std::min(wanted, cap)));
    };
    name = capped(longest_name, least_name);
    alias = show_alias ? capped(longest_alias, least_alias) : 0;
    // Wide options leave the waveform at least half its width: both columns give way in
    // proportion, neither below its title.
    const int room = WAVEFORM_UNITS - (show_type ? TYPE_UNITS : 0) - MIN_FIRST_WAVEFORM_UNITS;
    if (name + alias > room) {
        if (show_alias) {
            const int share = static_cast<int>(static_cast<long long>(alias) * room / (alias + name));
            alias = std::max(least_alias, std::min(share, room - least_name));
        }
        name = room - alias;
    }
    waveform = WAVEFORM_UNITS - (show_type ? TYPE_UNITS : 0) - alias - name;
}
