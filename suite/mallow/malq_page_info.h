// Pages of the framework's page-setup dialog: a kind and the child pages below it.
#pragma once

#include <QList>
#include <cstdint>
#include <vector>

// One entry of a colour or font page: its text, the resource number it sets and a
// value of the framework (0 when the page is built).
struct VELQ_ITEM_INFO {
    const char* text;
    int id;
    std::uint64_t value;
};
typedef std::vector<VELQ_ITEM_INFO> VELQ_ITEM_LIST;

class MALQ_PAGE_INFO {
public:
    explicit MALQ_PAGE_INFO(int kind) : m_kind(kind) {}
    // Deletes the child pages.
    virtual ~MALQ_PAGE_INFO();
    MALQ_PAGE_INFO(const MALQ_PAGE_INFO&) = delete;
    MALQ_PAGE_INFO& operator=(const MALQ_PAGE_INFO&) = delete;

    int get_kind() const { return m_kind; }
    // Appends a child page, which this page then owns.
    void add_child(MALQ_PAGE_INFO* child) { m_children.append(child); }
    const QList<MALQ_PAGE_INFO*>& get_children() const { return m_children; }

private:
    int m_kind;
    QList<MALQ_PAGE_INFO*> m_children;
};

// A page that shows a shared list of items (colours or fonts); the list is not owned.
class VELQ_ITEMS_INFO : public MALQ_PAGE_INFO {
public:
    VELQ_ITEMS_INFO(int kind, const VELQ_ITEM_LIST* items) : MALQ_PAGE_INFO(kind), m_items(items) {}
    const VELQ_ITEM_LIST* get_items() const { return m_items; }

private:
    const VELQ_ITEM_LIST* m_items;
};
