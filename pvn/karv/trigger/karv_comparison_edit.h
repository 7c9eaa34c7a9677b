// The frameless in-place editor of a bus row's comparison at one trigger level, laid over
// the level cell of the setup view; it commits its text, or drops it, when it loses focus.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

class KARV_TX_MANAGER;
class KARV_VIEW;
class WEND_TX_INSTANCE;

// The four stored fields of a comparison, as the data model holds them.
struct KARV_COMPARISON_FIELDS {
    int operand_a = 24;
    int operand_b = 24;
    int value_a = -1;
    int value_b = -1;
};

class KARV_COMPARISON_EDIT : public QLineEdit {
    Q_OBJECT
public:
    // The first level column of the view: level = column - FIRST_LEVEL_COLUMN.
    static constexpr int FIRST_LEVEL_COLUMN = 12;

    KARV_COMPARISON_EDIT(KARV_VIEW* view, KARV_TX_MANAGER* manager, int row, int column);
    ~KARV_COMPARISON_EDIT() override;

    // The largest value of an n-bit comparison: 2^n - 1, at most the largest int.
    static int get_max_value(int bit_count);
    // The fields of a text typed for a group of bit_count comparison bits ("> 5", "[ 3, 9 )");
    // false when the text is to be dropped: no pattern match, a character outside the
    // comparison's, a value outside 0 .. max, or an interval whose bounds are not increasing.
    static bool parse_text(const QString& text, int bit_count, KARV_COMPARISON_FIELDS* out);
    // Writes enabled and the four fields of the group row at the level of the current
    // trigger in one undoable edit, closed with the power-up compile-status recheck.
    static void write_comparison(KARV_TX_MANAGER* manager, int row, int level, const KARV_COMPARISON_FIELDS& fields);

    const QString& get_initial_text() const { return m_initial_text; }
    const QRect& get_cell_rect() const { return m_cell_rect; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();

    KARV_VIEW* m_view;
    KARV_TX_MANAGER* m_tx_manager;
    int m_row;
    int m_column;
    QString m_initial_text;
    QRect m_cell_rect;
    // What the editor opened on: a text typed for one list is never written to another's row.
    int m_instance_index;
    WEND_TX_INSTANCE* m_tx_instance;
    bool m_setup_mode;
    bool m_closing = false;
};
