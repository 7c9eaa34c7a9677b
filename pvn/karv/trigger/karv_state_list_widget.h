// The column of boxes of the state diagram: "Start", then one box per state, with a curve
// for every goto; states not reachable from the first are drawn in a second colour.
#pragma once

#include <QListWidget>
#include <QPolygon>
#include <QRect>
#include <QStringList>
#include <QVector>

struct KARV_STATE;

// One goto curve: the arc's rectangle and angles (1/16 degree, as QPainter::drawArc takes
// them) and the arrowhead.
struct KARV_STATE_CURVE {
    QRect rect;
    int start_angle = 0;
    int span_angle = 0;
    QPolygon arrow;
};
// Later states on the right of the column, earlier ones on the left, a loop below the box.
KARV_STATE_CURVE karv_state_curve(const QRect& box, const QRect& target);
// The box of a row: 50 x 20 centred on the row's rectangle.
QRect karv_state_box(const QRect& row);
// For each state, the states its gotos name, in the order they appear (";" counts as a
// blank); a name no state has adds nothing.
QVector<QVector<int>> karv_scan_gotos(const QStringList& bodies, const QStringList& names);

class KARV_STATE_LIST_WIDGET : public QListWidget {
    Q_OBJECT
public:
    explicit KARV_STATE_LIST_WIDGET(QWidget* parent = nullptr);
    ~KARV_STATE_LIST_WIDGET() override;

    // Adds a row with its record: the first is "Start", already reached, and the second
    // (state 0) is the Start record's only successor.
    void add_row();
    // Removes every row and its record.
    void clear_rows();
    KARV_STATE* get_state(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paint_state(class QPainter* painter, int row);
};
