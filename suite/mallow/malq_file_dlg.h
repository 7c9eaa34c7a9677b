// The framework's file dialog, its name filters by file type, and the busy cursor.
#ifndef MALQ_FILE_DLG_H
#define MALQ_FILE_DLG_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

// File types of the framework's filters.
enum MALQ_FILE_TYPE_ENUM {
    MALQ_FILE_TYPE_LMQ = 512,  // analyzer session "Lumascope File (*.lmq)"
};

// The name filter of a file type; "All Files (*)" for a type without its own.
QString malq_create_filter(int file_type);

// A file dialog drawn by the framework (never the platform's), so that it looks and
// behaves the same everywhere and scripts can find its widgets.
class MALQ_FILE_DLG : public QFileDialog {
    Q_OBJECT
public:
    explicit MALQ_FILE_DLG(QWidget* parent = nullptr);
    ~MALQ_FILE_DLG() override;

    // Preselects the file; get_selected_files answers it while the dialog was not run.
    void preselect_file(const QString& path);
    // The files chosen when the dialog was accepted, else the preselected one (if any).
    QStringList get_selected_files() const;
    // Selects the text of the dialog's line edits, so that typing replaces it.
    void select_line_edit_texts();

private:
    QString m_preselected;
};

// Shows the busy cursor while it lives.
class MALQ_WAIT_CURSOR {
public:
    MALQ_WAIT_CURSOR();
    ~MALQ_WAIT_CURSOR();
    MALQ_WAIT_CURSOR(const MALQ_WAIT_CURSOR&) = delete;
    MALQ_WAIT_CURSOR& operator=(const MALQ_WAIT_CURSOR&) = delete;
};

#endif
