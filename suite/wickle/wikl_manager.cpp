/*
 * Lends raw view pointers and keeps them alive through a ledger of shared pointers, keyed by the
 * client's text. The current design sits in members of its own, so replacing or clearing it leaves
 * the ledger alone, while a new borrow sees just what set_design put there last.
 */
#include "wikl_manager.h"

#include <algorithm>

WIKL_MANAGER* WIKL_MANAGER::get_wikl_manager(int)
{
    static WIKL_MANAGER manager;
    return &manager;
}

CRAN_NAMESPACE* WIKL_MANAGER::get_cran_cmp_action_pt_instance(const char* client, int file_type, bool, void*,
                                                              bool)
{
    if (!m_open || !client)
        return nullptr;
    std::shared_ptr<CRAN_NAMESPACE> view;
    if (file_type == WIKL_FILE_TYPE_PRE_SYNTHESIS)
        view = m_pre_synthesis;
    else if (file_type == WIKL_FILE_TYPE_POST_FITTING)
        view = m_post_fitting;
    if (!view)
        return nullptr;
    // Reached only with a view in hand, so a refused call leaves no entry behind.
    BORROWS& borrows = m_borrows[client];
    ++borrows.count;
    // A client that takes pre-synthesis twice and post-fitting once has count 3 but two views;
    // repeats need no second owner, as all go together at zero.
    if (std::find(borrows.views.begin(), borrows.views.end(), view) == borrows.views.end())
        borrows.views.push_back(view);
    return view.get();
}

void WIKL_MANAGER::unget_cran_cmp_action_pt_instance(const char* client)
{
    if (!client)
        return;
    const auto it = m_borrows.find(client);
    if (it == m_borrows.end())
        return;
    // Erasing the entry drops its shared pointers, which destroys a view that nothing else holds.
    if (--it->second.count == 0)
        m_borrows.erase(it);
}

const char* WIKL_MANAGER::get_revision_name() const
{
    return m_open ? m_revision.c_str() : nullptr;
}

void WIKL_MANAGER::set_design(const std::string& revision, std::shared_ptr<CRAN_NAMESPACE> pre_synthesis,
                              std::shared_ptr<CRAN_NAMESPACE> post_fitting)
{
    m_open = true;
    m_revision = revision;
    m_pre_synthesis = std::move(pre_synthesis);
    m_post_fitting = std::move(post_fitting);
}

void WIKL_MANAGER::clear_design()
{
    m_open = false;
    m_revision.clear();
    m_pre_synthesis.reset();
    m_post_fitting.reset();
}

int WIKL_MANAGER::get_borrow_count(const char* client) const
{
    if (!client)
        return 0;
    const auto it = m_borrows.find(client);
    return it == m_borrows.end() ? 0 : it->second.count;
}
