// How a printout of the node table splits into pages: node rows down, samples across.
// Pages run across the samples first, then down the rows.
#pragma once

struct KARV_PRINT_OPTIONS {
    int rows_per_page = 35;
    int columns_per_page = 30;
    int pages_wide = 1;
    int pages_tall = 1;
    int fit_type = 0;  // 1: rows and columns per page follow from pages tall and wide
};

// Widths in page units of the first column band's Alias, Name and waveform columns.
struct KARV_PRINT_COLUMNS {
    // The waveform column of every other band, and the least the first band leaves it.
    static constexpr int WAVEFORM_UNITS = 750;
    static constexpr int MIN_FIRST_WAVEFORM_UNITS = WAVEFORM_UNITS / 2;
    // longest_name and longest_alias in characters (a group's name counted with its tree
    // marks); name_percent: the name width option, the cap of both text columns;
    // name_title and alias_title: the units the columns' titles take in the page's font,
    // below which neither column goes (nor below its title's characters).
    KARV_PRINT_COLUMNS(int longest_name, int longest_alias, int name_percent, bool show_type, bool show_alias,
                       int name_title = 0, int alias_title = 0);

    int name = 0;
    int alias = 0;  // 0 when the column is not shown
    int waveform = 0;
};

class KARV_PRINT_LAYOUT {
public:
    // shown_rows: node rows the view shows; depth: samples per acquisition.
    KARV_PRINT_LAYOUT(int shown_rows, int depth, const KARV_PRINT_OPTIONS& options);

    int rows_per_page() const { return m_rows_per_page; }
    int columns_per_page() const { return m_columns_per_page; }
    int pages_across() const { return m_pages_across; }
    int pages_down() const { return m_pages_down; }
    int page_count() const { return m_pages_across * m_pages_down; }
    // Page p counts from 0.
    int row_band(int page) const { return m_pages_across > 0 ? page / m_pages_across : 0; }
    int column_band(int page) const { return m_pages_across > 0 ? page % m_pages_across : 0; }
    int first_sample(int page) const { return column_band(page) * m_columns_per_page; }
    // One past the page's last sample.
    int end_sample(int page) const;
    // Shown rows before the page's first one.
    int rows_before(int page) const { return row_band(page) * m_rows_per_page; }
    // Height of a row in page units: at most 30, smaller when many rows share the page.
    int row_height(int node_rows) const;
    // Whether the page prints under a printer range (from 0: the whole printout).
    static bool in_range(int page, int from, int to) { return from == 0 || (page + 1 >= from && page + 1 <= to); }

private:
    int m_depth;
    int m_rows_per_page;
    int m_columns_per_page;
    int m_pages_across;
    int m_pages_down;
};
