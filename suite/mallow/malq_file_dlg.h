// The framework's file dialog, its name filters by file type, and the busy cursor.
#ifndef MALQ_FILE_DLG_H
#define MALQ_FILE_DLG_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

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
    // Runs the dialog modally: 1 when accepted, else 0. While a hook is set, the hook
    // answers instead of the user.
    int run();
    QString get_preselected_file() const { return m_preselected; }

public slots:
    // Completes a saved name without an extension with the default suffix before the
    // dialog checks it (Qt leaves it off when any folder of a typed path holds a ".").
    void accept() override;

private:
    QString m_preselected;
    bool m_hook_answered = false;
    QStringList m_hook_files;
};

// Answers the next file dialogs (scripts and tests): gets the dialog to read its title,
// filters and preselection; true accepts it with the files written to `files`, false
// cancels it. Answers the hook it replaces; an empty hook shows the dialogs again.
using MALQ_FILE_DLG_HOOK = std::function<bool(const MALQ_FILE_DLG& dialog, QStringList* files)>;
MALQ_FILE_DLG_HOOK malq_set_file_dlg_hook(MALQ_FILE_DLG_HOOK hook);

// Shows the busy cursor while it lives, or until end.
class MALQ_WAIT_CURSOR {
public:
    // on: show it at once; false makes a cursor that shows nothing.
    explicit MALQ_WAIT_CURSOR(bool on = true);
    ~MALQ_WAIT_CURSOR();
    // Gives the normal cursor back before the object goes (a modal dialog follows).
    void end();
    MALQ_WAIT_CURSOR(const MALQ_WAIT_CURSOR&) = delete;
    MALQ_WAIT_CURSOR& operator=(const MALQ_WAIT_CURSOR&) = delete;

private:
    bool m_shown;
};

#endif
