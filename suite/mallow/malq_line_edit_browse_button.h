// A line edit for a file name with a "..." button beside it that browses for the file.
#ifndef MALQ_LINE_EDIT_BROWSE_BUTTON_H
#define MALQ_LINE_EDIT_BROWSE_BUTTON_H

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

class MALQ_LINE_EDIT_BROWSE_BUTTON : public QWidget {
    Q_OBJECT
public:
    // open_existing: the browse asks for an existing file to open, else for a name to save under.
    explicit MALQ_LINE_EDIT_BROWSE_BUTTON(bool open_existing, QWidget* parent = nullptr);
    ~MALQ_LINE_EDIT_BROWSE_BUTTON() override;

    QLineEdit* get_line_edit() const { return m_line_edit; }
    QPushButton* get_browse_button() const { return m_browse_button; }
    // Name filters of the browse, such as "Lumascope File (*.lmq)".
    void set_browse_filters(const QStringList& filters) { m_filters = filters; }
    const QStringList& get_browse_filters() const { return m_filters; }
    bool is_open_existing() const { return m_open_existing; }

signals:
    // The text changed by a browse or by an edit that ended (Return or focus leaving).
    void browse_editing_finished();

public slots:
    // Runs the file dialog on the current text; a chosen file becomes the text.
    void on_browse();

private:
    void on_editing_finished();

    QLineEdit* m_line_edit;
    QPushButton* m_browse_button;
    QStringList m_filters;
    bool m_open_existing;
};

#endif
