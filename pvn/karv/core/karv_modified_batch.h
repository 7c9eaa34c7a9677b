// A batch of edits whose modified-mark broadcasts go out once.
#pragma once

class KARV_TX_MANAGER;

// While one is open on a manager, its update_modified_flag broadcasts only the first time:
// the panes take the update queued and read the mark when it runs, so a drop of n nodes
// needs one broadcast, not n. Batches nest; the GUI thread alone opens them.
class KARV_MODIFIED_BATCH {
public:
    explicit KARV_MODIFIED_BATCH(const KARV_TX_MANAGER* manager);
    ~KARV_MODIFIED_BATCH();
    KARV_MODIFIED_BATCH(const KARV_MODIFIED_BATCH&) = delete;
    KARV_MODIFIED_BATCH& operator=(const KARV_MODIFIED_BATCH&) = delete;

    // False when a batch is open on the manager and its broadcast already went out;
    // otherwise true, and an open batch counts its broadcast as sent.
    static bool take_broadcast(const KARV_TX_MANAGER* manager);

private:
    const KARV_TX_MANAGER* m_manager;
};
