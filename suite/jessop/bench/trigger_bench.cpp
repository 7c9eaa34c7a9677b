// Time the simulated device takes to evaluate its whole trigger search (2^20 samples of the
// example design) for each kind of trigger, and for each instance of the example session;
// prints the best of a few runs of each on one core.
#include "jesp_capture.h"
#include "jesp_environment.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_manager.h"
#include "wend_data_node_types.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_tree_node.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures how long a planned capture takes to search for its trigger, against a goal in seconds.
// Each kind() call builds a session of its own and passes its log to time_search, and main then
// does the same for the instances of a saved session. The model is shared and must be loaded
// before the first search is planned. The all_met flag only ever goes from true to false, on a
// slow search or a setup that cannot run, and decides between exit status 0 and 2; status 1 means
// no device model or no example session.
constexpr double GOAL = 0.5;
std::shared_ptr<const JESP_DEVICE_MODEL> model;
bool all_met = true;

WEND_DATA_NODE node(const std::string& name, int depth = 0, bool group = false)
{
    WEND_DATA_NODE n;
    n.name = name;
    n.depth = depth;
    n.group = group;
    return n;
}

// Gives 21 rows: the group timer|count at depth 0, its bits 15 down to 0 at depth 1, then four
// single wires. Each call returns a new list without conditions, so a caller can edit its copy
// freely.
std::vector<WEND_DATA_NODE> rows()
{
    std::vector<WEND_DATA_NODE> r = {node("timer|count", 0, true)};
    for (int b = 15; b >= 0; --b)
        r.push_back(node("timer|count[" + std::to_string(b) + "]", 1));
    for (const char* n : {"timer|tick", "uart_tx", "mem|we", "ctrl|state.RUN"})
        r.push_back(node(n));
    return r;
}
// Matches the whole name, so "timer|count" finds the group row and not one of its bits. The name
// must be in the list, since the search result is dereferenced directly. The reference points into
// the vector and holds only while that is not resized.
WEND_DATA_NODE& row(std::vector<WEND_DATA_NODE>& r, const std::string& name)
{
    return *std::find_if(r.begin(), r.end(), [&](const WEND_DATA_NODE& n) { return n.name == name; });
}
// Spells the bus as a braced list of quoted bits, highest first: {'timer|count[15]', and so on to
// 'timer|count[0]'}. After bit 0 the closing brace takes the place of the comma.
std::string count_bus()
{
    std::string text = "{";
    for (int b = 15; b >= 0; --b)
        text += "'timer|count[" + std::to_string(b) + "]'" + (b > 0 ? "," : "}");
    return text;
}

void time_search(const char* what, WEND_DATA_LOG* log)
{
    // Planning happens once, outside the timed loop, so only the search itself is measured.
    const auto capture = JESP_CAPTURE::plan(log, model);
    if (!capture->get_error().empty() || !capture->is_device_capture()) {
        std::printf("%-52s cannot run: %s\n", what, capture->get_error().c_str());
        all_met = false;
        return;
    }
    double best = 1e9;
    int64_t fired = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        // Each round overwrites the count, so the printed number of triggers is that of the last
        // round and not a sum of three.
        fired = capture->search(JESP_CAPTURE::TRIGGER_SEARCH_LIMIT);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    all_met = all_met && best <= GOAL;
    std::printf("%-52s %.3f s (goal %.1f s), %lld triggers\n", what, best, GOAL, static_cast<long long>(fired));
}

// A session of one instance over the design's rows, set up by the kind.
void kind(const char* what, const std::function<void(std::vector<WEND_DATA_NODE>&, WEND_DATA_TRIGGER*)>& setup,
          const std::function<void(WEND_DATA_SESSION*, WEND_DATA_TRIGGER*)>& more = {})
{
    WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
    WEND_DATA_SESSION* session = manager->create_session("trigger_bench.lmq");
    WEND_DATA_INSTANCE* instance = session->create_lumascope_instance("bench");
    WEND_DATA_SIGNAL_SET* set = instance->create_signal_set("set");
    WEND_DATA_TRIGGER* trigger = set->create_trigger("trig");
    set->set_sample_depth(1024);
    std::vector<WEND_DATA_NODE> r = rows();
    // The setup changes the trigger and this copy of the rows. Only the trigger receives the
    // edited copy; the signal set gets a fresh rows() with no conditions.
    setup(r, trigger);
    std::string error;
    if (!set->get_nodes().set_rows(rows(), &error) || !trigger->get_nodes().set_rows(r, &error)) {
        std::printf("%s: rows refused: %s\n", what, error.c_str());
        all_met = false;
    } else {
        // The extra step runs once both row lists are accepted and before the log is created and
        // the capture planned, so an instance it adds is already in the session by then.
        if (more)
            more(session, trigger);
        time_search(what, trigger->create_log(nullptr));
    }
    // Reached on both paths, so the next kind can create its session under the same name.
    manager->close_session(session);
}

// Switches the trigger to state-based flow and stores the text as an attribute of a new tree node,
// whose ownership moves to the trigger.
void flow(WEND_DATA_TRIGGER* t, const std::string& text)
{
    t->get_acquisition().state_based_flow = true;
    auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
    tree->add_attribute("state_machine_flow_expression", text);
    t->set_state_machine_tree(std::move(tree));
}

} // namespace

int main(int argc, char** argv)
{
    JESP_ENVIRONMENT::use_default();
    JESP_ENVIRONMENT::DEVICE device;
    std::string error;
    // The model is loaded only when a device was selected, because the second half of the
    // condition reads that device's design and program.
    if (!JESP_ENVIRONMENT::get_selected_device(nullptr, &device) ||
        !(model = JESP_DEVICE_MODEL::load(device.design, device.program, &error))) {
        std::printf("no device model: %s\n", error.c_str());
        return 1;
    }
    std::printf("search of %lld samples per trigger, best of 3:\n",
                static_cast<long long>(JESP_CAPTURE::TRIGGER_SEARCH_LIMIT));
    kind("basic AND: a tick while count[5] is high", [](auto& r, auto*) {
        row(r, "timer|tick").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        row(r, "timer|count[5]").conditions[0].condition[0] = WEND_CTYPE_HIGH;
    });
    kind("basic OR: a write or a falling serial line", [](auto& r, auto* t) {
        t->set_trigger_level_type(0, WEND_LTYPE_BASIC_OR);
        row(r, "mem|we").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        row(r, "uart_tx").conditions[0].condition[0] = WEND_CTYPE_FALLING_EDGE;
    });
    // Both bounds are exclusive, so the values 1001 to 1004 match. The comparison sits on the
    // group row because it concerns the bus as a whole.
    kind("comparison: 16-bit count in (1000, 1005)", [](auto& r, auto* t) {
        t->set_trigger_level_type(0, WEND_LTYPE_COMPARISON);
        row(r, "timer|count").conditions[0].comparison[0] = {true, WEND_CTYPE_COMPARE_GREATER_THAN,
                                                             WEND_CTYPE_COMPARE_LESS_THAN, 1000, 1005};
    });
    kind("sequential: ten levels", [](auto& r, auto* t) {
        t->set_trigger_level_count(10);
        // Even levels wait for a write and odd ones for a tick, so the sequence starts with mem|we
        // and ends at level 9 with timer|tick.
        for (int l = 0; l < 10; ++l)
            row(r, l % 2 ? "timer|tick" : "mem|we").conditions[0].condition[l] = WEND_CTYPE_RISING_EDGE;
    });
    // The tick alone is the trigger condition; uart_tx and count[6] are the two rows marked for
    // transitions, which the qualifier uses.
    kind("storage qualifier: transitional, with discontinuities", [](auto& r, auto* t) {
        row(r, "timer|tick").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        row(r, "uart_tx").transition_enabled = true;
        row(r, "timer|count[6]").transition_enabled = true;
        t->set_storage_qualifier_type(WEND_SQ_TRANSITIONAL);
        t->set_storage_qualifier_gap_record(true);
    });
    kind("storage qualifier: start/stop", [](auto& r, auto* t) {
        row(r, "timer|tick").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        // The qualifier's two conditions go into sq_condition, slots 1 and 2, apart from
        // condition[0], which holds the trigger's own tick.
        row(r, "mem|we").conditions[0].sq_condition[1] = WEND_CTYPE_RISING_EDGE;
        row(r, "uart_tx").conditions[0].sq_condition[2] = WEND_CTYPE_FALLING_EDGE;
        t->set_storage_qualifier_type(WEND_SQ_START_STOP);
    });
    // The rows stay without conditions here, as the whole trigger is in the expression: the
    // counted tick must hold together with either the bus comparison or uart_tx.
    kind("advanced: a counted tick and an equality on a bus", [](auto&, auto* t) {
        t->set_trigger_level_type(0, WEND_LTYPE_ADVANCED);
        t->set_advanced_trigger_expression(
            0, ("and(ec(8,5,e,1,'timer|tick'),or(compare(256,==," + count_bus() + ",cc,uc),'uart_tx'))").c_str());
    });
    kind("state-based flow: a counter and a flag", [](auto& r, auto* t) {
        row(r, "timer|tick").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        row(r, "uart_tx").conditions[0].condition[1] = WEND_CTYPE_FALLING_EDGE;
        t->set_trigger_level_count(2);
        WEND_DATA_STATE_FLOW_RESOURCES& res = t->get_state_flow_resources();
        res.set_counter_count(1);
        res.set_counter_name(0, "c1");
        res.set_counter_width(0, 8);
        res.set_flag_count(1);
        res.set_flag_name(0, "f1");
        // The branches are tried in order, so a sample with both conditions sets f1 and leaves its
        // tick uncounted. With c1 starting at 0 and f1 set early, four ticks raise c1 to 4 and the
        // fifth triggers. If f1 is still clear at that fifth tick, the last branch counts on to 5.
        flow(t, "state ST1:\nif (condition2) set f1;\nelse if (condition1 && c1 == 4 && f1) trigger;\n"
                "else if (condition1) increment c1;");
    });
    kind(
        "trigger in from another instance",
        [](auto& r, auto*) { row(r, "timer|tick").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE; },
        [](WEND_DATA_SESSION* session, WEND_DATA_TRIGGER* t) {
            // The second instance joins the same session, with its own signal set and a trigger on
            // a rising mem|we.
            WEND_DATA_SIGNAL_SET* set = session->create_lumascope_instance("other")->create_signal_set("set");
            WEND_DATA_TRIGGER* other = set->create_trigger("trig");
            set->set_sample_depth(256);
            std::vector<WEND_DATA_NODE> r = rows();
            row(r, "mem|we").conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
            set->get_nodes().set_rows(rows());
            other->get_nodes().set_rows(r);
            other->get_trigger_out().enabled = true;
            // The link needs both ends: the other trigger's output is enabled above, and this
            // input names its source by the instance name, which must equal the "other" given at
            // creation.
            t->get_trigger_in().enabled = true;
            t->get_trigger_in().source = WEND_TRIGGER_IO_INSTANCE;
            t->get_trigger_in().instance_name = "other";
            t->get_trigger_in().condition = WEND_CTYPE_HIGH;
        });

    // The example session's instances, as saved.
    const std::string example = argc > 1 ? argv[1] : EXAMPLE_SESSION_FILE;
    WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
    WEND_DATA_SESSION* session = manager->open_session(example.c_str());
    if (session == nullptr) {
        std::printf("cannot open %s: %s\n", example.c_str(), manager->get_last_error().c_str());
        return 1;
    }
    for (int i = 0; i < session->get_num_instances(); ++i) {
        WEND_DATA_INSTANCE* instance = session->get_instance_at(i);
        WEND_DATA_SIGNAL_SET* set = instance->get_global_signal_set();
        WEND_DATA_TRIGGER* trigger = set ? set->get_global_trigger() : nullptr;
        // An instance without a signal set or trigger is passed over and does not count as a
        // missed goal.
        if (trigger == nullptr)
            continue;
        time_search(("example " + std::string(instance->get_name())).c_str(), trigger->create_log(nullptr));
    }
    manager->close_session(session);
    std::printf(all_met ? "every goal met\n" : "some goal missed\n");
    return all_met ? 0 : 2;
}
