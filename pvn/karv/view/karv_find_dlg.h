// The Find dialog over the node rows of the view (node mode) or the objects of the
// advanced-trigger canvas (object mode). It lives for one command; its owner keeps the
// options and, for the view's Find Next, where the search resumes.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "brik_find.h"
#include "malq_dialog.h"

class KARV_FRAME_WND;
class KARV_OBJECT;
class KARV_OBJECT_WIDGET;
class KARV_VIEW;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

class KARV_FIND_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    enum { FIND_IN_NODE_NAMES, FIND_IN_BUS_NAMES, FIND_IN_OTHER_NAMES, FIND_IN_OBJECT_ALIASES,
           FIND_IN_OBJECT_TYPES, FIND_IN_COUNT };

    KARV_FIND_DLG(QWidget* parent, KARV_FRAME_WND* frame, bool node_mode);
    ~KARV_FIND_DLG() override;

    // Shows the remembered options (copied in by the owner) in the widgets.
    void restore_options();
    // The view's Find Next: one search from the stored cursor, without the dialog.
    void find_next_node();
    // The canvas's Find Next: one search from the selected object.
    void find_next_object();
    // Whether the text is anywhere among the targets the options reach, searched from the
    // first without asking to wrap around; nothing is selected and Find Next's place stays.
    bool matches_anything();

    // Copied in by the owner before restore_options.
    bool m_remember_match_case = false;
    bool m_remember_whole_words = false;
    bool m_remember_regexp = false;
    QString m_remember_direction = QStringLiteral("All");
    bool m_remember_find_in[FIND_IN_COUNT] = {true, true, true, true, true};

    // The search state.
    int m_direction = 3;
    std::string m_find_text;
    int m_type_mask = 31;
    int m_options = 0;
    std::vector<BRIK_FIND_TARGET*> m_targets;
    BRIK_FIND_TARGET* m_last_found = nullptr;
    // A previous match exists (the view hands in only this and the matched text, not the
    // target): the place both Find Next commands go on from.
    bool m_has_last_match = false;
    std::string m_last_text;
    BRIK_FIND_ENGINE m_engine;
    size_t m_target_index = 0;
    size_t m_position = 0;
    size_t m_match_length = 0;

    bool is_node_mode() const { return m_node_mode; }
    QLineEdit* get_find_edit() const { return m_find_edit; }
    QPushButton* get_find_next_button() const { return m_find_next_button; }
    QComboBox* get_direction_combo() const { return m_direction_combo; }
    QCheckBox* get_option_box(int option) const { return m_option_boxes[option]; }
    QCheckBox* get_find_in_box(int which) const { return m_find_in_boxes[which]; }
    QCheckBox* get_all_box() const { return m_all_box; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void on_find_in_state_changed();
    void on_find_option_changed();
    void on_find_all_state_changed(bool checked);
    void on_find_text_changed(const QString& text);
    void on_find_next_clicked();
    void on_search_direction_combo_changed(int index);
    void reject() override;

private:
    void build();
    void delete_targets();
    void add_node_targets();
    // The targets of the canvas's level, roots top to bottom; start as for
    // karv_collect_object_find_targets.
    void add_object_targets(KARV_OBJECT* current, size_t* start);
    void update_find_next_button();
    // Length of target i's text minus one (SIZE_MAX, the end, for an empty text).
    size_t last_position_of(size_t index);
    // Runs the engine from the cursor given; a match becomes the place, no match leaves it.
    bool search_from(size_t index, size_t position);
    // Whether the last match is still among the targets (found again by its text when the
    // rows changed); forgets it otherwise.
    bool has_place();
    // Searches on from the last match (Up: from the end of the target before it), or from the
    // first target (the last going Up) without one or from_other_end.
    bool search_from_last_match(bool from_other_end);
    // One Find Next with its wrap-around questions; in node mode the place goes to the view.
    bool find_with_wrap_around();
    void save_place();
    // Asks whether to go on from the other end; true for Yes.
    bool ask_wrap_around();
    void save_options();

    QPushButton* m_find_next_button = nullptr;
    QLabel* m_find_label = nullptr;
    QLineEdit* m_find_edit = nullptr;
    QCheckBox* m_option_boxes[3] = {};
    QLabel* m_direction_label = nullptr;
    QComboBox* m_direction_combo = nullptr;
    QCheckBox* m_find_in_boxes[FIND_IN_COUNT] = {};
    QCheckBox* m_all_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    bool m_node_mode;
    KARV_FRAME_WND* m_frame;
    KARV_OBJECT_WIDGET* m_canvas = nullptr;
};
