// The design-database manager: lends the compiled views of the open design to named
// clients and names the current revision.
//
// Borrows are counted per client and nest: each get that lends a view must be matched
// by one unget of the same client; an unget without a borrow is ignored. An unget does
// not say which view it gives back, so every view a client borrowed stays valid until
// that client's last unget, also when the project closes meanwhile.
#ifndef WIKL_MANAGER_H
#define WIKL_MANAGER_H

#include "cran_namespace.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GLND_WIKL_MANAGER;

// Compiled views, by the file type that asks for them.
enum WIKL_FILE_TYPE : int {
    WIKL_FILE_TYPE_POST_FITTING = 0,
    WIKL_FILE_TYPE_PRE_SYNTHESIS = 3,
};

class WIKL_MANAGER {
public:
    // The process's manager, whatever the key; never null.
    static WIKL_MANAGER* get_wikl_manager(int key = 0);

    // Lends the view of `file_type` (3 pre-synthesis, 0 post-fitting) to `client`. Null
    // for another type, without an open project, or when the design lacks that view.
    // The trailing arguments are ignored.
    CRAN_NAMESPACE* get_cran_cmp_action_pt_instance(const char* client, int file_type, bool = false,
                                                    void* = nullptr, bool = false);
    // Gives back one borrow of `client`; its views are released with its last one.
    void unget_cran_cmp_action_pt_instance(const char* client);
    // The current revision; null without an open project.
    const char* get_revision_name() const;

    // Clients name the database managers they read through (the hierarchy, its names and
    // the compilation database); registering one twice changes nothing.
    void register_manager(CRAN_CMP_MANAGER* manager) { register_handle(manager); }
    void register_manager(CRAN_NAME_MGR* manager) { register_handle(manager); }
    void register_manager(GLND_WIKL_MANAGER* manager) { register_handle(manager); }
    bool is_registered(const void* manager) const { return m_registered.count(manager) != 0; }

    // ---- the host (glendo)
    // Makes a design current; either view may be null (not compiled).
    void set_design(const std::string& revision, std::shared_ptr<CRAN_NAMESPACE> pre_synthesis,
                    std::shared_ptr<CRAN_NAMESPACE> post_fitting);
    // Drops the current design; borrowed views live on until given back.
    void clear_design();
    // Outstanding borrows of `client` (0 for an unknown client).
    int get_borrow_count(const char* client) const;

private:
    WIKL_MANAGER() = default;
    void register_handle(const void* manager)
    {
        if (manager != nullptr) {
            m_registered.insert(manager);
        }
    }

    bool m_open = false;
    std::string m_revision;
    std::shared_ptr<CRAN_NAMESPACE> m_pre_synthesis;
    std::shared_ptr<CRAN_NAMESPACE> m_post_fitting;
    struct BORROWS {
        int count = 0;
        std::vector<std::shared_ptr<CRAN_NAMESPACE>> views;  // each view once
    };
    std::map<std::string, BORROWS> m_borrows;
    std::set<const void*> m_registered;
};

#endif
