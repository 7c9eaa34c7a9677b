// The frameless editor for another program: it configures instance 0 of a reserved analyzer
// session, shows the node view, the object library and the advanced trigger canvas in the
// host's widget, writes the HDL of the advanced levels and saves the session.
// Lifecycle, frame and HDL in karv_wizard.cpp; parameterisation, forwarders, getters and
// toggles in karv_wizard_settings.cpp.
#pragma once

#include <QString>
#include <QStringList>

class CRUM_ADVANCED_TRIGGER_OUTPUT;
class KARV_OBJECT_WIDGET;
class KARV_OPERATOR_WIDGET;
class KARV_TX_MANAGER;
class KARV_VIEW;
class QSplitter;
class QStackedLayout;
class QWidget;
class WEND_DATA_INSTANCE;
class WEND_DATA_SESSION;
class WEND_DATA_SIGNAL_SET;
class WEND_DATA_TRIGGER;
class WEND_TX_SESSION;
class WEND_TX_SIGNAL_SET;
class WEND_TX_TRIGGER;

class KARV_WIZARD {
public:
    // Entries of the per-level results: trigger levels 0 to 9.
    static constexpr int MAX_LEVELS = 10;

    KARV_WIZARD();
    // Releases nothing: the owner calls destroy_frame, destroy_document and destroy_triggers.
    virtual ~KARV_WIZARD();

    KARV_WIZARD(const KARV_WIZARD&) = delete;
    KARV_WIZARD& operator=(const KARV_WIZARD&) = delete;

    // ---- lifecycle, in the order the owner calls it
    // A new reserved data session with one instance, signal set and trigger; a reserved
    // session still open is closed first (with the frame and document over it).
    void create_session();
    void create_document();
    void create_frame(QWidget* host);
    void resize_frame();
    // Writes "<name>_level_<n>.v" into path for every advanced level with a tree; false when
    // one could not be written (reported as an internal error; the reason is
    // CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error()).
    bool create_triggers(const QString& name, const QString& path);
    bool save_document(const char* path);
    void destroy_triggers();
    void destroy_frame();
    void destroy_document();
    // Bracket a group of data-model changes on instance 0 as one undoable step.
    void begin_action();
    void end_action();

    // ---- the parameterisation, written straight into the new data objects
    bool initialize_sample_depth(int n);
    bool initialize_ram_type(const QString& type);
    bool initialize_segment_size(int n);
    bool initialize_storage_qualifier_type(const QString& type);
    bool initialize_record_data_discontinuities(bool record);
    bool initialize_trigger_in(bool enable);
    bool initialize_trigger_out(bool enable);
    bool initialize_trigger_level(int count);
    bool initialize_data_nodes_allocated(int n);
    bool initialize_trigger_nodes_allocated(int count);
    bool initialize_advanced_trigger_expression(int level, const QString& expression);

    // ---- forwarders to the manager, instance 0
    bool insert_node(const QString& name);
    int insert_nodes(const QString& group, const QStringList& names, int post_fitting, bool both);
    int delete_node(int first, int last);
    bool group_node(int first, int last);
    bool ungroup_node(int row);
    bool toggle_node(int row);
    void create_mnemonic_table(int node, const QString& name, const QStringList& mnemonics,
                               const QStringList& patterns);
    // The text setters answer false, and change nothing, for a text their setting does not
    // offer (the configuration panel's entries; segments: those of the present depth).
    bool set_sample_depth(const QString& text);
    bool set_number_of_segments(const QString& text);
    bool set_ram_type(const QString& text);
    bool set_storage_qualifier_type(const QString& text);
    bool set_data_nodes_allocated(const QString& text);
    bool set_trigger_nodes_allocated(const QString& text);
    bool set_trigger_level(const QString& text);
    // The manager's current trigger level, without an edit action.
    bool set_trigger_level(int level);
    bool set_advanced_trigger(int level, bool advanced);
    bool is_advanced_trigger(int level);
    bool get_sample_depth(QString* out);
    bool get_number_of_segments(QString* out);
    bool get_trigger_level(QString* out);
    bool is_port_storage_qualifier_type();
    // Each writes the negation of the current trigger's state as one undoable step.
    bool toggle_record_data_discontinuities();
    bool toggle_segmented_acquisition();
    bool toggle_trigger_in();
    bool toggle_trigger_out();

    // ---- getters on the data model
    int get_sample_depth();
    int get_data_nodes_allocated();
    int get_trigger_nodes_allocated();
    bool get_data_nodes_allocated(QString* out);
    bool get_trigger_nodes_allocated(QString* out);
    bool get_trigger_level(int* out);
    int get_segment_size();
    bool get_trigger_expression(int level, QString* out);
    int get_pipeline_latency(int level);
    // The delay create_triggers gave the level; 0 outside levels 0 to 9.
    int get_delay(int level);
    bool get_ram_type(QString* out);
    void get_all_ram_types(QStringList* out);
    bool is_advanced_trigger_used();
    // level -1: all levels.
    bool is_advanced_trigger_complete(int level);
    bool is_record_data_discontinuities_enabled();
    bool is_segmented_acquisition_enabled();
    bool is_trigger_in_enabled();
    bool is_trigger_out_enabled();

    // ---- what the facade holds, for its owner's checks
    WEND_DATA_SESSION* get_data_session() const { return m_data_session; }
    WEND_DATA_SIGNAL_SET* get_data_signal_set() const { return m_data_signal_set; }
    WEND_DATA_TRIGGER* get_data_trigger() const { return m_data_trigger; }
    WEND_TX_SESSION* get_tx_session() const { return m_tx_session; }
    KARV_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
    // The level's tree root from the last create_triggers; null for a basic level and
    // outside levels 0 to 9.
    CRUM_ADVANCED_TRIGGER_OUTPUT* get_root(int level) const;

private:
    // Neither a manager with a current trigger nor one with a current signal set.
    bool is_none() const;
    // The manager's current trigger; the internal error "return_value" without one.
    WEND_TX_TRIGGER* current_trigger() const;
    // The document's manager; an internal error before create_document.
    KARV_TX_MANAGER* manager() const;
    // A number of the signal set of instance 0; 0 for none.
    int signal_set_value(int (WEND_TX_SIGNAL_SET::*read)() const) const;
    // The levels below the trigger's level count, at most MAX_LEVELS (0 for none).
    int level_count() const;
    // Objects of every advanced level stop pointing at the canvas that is about to go.
    void release_canvas();

    WEND_DATA_SESSION* m_data_session;
    WEND_DATA_INSTANCE* m_data_instance;
    WEND_DATA_SIGNAL_SET* m_data_signal_set;
    WEND_DATA_TRIGGER* m_data_trigger;
    WEND_TX_SESSION* m_tx_session;
    KARV_TX_MANAGER* m_tx_manager;
    QStackedLayout* m_layout;
    QSplitter* m_splitter;
    QSplitter* m_left_splitter;
    KARV_VIEW* m_view;
    KARV_OPERATOR_WIDGET* m_operator_widget;
    KARV_OBJECT_WIDGET* m_object_widget;
    int m_delays[MAX_LEVELS];
    CRUM_ADVANCED_TRIGGER_OUTPUT* m_roots[MAX_LEVELS];
    bool m_advanced_trigger_used;
};
