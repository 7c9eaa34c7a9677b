// A one-line status text that never widens its window: a read-only line that shows the start
// of a text too long for it, cut at the end with "...", and the whole text in its tool tip.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

// The text as a tool tip shows it within a screen of that size: a line too wide is broken
// (after a "/" or a blank where one fits), and lines too many for its height give way in the
// middle to one "…".
QString pvnq_tool_tip_within(const QString& text, const QRect& screen);

class PVNQ_STATUS_FIELD : public QLineEdit {
    Q_OBJECT
public:
    explicit PVNQ_STATUS_FIELD(QWidget* parent = nullptr);

    // The text, shown from its start; the tool tip is the whole text, then the detail on a
    // line of its own when there is one, broken into lines that fit the screen.
    void set_status_text(const QString& text, const QString& detail = QString());
    // Drawn as a label is: no frame, no focus, on the window's own background.
    void show_as_label();
    // What the field shows of its text at its present width.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the text goes: the line edit's own text margins, as it places its text.
    QRect text_area() const;
};
