// The export dialog: a data log to a text file through the exporter, or the data view to
// a picture.
#pragma once

#include <QString>
#include <string>

#include "hest_data_log_exporter.h"

#include "malq_dialog.h"

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class KARV_FRAME_WND;
class KARV_TX_MANAGER;
class MALQ_LINE_EDIT_BROWSE_BUTTON;
class WEND_DATA_LOG;
class WEND_DATA_SIGNAL_SET;

class KARV_EXPORT_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    KARV_EXPORT_DLG(WEND_DATA_LOG* log, KARV_FRAME_WND* frame, QWidget* parent, KARV_TX_MANAGER* manager);
    ~KARV_EXPORT_DLG() override;

    // The file field's first text: a session name with both a "." and a folder loses its
    // extension and its folder; any other name stays whole.
    static QString initial_file_name(const QString& session_name);
    // The field's text cut at the first occurrence of the extension within its last part
    // (after the last "/"), then the extension added.
    static QString file_name_with_extension(const QString& text, const QString& extension);
    // The folder a relative export name goes to: the file's of a saved session (saved: read
    // from or saved to the file session_name gives), for a new session the design's, else the
    // working folder, whatever files lie there.
    static QString export_folder(const QString& session_name, bool saved, const QString& design_folder);
    // export_folder for the manager's session and the open design; the working folder
    // without a session.
    static QString session_folder(const KARV_TX_MANAGER* manager);
    // The name made whole against the folder (an absolute name stays as it is).
    static QString export_path(const QString& file_name, const QString& folder);
    // The clock period the period field's text gives in the unit of the unit combo's index
    // (MHz: a frequency), exactly as typed: numerator / denominator picoseconds in lowest
    // terms. False, with the reason in the user's words, for a text that is no number from
    // 1 to 10000, or a time that is no whole number of picoseconds (the files count in them).
    static bool clock_period(const QString& text, int unit_index, HEST_DATA_LOG_EXPORTER::PERIOD* period,
                             std::string* reason);

public slots:
    void accept() override;
    void export_format_combo_changed(int index);

public:
    KARV_TX_MANAGER* m_manager;
    WEND_DATA_LOG* m_log;
    // The signal set naming the log's signals; null when the session knows none.
    const WEND_DATA_SIGNAL_SET* m_signal_set = nullptr;
    // The clock period the dialog read when accepted.
    HEST_DATA_LOG_EXPORTER::PERIOD m_period{0};
    KARV_FRAME_WND* m_frame;
    QLabel* m_description = nullptr;
    QFrame* m_line = nullptr;
    QLabel* m_file_label = nullptr;
    MALQ_LINE_EDIT_BROWSE_BUTTON* m_file_field = nullptr;
    QLabel* m_format_label = nullptr;
    QComboBox* m_format_combo = nullptr;
    QLabel* m_clock_label = nullptr;
    QLineEdit* m_clock_field = nullptr;
    QLabel* m_period_label = nullptr;
    QLineEdit* m_period_field = nullptr;
    QComboBox* m_unit_combo = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
