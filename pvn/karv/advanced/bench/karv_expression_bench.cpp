// What the canvas does with a large advanced trigger level on every repaint and edit:
// the validated expression, the label text of the Result (both passes) and the layout of
// every root. Four levels of about 1,000 objects, all expanded: a Logical And over 999
// Nodes; a balanced tree of logical operators over bitwise ones over Nodes and Bus Values;
// a chain of 250 Logical Or, each over three Nodes and the rest; 250 nested Bitwise Not over
// a Bus of 747 Nodes under a Reduction Or. The chains go as deep as objects may nest. Best
// and median of 20 runs are printed beside the goals.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"

namespace {

using CLOCK = std::chrono::steady_clock;

constexpr int RUNS = 20;

KARV_OBJECT* make(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int type)
{
    auto* object = static_cast<KARV_OBJECT*>(parent ? parent->create_child_object(0) : level.create_child_object(0));
    if (!object) {
        std::fprintf(stderr, "the objects nest deeper than %d levels\n", KARV_OBJECT::MAX_NESTING);
        std::exit(2);
    }
    object->set_type(type);
    object->m_property.set_int_value(KARV_INT_EXPANDED, 1, KARV_PROPERTY_NORMAL);
    return object;
}

KARV_OBJECT* make_op(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int type, int parameter, int value)
{
    KARV_OBJECT* object = make(level, parent, type);
    object->m_property.set_int_value(parameter, value, KARV_PROPERTY_NORMAL);
    return object;
}

int g_names = 0;

KARV_OBJECT* make_node(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent)
{
    KARV_OBJECT* node = make(level, parent, KARV_TYPE_NODE);
    const QString name = QStringLiteral("top|block_%1|sig_%2").arg(g_names % 37).arg(g_names);
    ++g_names;
    node->m_property.set_string_value(KARV_STRING_NAME, name, KARV_PROPERTY_NORMAL);
    return node;
}

KARV_OBJECT* make_value(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent)
{
    KARV_OBJECT* value = make(level, parent, KARV_TYPE_BUS_VALUE);
    value->m_property.set_int_value(KARV_INT_CONFIGURABLE, 1, KARV_PROPERTY_NORMAL);
    value->m_property.set_string_value(KARV_STRING_BUS_VALUE, QString::number(g_names++ % 2), KARV_PROPERTY_NORMAL);
    return value;
}

void build_wide_and(KARV_TRIGGER_OBJECT& level)
{
    KARV_OBJECT* result = make(level, nullptr, KARV_TYPE_RESULT);
    KARV_OBJECT* op = make_op(level, result, KARV_TYPE_LOGICAL, KARV_INT_LOGICAL, 1);
    for (int i = 0; i < 999; ++i) {
        make_node(level, op);
    }
}

// A leaf of the logical tree: Reduction Or over (Bitwise And | Bitwise Xor) of pairs of a
// one-Node Bus and a Bus Value, 10 objects.
void build_bitwise_leaf(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent)
{
    KARV_OBJECT* reduce = make_op(level, parent, KARV_TYPE_REDUCTION, KARV_INT_REDUCTION, 1);
    KARV_OBJECT* both = make_op(level, reduce, KARV_TYPE_BITWISE, KARV_INT_BITWISE, 2);
    for (int op : {1, 3}) {
        KARV_OBJECT* pair = make_op(level, both, KARV_TYPE_BITWISE, KARV_INT_BITWISE, op);
        make_node(level, make(level, pair, KARV_TYPE_BUS));
        make_value(level, pair);
    }
}

void build_logical_tree(KARV_TRIGGER_OBJECT& level, KARV_OBJECT* parent, int leaves, int depth)
{
    if (leaves == 1) {
        build_bitwise_leaf(level, parent);
        return;
    }
    KARV_OBJECT* op = make_op(level, parent, KARV_TYPE_LOGICAL, KARV_INT_LOGICAL, 1 + depth % 3);
    build_logical_tree(level, op, leaves / 2, depth + 1);
    build_logical_tree(level, op, leaves - leaves / 2, depth + 1);
}

void build_balanced(KARV_TRIGGER_OBJECT& level)
{
    KARV_OBJECT* result = make(level, nullptr, KARV_TYPE_RESULT);
    build_logical_tree(level, result, 91, 0);  // 91 leaves of 10 and 90 operators
}

void build_chain(KARV_TRIGGER_OBJECT& level)
{
    KARV_OBJECT* parent = make(level, nullptr, KARV_TYPE_RESULT);
    for (int i = 0; i < 250; ++i) {
        KARV_OBJECT* op = make_op(level, parent, KARV_TYPE_LOGICAL, KARV_INT_LOGICAL, 2);
        for (int n = 0; n < 3; ++n) {
            make_node(level, op);
        }
        parent = op;
    }
    make_node(level, parent);
}

void build_not_chain(KARV_TRIGGER_OBJECT& level)
{
    KARV_OBJECT* result = make(level, nullptr, KARV_TYPE_RESULT);
    KARV_OBJECT* parent = make_op(level, result, KARV_TYPE_REDUCTION, KARV_INT_REDUCTION, 1);
    for (int i = 0; i < 250; ++i) {
        parent = make_op(level, parent, KARV_TYPE_BITWISE, KARV_INT_BITWISE, 0);
    }
    KARV_OBJECT* bus = make(level, parent, KARV_TYPE_BUS);
    for (int i = 0; i < 747; ++i) {
        make_node(level, bus);
    }
}

struct FIGURE {
    double best_ms;
    double median_ms;
};

FIGURE measure(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        const CLOCK::time_point start = CLOCK::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(CLOCK::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

void print(const char* what, const FIGURE& figure, double goal_ms)
{
    std::printf("  %-28s best %7.3f ms  median %7.3f ms  (goal <= %.0f ms)%s\n", what, figure.best_ms,
                figure.median_ms, goal_ms, figure.median_ms <= goal_ms ? "" : "  OVER");
}

void run(const char* shape, const std::function<void(KARV_TRIGGER_OBJECT&)>& build)
{
    KARV_TRIGGER_OBJECT level;
    build(level);
    KARV_OBJECT* result = level.m_objects.first();
    std::string text;
    bool complete = false;
    const FIGURE equation = measure([&] { complete = level.get_equation(text, nullptr, nullptr, 1, false); });
    size_t label_size = 0;
    const FIGURE label = measure([&] {
        QString selected;
        QString unselected;
        result->get_label_text(unselected, false, 0);
        result->get_label_text(selected, true, 0);
        label_size = unselected.size();
    });
    const FIGURE layout = measure([&] {
        for (KARV_OBJECT* object : level.m_objects) {
            if (!object->m_parent) {
                object->layout_inputs();
            }
        }
    });
    std::printf("%s: %d objects, expression %zu characters (%s), label %zu characters\n", shape,
                static_cast<int>(level.m_objects.size()), text.size(), complete ? "valid" : "invalid", label_size);
    print("validated get_equation", equation, 2);
    print("label text of the Result", label, 2);
    print("layout_inputs of every root", layout, 10);
}

}  // namespace

int main()
{
    run("Logical And over 999 Nodes", build_wide_and);
    run("balanced bitwise/logical tree", build_balanced);
    run("chain of 250 Logical Or", build_chain);
    run("250 nested Bitwise Not", build_not_chain);
    return 0;
}
