/*
 * Builds and takes down an embedded editor in three layers: the data session, the document over it
 * (a WEND_TX_SESSION and its manager), and the widgets that read that manager. Each layer points
 * into the one below, so they are created in that order and destroyed in reverse; create_session
 * and destroy_document first take down what stands on them. create_triggers carries the document's
 * edits over to HDL, leaving tree roots and delays in m_roots and m_delays for the getters. Broken
 * preconditions go to KARV_ASSERT, while an HDL file that cannot be written is posted as a message
 * and answered with false.
 */
#include "tcl/karv_wizard.h"

#include <QFrame>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <algorithm>
#include <string>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_operator_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_enum.h"
#include "core/karv_internal_error.h"
#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_utility.h"
#include "quorin.h"
#include "view/karv_view.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
const char RESERVED_SESSION[] = "pvn_reserved_hdl_session";
const int FIRST_PANE_WIDTH = 211;
const int ARRANGE_DELAY_MS = 10;
const int PANEL_SUNKEN = QFrame::Panel | QFrame::Sunken;  // 50

// A framed holder in parent whose only page is the widget made by make.
template <class MAKE>
auto framed(QSplitter* parent, MAKE make)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(PANEL_SUNKEN);
    auto* layout = new QStackedLayout(frame);
    auto* widget = make(frame);
    // Qt makes frame the parent of the widget here, and the splitter the parent of frame below, so
    // deleting the outer splitter deletes them all.
    layout->addWidget(widget);
    parent->addWidget(frame);
    return widget;
}
}  // namespace

// Null pointers mark layers that do not exist yet; the destroy methods test them, so calling those
// before any create method does nothing.
KARV_WIZARD::KARV_WIZARD()
    : m_data_session(nullptr),
      m_data_instance(nullptr),
      m_data_signal_set(nullptr),
      m_data_trigger(nullptr),
      m_tx_session(nullptr),
      m_tx_manager(nullptr),
      m_layout(nullptr),
      m_splitter(nullptr),
      m_left_splitter(nullptr),
      m_view(nullptr),
      m_operator_widget(nullptr),
      m_object_widget(nullptr),
      m_advanced_trigger_used(false)
{
    std::fill(std::begin(m_delays), std::end(m_delays), 0);
    std::fill(std::begin(m_roots), std::end(m_roots), nullptr);
}

KARV_WIZARD::~KARV_WIZARD() = default;

// ------------------------------------------------------------------------------------
// Lifecycle

void KARV_WIZARD::create_session()
{
    // The frame and document stand on the session that is closed below.
    destroy_frame();
    destroy_document();
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // The lookup could find the same session again after a refused close, so the loop gives up
    // then instead of spinning.
    while (WEND_DATA_SESSION* open = repository->get_session_opened(RESERVED_SESSION)) {
        if (!repository->close_session(open)) {
            break;
        }
    }
    // Each object is made by the one before it. The wizard keeps bare pointers and does not delete
    // them; the session is closed through the repository.
    m_data_session = repository->create_session(RESERVED_SESSION);
    KARV_ASSERT(m_data_session != NULL);
    m_data_instance = m_data_session->create_lumascope_instance(nullptr);
    KARV_ASSERT(m_data_instance != NULL);
    m_data_signal_set = m_data_instance->create_signal_set(nullptr, false);
    KARV_ASSERT(m_data_signal_set != NULL);
    m_data_trigger = m_data_signal_set->create_trigger(nullptr, false);
    KARV_ASSERT(m_data_trigger != NULL);
}

void KARV_WIZARD::create_document()
{
    KARV_ASSERT(m_data_session != NULL);
    // A second call replaces the document rather than losing the first.
    destroy_document();
    // The manager opens a session that must already be open on the data session, hence this order;
    // destroy_document undoes it backwards.
    m_tx_session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    KARV_ASSERT_TEXT(m_tx_session->open_session(m_data_session), "m_tx_session->open_session(m_data_session)");
    m_tx_manager = new KARV_TX_MANAGER(nullptr);
    m_tx_manager->open_document(m_tx_session);
}

void KARV_WIZARD::create_frame(QWidget* host)
{
    // A frame that still exists is reused: a second call just updates the canvas and offers the
    // layout to host. The manager is handed to the widgets once, while they are built, so
    // create_document has to come first.
    if (!m_layout) {
        m_layout = new QStackedLayout;
        // The left pane holds the node view above the operator widget, the right pane the canvas.
        // resize_frame asserts that each splitter has exactly these two children.
        m_splitter = new QSplitter(Qt::Horizontal, host);
        m_left_splitter = new QSplitter(Qt::Vertical);
        m_splitter->addWidget(m_left_splitter);
        KARV_TX_MANAGER* manager = m_tx_manager;
        m_view = framed(m_left_splitter, [manager](QWidget* frame) { return new KARV_VIEW(frame, manager); });
        m_operator_widget = new KARV_OPERATOR_WIDGET(m_left_splitter);
        m_left_splitter->addWidget(m_operator_widget);
        m_object_widget =
            framed(m_splitter, [manager](QWidget* frame) { return new KARV_OBJECT_WIDGET(frame, manager); });
        m_layout->addWidget(m_splitter);
    }
    m_object_widget->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
    // Qt keeps a layout already installed on a widget and ignores a different one, so host must
    // come without its own.
    host->setLayout(m_layout);
}

void KARV_WIZARD::resize_frame()
{
    if (!m_layout) {
        return;
    }
    QList<int> sizes = m_left_splitter->sizes();
    KARV_ASSERT_TEXT(sizes.count() == 2, "sizes.count() == 2");
    // Heights 301 and 100 become 200 each; QSplitter spreads the odd pixel itself.
    const int half = (sizes[0] + sizes[1]) / 2;
    sizes[0] = half;
    sizes[1] = half;
    m_left_splitter->setSizes(sizes);

    sizes = m_splitter->sizes();
    KARV_ASSERT_TEXT(sizes.count() == 2, "sizes.count() == 2");
    const int total = sizes[0] + sizes[1];
    sizes[0] = FIRST_PANE_WIDTH;
    // A total width of 1000 gives 211 for the left pane and 789 for the canvas.
    sizes[1] = total - FIRST_PANE_WIDTH;
    m_splitter->setSizes(sizes);
    m_splitter->refresh();

    // The canvas goes with the timer if the frame is destroyed first.
    QTimer::singleShot(ARRANGE_DELAY_MS, m_object_widget, &KARV_OBJECT_WIDGET::on_edit_arrange_all_objects);
}

bool KARV_WIZARD::create_triggers(const QString& name, const QString& path)
{
    KARV_TX_MANAGER* tx_manager = manager();
    WEND_TX_SESSION* session = tx_manager->get_session();
    KARV_ASSERT_TEXT(session != NULL, "return_value");
    // The trees below are read from the data trigger, not from the session's objects, so the
    // session is committed and the trigger finalized before any root is fetched.
    session->commit_session();
    WEND_DATA_TRIGGER* data = current_trigger()->get_data_trigger();
    KARV_ASSERT_TEXT(data != NULL, "return_value");
    data->finalize_triggers();

    const int n = level_count();
    // All ten entries are cleared, not just the first n: after a run with five levels, one with
    // three must not leave old results in entries 3 and 4.
    for (int i = 0; i < MAX_LEVELS; ++i) {
        m_roots[i] = nullptr;
        m_delays[i] = 0;
    }
    for (int i = 0; i < n; ++i) {
        if (data->is_trigger_level_basic_condition(i)) {
            continue;
        }
        m_advanced_trigger_used = true;
        CRUM_ADVANCED_TRIGGER_FACTORY* factory = data->get_advanced_trigger_factory(i, false);
        // An advanced level without a factory or tree keeps a null root and gets no HDL file
        // below.
        m_roots[i] = factory ? factory->get_root() : nullptr;
    }
    // Needs every root in place, because the delays are worked out across the levels together;
    // basic levels take part as null.
    CRUM_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(m_roots, m_delays, n);

    const bool use_encryption = !cfg_is_on("pvn_disable_verilog_encryption", false);
    const QByteArray folder = path.toLocal8Bit();
    for (int i = 0; i < n; ++i) {
        if (!m_roots[i]) {
            continue;
        }
        // Levels count from 0 here but from 1 in names: level 0 of "trig" becomes "trig_level_1".
        // The first refusal ends the loop, and files already written are not removed.
        const QByteArray module = QStringLiteral("%1_level_%2").arg(name).arg(i + 1).toLocal8Bit();
        if (!CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(module.constData(), m_roots[i], false,
                                                                        use_encryption, false, folder.constData())) {
            // A name, folder or file the writer refuses is the user's to mend: told in the
            // writer's own words, never as a broken invariant.
            MSG_E message;
            message.fill_args("Cannot create the HDL of trigger level %1!d!: %2!s!/EKARV_HDL_NOT_WRITTEN", i + 1,
                              CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error());
            message.post();
            return false;
        }
    }
    return true;
}

bool KARV_WIZARD::save_document(const char* path)
{
    KARV_ASSERT(m_tx_session != NULL);
    return m_tx_session->save_session(path);
}

void KARV_WIZARD::destroy_triggers()
{
    // The roots are just forgotten, not deleted: they were borrowed from the data trigger's
    // factories.
    for (int i = 0; i < MAX_LEVELS; ++i) {
        m_roots[i] = nullptr;
        m_delays[i] = 0;
    }
    m_advanced_trigger_used = false;
}

void KARV_WIZARD::destroy_frame()
{
    if (!m_layout) {
        return;
    }
    QWidget* widget = m_layout->widget(0);
    KARV_ASSERT_TEXT(widget != NULL, "widget != NULL");
    // The document's objects outlive the widgets, so their canvas pointers are cleared while the
    // canvas still exists.
    release_canvas();
    delete widget;
    // Frees the host to take a new layout. The host owns the layout since setLayout and would
    // delete it in its own destructor, so destroy_frame has to run while the host is alive.
    delete m_layout;
    m_layout = nullptr;
    // No pointer to a deleted widget stays behind.
    m_splitter = nullptr;
    m_left_splitter = nullptr;
    m_view = nullptr;
    m_operator_widget = nullptr;
    m_object_widget = nullptr;
}

void KARV_WIZARD::destroy_document()
{
    // The frame's widgets read the manager that goes here.
    destroy_frame();
    // The manager lets go of the document before the session under it closes. Clearing both
    // pointers makes a second call do nothing.
    if (m_tx_manager) {
        m_tx_manager->close_document();
        delete m_tx_manager;
        m_tx_manager = nullptr;
    }
    if (m_tx_session) {
        m_tx_session->close_session();
        delete m_tx_session;
        m_tx_session = nullptr;
    }
}

void KARV_WIZARD::begin_action()
{
    WEND_TX_INSTANCE* return_value = m_tx_session ? m_tx_session->get_instance_at(0, false) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value != NULL");
    return_value->begin_action();
}

void KARV_WIZARD::end_action()
{
    WEND_TX_INSTANCE* return_value = m_tx_session ? m_tx_session->get_instance_at(0, false) : nullptr;
    KARV_ASSERT_TEXT(return_value != NULL, "return_value != NULL");
    return_value->end_action();
    // The action is closed in either case; the undo and redo updates are left out for a manager
    // without a frame window.
    if (m_tx_manager && m_tx_manager->get_frame_wnd()) {
        m_tx_manager->on_update_edit_undo();
        m_tx_manager->on_update_edit_redo();
    }
}

void KARV_WIZARD::release_canvas()
{
    const KARV_OBJECT_WIDGET* canvas = m_object_widget;
    WEND_TX_TREE_OBJECT* root = m_tx_session ? m_tx_session->get_root_object() : nullptr;
    if (!canvas || !root) {
        return;
    }
    auto release = [canvas](const QList<KARV_OBJECT*>& objects) {
        for (KARV_OBJECT* object : objects) {
            // Objects attached to some other canvas keep their pointer.
            if (object->m_canvas == canvas) {
                object->m_canvas = nullptr;
            }
        }
    };
    // The session object's children are the levels' roots.
    for (int i = 0; i < root->get_child_count(); ++i) {
        auto* level = static_cast<KARV_TRIGGER_OBJECT*>(root->get_child_object(i));
        release(level->m_objects);
        // Snapshots hold object lists of their own, so an object no longer in m_objects can still
        // point at the canvas.
        for (const QList<KARV_OBJECT*>* snapshot : level->m_snapshots) {
            release(*snapshot);
        }
    }
}
