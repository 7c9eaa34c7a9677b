// Borrows a compiled view of the design under a client name and gives it back on every
// path out of the scope.
#pragma once

#include "cran_namespace.h"
#include "wikl_manager.h"

// The key under which the advanced trigger canvas asks for the design-database manager.
const int KARV_WIKL_MANAGER_KEY = 0x4b41;

class KARV_BORROWED_NAMESPACE {
public:
    // Borrows from `lender`; gives back through `returner` (the lender when null).
    KARV_BORROWED_NAMESPACE(WIKL_MANAGER* lender, const char* client, int file_type,
                            WIKL_MANAGER* returner = nullptr)
        : m_returner(returner != nullptr ? returner : lender),
          m_client(client),
          m_namespace(lender->get_cran_cmp_action_pt_instance(client, file_type))
    {
    }
    ~KARV_BORROWED_NAMESPACE() { give_back(); }
    KARV_BORROWED_NAMESPACE(const KARV_BORROWED_NAMESPACE&) = delete;
    KARV_BORROWED_NAMESPACE& operator=(const KARV_BORROWED_NAMESPACE&) = delete;

    CRAN_NAMESPACE* get() const { return m_namespace; }
    void give_back()
    {
        if (m_namespace != nullptr) {
            m_returner->unget_cran_cmp_action_pt_instance(m_client);
            m_namespace = nullptr;
        }
    }

private:
    WIKL_MANAGER* m_returner;
    const char* m_client;
    CRAN_NAMESPACE* m_namespace;
};
