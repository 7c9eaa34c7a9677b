// A batch of node inserts, as one drop or one node-finder insertion makes.
#pragma once

#include <string>

class KARV_TX_MANAGER;
class WEND_TX_TRIGGER;

// While one is open on a manager:
// - its update_modified_flag broadcasts only the first time: the panes take the update
//   queued and read the mark when it runs, so a drop of n nodes needs one broadcast, not n;
// - the trigger's leaf names are kept in a set, so that each insert finds a repeated name
//   without a walk over every row.
// Batches nest; the GUI thread alone opens them.
class KARV_INSERT_BATCH {
public:
    explicit KARV_INSERT_BATCH(const KARV_TX_MANAGER* manager);
    ~KARV_INSERT_BATCH();
    KARV_INSERT_BATCH(const KARV_INSERT_BATCH&) = delete;
    KARV_INSERT_BATCH& operator=(const KARV_INSERT_BATCH&) = delete;

    // False when a batch is open on the manager and its broadcast already went out;
    // otherwise true, and an open batch counts its broadcast as sent.
    static bool take_broadcast(const KARV_TX_MANAGER* manager);

    enum LEAF { NO_BATCH, KNOWN, UNKNOWN };
    // Whether the trigger has a leaf of that name; NO_BATCH when no batch is open.
    static LEAF find_leaf(const KARV_TX_MANAGER* manager, const WEND_TX_TRIGGER* trigger, const std::string& name);
    // The leaf just appended to the trigger.
    static void note_leaf(const KARV_TX_MANAGER* manager, const WEND_TX_TRIGGER* trigger, const std::string& name);

private:
    const KARV_TX_MANAGER* m_manager;
};
