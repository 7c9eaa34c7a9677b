// Repaints of the advanced trigger canvas over a level of 1,000 objects: the example
// session's advanced level (Result <- Logical And (Equality (Bus, Bus Value), Node)) grown by
// groups under its Logical And that use every object kind (comparisons, bitwise, reduction,
// shift, detector, counter, bit values, custom HDL, CIRN, Nodes with aliases), plus a few
// loose top-level objects. The canvas is a shown window of 1,200 x 800 px, repainted as the
// window repaints it; each figure is the best of three but the first paints at each zoom and
// the first visits of the pages; as it is and with Qt's AVX code paths off, with the calls
// into Qt's span filler a run makes (KARV_QT_FILL_PROBE).
//   karv_canvas_bench [--save out.lmq]   (--save writes the grown session for the program)
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_text_cache.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_enum.h"
#include "core/bench/karv_bench_figures.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {

constexpr int OBJECTS = 1000;
constexpr double FRAME_MS = 16;
constexpr double ZOOM_STEP_MS = 20;

const char* const COMPARISONS[] = {
    "Constant Unsigned Less Than", "Constant Unsigned Equality", "Constant Unsigned Greater Than",
    "Variable Unsigned Inequality", "Constant Signed Less Than or Equal To", "Variable Signed Greater Than",
    "Constant Unsigned True", "Variable Signed False"};
const char* const BITWISE[] = {"Bitwise And", "Bitwise Or", "Bitwise Xor", "Bitwise Complement"};
const char* const REDUCTIONS[] = {"Reduction And", "Reduction Or", "Reduction Xor"};
const char* const SHIFTS[] = {"Logical Left Shift", "Logical Right Shift", "Rotate Left Shift",
                              "Rotate Right Shift", "Arithmetic Left Shift", "Arithmetic Right Shift"};
const char* const COUNTERS[] = {"Registered Continuous Counter", "Registered Event Counter",
                                "Registered State Counter", "Dynamic Continuous Counter",
                                "Dynamic Event Counter", "Dynamic State Counter"};
const char* const BIT_VALUES[] = {"Constant High", "Constant Low", "Variable High", "Variable Low"};
const char* const LOGICAL[] = {"Logical Or", "Logical Xor", "Logical And"};
const char* const BITS[] = {"cpu|W_pc[0]", "cpu|W_pc[1]", "cpu|W_pc[2]", "cpu|W_pc[3]", "uart_tx", "uart_rx"};

template <size_t N>
const char* pick(const char* const (&names)[N], int i)
{
    return names[static_cast<size_t>(i) % N];
}

struct GROWER {
    KARV_TRIGGER_OBJECT* level;
    int bits = 0;

    KARV_OBJECT* add(KARV_OBJECT* parent, const char* kind)
    {
        auto* object =
            static_cast<KARV_OBJECT*>(parent ? parent->create_child_object(0) : level->create_child_object(0));
        if (object == nullptr) {
            std::fprintf(stderr, "cannot add an object\n");
            std::exit(2);
        }
        object->m_property.set_parameter(KARV_INT_EXPANDED, 1);
        object->set_kind(QString::fromLatin1(kind));
        return object;
    }
    KARV_OBJECT* node(KARV_OBJECT* parent)
    {
        KARV_OBJECT* object = add(parent, "Node");
        object->set_type(KARV_TYPE_NODE);
        object->set_name(pick(BITS, bits++));
        return object;
    }
    KARV_OBJECT* bus(KARV_OBJECT* parent, int members)
    {
        KARV_OBJECT* object = add(parent, "Bus");
        for (int i = 0; i < members; ++i) {
            node(object);
        }
        return object;
    }
    KARV_OBJECT* value(KARV_OBJECT* parent, int i)
    {
        KARV_OBJECT* object = add(parent, i % 2 ? "Variable Bus Value" : "Constant Bus Value");
        object->m_property.set_parameter(KARV_INT_DISPLAY_FORMAT, 0);
        object->m_property.set_string_value(KARV_STRING_BUS_VALUE, QString::number(i % 4), KARV_PROPERTY_CURRENT);
        return object;
    }
    // About 30 objects under parent, the kinds chosen by i.
    void group(KARV_OBJECT* parent, int i)
    {
        KARV_OBJECT* op = add(parent, pick(LOGICAL, i));
        KARV_OBJECT* compare = add(op, pick(COMPARISONS, i));
        bus(compare, 2);
        value(compare, i);
        KARV_OBJECT* reduce = add(op, pick(REDUCTIONS, i));
        const char* bitwise = pick(BITWISE, i);
        KARV_OBJECT* bits_op = add(reduce, bitwise);
        bus(bits_op, 2);
        if (std::string(bitwise) != "Bitwise Complement") {
            value(bits_op, i + 1);
        }
        KARV_OBJECT* shift = add(add(op, "Reduction Or"), pick(SHIFTS, i));
        shift->m_property.set_int_value_text(KARV_INT_SHIFT_DISTANCE, QString::number(1 + i % 3), KARV_PROPERTY_CURRENT);
        bus(shift, 2);
        KARV_OBJECT* detector = add(op, "Edge and Level Detector");
        detector->m_property.set_string_value(KARV_STRING_PATTERN, QStringLiteral("RX"), KARV_PROPERTY_CURRENT);
        bus(detector, 2);
        node(add(op, pick(COUNTERS, i)));
        add(add(op, "Logical Not"), pick(BIT_VALUES, i));
        KARV_OBJECT* hdl = add(op, "Custom Trigger HDL");
        hdl->m_property.set_string_value(KARV_STRING_CONFIG_BITSTREAM, QStringLiteral("0110"), KARV_PROPERTY_CURRENT);
        bus(hdl, 2);
        KARV_OBJECT* named = node(op);
        named->m_property.set_string_value(KARV_STRING_ALIAS, QStringLiteral("flag_%1").arg(i), KARV_PROPERTY_CURRENT);
    }
};

// The example's Logical And, under the level's Result.
KARV_OBJECT* example_and(KARV_TRIGGER_OBJECT* level)
{
    for (KARV_OBJECT* object : level->m_objects) {
        if (object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_RESULT && !object->m_inputs.isEmpty()) {
            return object->m_inputs.first();
        }
    }
    return nullptr;
}

KARV_BENCH_FILL_COUNTER* g_fills = nullptr;

KARV_BENCH_FIGURE best_of_three(const std::function<void()>& work)
{
    KARV_BENCH_FIGURE best;
    const long long fills_before = g_fills->calls();
    for (int run = 0; run < 3; ++run) {
        const KARV_BENCH_TIMER timer;
        work();
        best.keep_best(timer);
    }
    best.fills = g_fills->counting() ? (g_fills->calls() - fills_before) / 3 : -1;
    return best;
}

bool g_all_met = true;

void report(const char* what, const KARV_BENCH_FIGURE& figure, double goal)
{
    g_all_met = karv_bench_report(what, figure, goal) && g_all_met;
}
}  // namespace

int main(int argc, char** argv)
{
    const int two_columns = karv_bench_side_by_side(argc, argv);
    if (two_columns >= 0) {
        return two_columns;
    }
    KARV_BENCH_FILL_COUNTER fills;
    g_fills = &fills;
    karv_bench_default_to_offscreen();
    QApplication app(argc, argv);
    std::string save_path;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--save") {
            save_path = argv[i + 1];
        }
    }

    harw_create_manager();
    KARV_TX_MANAGER manager(nullptr);
    if (!manager.open_document(EXAMPLE_SESSION, nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open %s\n", EXAMPLE_SESSION);
        return 2;
    }
    manager.set_instance(QStringLiteral("adv_tap"));
    manager.set_trigger_level(0);
    KARV_TRIGGER_OBJECT* level = manager.get_advanced_trigger_root();
    KARV_OBJECT* both = level ? example_and(level) : nullptr;
    if (both == nullptr) {
        std::fprintf(stderr, "the example session has no advanced level on adv_tap\n");
        return 2;
    }
    GROWER grower{level};
    for (int i = 0; level->m_objects.size() < OBJECTS - 40; ++i) {
        grower.group(both, i);
    }
    // Loose top-level objects, each with its own expression line.
    grower.node(nullptr);
    grower.add(nullptr, "Condition for Incrementally Routed Nodes");
    grower.bus(grower.add(nullptr, "Reduction Xor"), 3);
    while (level->m_objects.size() < OBJECTS) {
        grower.node(both);
    }

    KARV_OBJECT_WIDGET canvas(nullptr, &manager);
    canvas.resize(1200, 800);
    canvas.show();
    canvas.on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    canvas.arrange_objects();
    QApplication::processEvents();
    std::printf("canvas 1,200 x 800 px, %d objects (best of three)\n", static_cast<int>(level->m_objects.size()));

    if (!save_path.empty()) {
        canvas.save_snapshot(true);
        if (!manager.get_session()->save_session(save_path.c_str())) {
            std::fprintf(stderr, "cannot save %s\n", save_path.c_str());
            return 2;
        }
        std::printf("saved %s\n", save_path.c_str());
    }

    auto repaint = [&] { canvas.repaint(); };
    // The first paint at each zoom, timed once: Qt fills its glyph caches for the new zoom
    // then, and at zoom 1 the canvas fills the glyph images later paints copy. The change of
    // zoom is timed apart: the jump to zoom 40 steps through every zoom between, moving the
    // bars at each, which no paint does. The canvas's very first paint, which loads its
    // fonts, is the window's opening.
    repaint();
    KARV_BENCH_FIGURE first;
    KARV_BENCH_FIGURE first_at_1;
    KARV_BENCH_FIGURE change;
    for (int zoom = 40; zoom >= 1; --zoom) {
        const KARV_BENCH_TIMER change_timer;
        canvas.set_zoom_level(zoom);
        KARV_BENCH_FIGURE changed;
        changed.keep_best(change_timer);
        change.keep_worst(changed);
        const long long fills_before = g_fills->calls();
        const KARV_BENCH_TIMER timer;
        repaint();
        KARV_BENCH_FIGURE once;
        once.keep_best(timer);
        once.fills = g_fills->counting() ? g_fills->calls() - fills_before : -1;
        if (zoom > 1) {
            first.keep_worst(once);
        } else {
            first_at_1 = once;
        }
    }
    report("first paint at zoom 1", first_at_1, FRAME_MS);
    report("first paint at each other zoom (slowest of 2..40)", first, FRAME_MS);
    std::printf("  %-52s cpu %8.2f ms  wall %8.2f ms  (no goal)\n", "  change of zoom alone (slowest, the jump to 40)",
                change.cpu, change.wall);

    // First visits at zooms 1 and 2, where zoomed text is put together from glyph images, with
    // none kept yet: page by page down the level at its left edge, then across it halfway down,
    // each page painted once as paging shows it.
    for (int zoom : {1, 2}) {
        KARV_TEXT_CACHE::clear();
        canvas.set_zoom_level(zoom);
        QScrollBar* vertical = canvas.get_vertical_scroll_bar();
        QScrollBar* horizontal = canvas.get_horizontal_scroll_bar();
        KARV_BENCH_FIGURE visits;
        double total = 0;
        int pages = 0;
        auto visit = [&](QScrollBar* bar, int value) {
            const KARV_BENCH_TIMER timer;
            bar->setValue(value);
            repaint();
            KARV_BENCH_FIGURE once;
            once.keep_best(timer);
            visits.keep_worst(once);
            total += once.cpu;
            ++pages;
        };
        horizontal->setValue(0);
        vertical->setValue(0);
        visit(vertical, 0);
        for (int value = vertical->pageStep(); value - vertical->pageStep() < vertical->maximum();
             value += vertical->pageStep()) {
            visit(vertical, std::min(value, vertical->maximum()));
        }
        vertical->setValue(vertical->maximum() / 2);
        visit(horizontal, 0);
        for (int value = horizontal->pageStep(); value - horizontal->pageStep() < horizontal->maximum();
             value += horizontal->pageStep()) {
            visit(horizontal, std::min(value, horizontal->maximum()));
        }
        report(("first visit of a page at zoom " + std::to_string(zoom) + " (slowest of " + std::to_string(pages) +
                ")")
                   .c_str(),
               visits, FRAME_MS);
        std::printf("  %-52s cpu %8.2f ms\n", "  mean first visit", total / pages);
    }
    for (int zoom : {1, 10, 40}) {
        canvas.set_zoom_level(zoom);
        QScrollBar* vertical = canvas.get_vertical_scroll_bar();
        QScrollBar* horizontal = canvas.get_horizontal_scroll_bar();
        KARV_BENCH_FIGURE worst;
        // At the start, in the middle and at the end of the vertical range.
        for (int part = 0; part <= 2; ++part) {
            vertical->setValue(vertical->maximum() * part / 2);
            horizontal->setValue(horizontal->maximum() / 2);
            worst.keep_worst(best_of_three(repaint));
        }
        char what[64];
        std::snprintf(what, sizeof what, "full repaint at zoom %d", zoom);
        report(what, worst, FRAME_MS);
        KARV_BENCH_FIGURE page;
        for (int part = 0; part < 3; ++part) {
            const int from = vertical->maximum() * part / 4;
            page.keep_worst(best_of_three([&] {
                vertical->setValue(from);
                vertical->setValue(from + vertical->pageStep());
                repaint();
            }));
        }
        std::snprintf(what, sizeof what, "page down with its repaint at zoom %d", zoom);
        report(what, page, FRAME_MS);
    }

    // Every zoom step from 1 to 40 and back, each with its repaint; the slowest.
    canvas.set_zoom_level(1);
    KARV_BENCH_FIGURE step;
    for (int zoom = 1; zoom < 40; ++zoom) {
        KARV_BENCH_FIGURE both = best_of_three([&] {
            canvas.set_zoom_level(zoom + 1);
            repaint();
            canvas.set_zoom_level(zoom);
            repaint();
        });
        both.wall /= 2;
        both.cpu /= 2;
        step.keep_worst(both);
    }
    report("zoom step with its repaint (slowest of 1..40)", step, ZOOM_STEP_MS);
    std::printf("%s\n", g_all_met ? "every goal met" : "some goal NOT MET");
    canvas.hide();
    manager.close_document();
    return g_all_met ? 0 : 1;
}
