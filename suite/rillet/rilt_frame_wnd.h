// Base of every document window of the shell: menu set, modified mark, window kind.
#pragma once

#include <QMainWindow>
#include <QString>

class QMenu;
class FIO_PATH;

// State bits a frame window is created with.
// Document flags of a frame window.
enum RILT_DOC_FLAG_ENUM : unsigned {
    RILT_DOC_FLAG_KEEP_NAME = 0x4,  // save-as offers the current file even when read-only
};

enum RILT_FW_STATE_ENUM : unsigned {
    RILT_FW_STATE_NONE = 0,
    RILT_FW_STATE_MAIN_WINDOW = 0x1,  // the window is the application's main window
};

// What the shell knows about a document kind; the untitled name seeds new documents.
struct RILT_FRAME_INFO {
    QString untitled_name = QStringLiteral("Untitled");
};

class RILT_FRAME_WND : public QMainWindow {
    Q_OBJECT
public:
    explicit RILT_FRAME_WND(RILT_FRAME_INFO* frame_info = nullptr, unsigned state = RILT_FW_STATE_NONE,
                            QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RILT_FRAME_WND() override;

    // True when this frame is the stand-alone program's main window.
    bool is_main_window() const;

    // Tells the shell that the window's modified mark changed (title and Save state).
    virtual void modified();
    // How often modified() ran; the shell's title refresh count.
    int get_modified_count() const { return m_modified_count; }

    // The shell's View menu of this window (pane switches, zoom).
    QMenu* get_view_menu() const { return m_view_menu; }

    RILT_FRAME_INFO* get_frame_info() const { return m_frame_info; }

    // Document commands of the shell. The base takes the path as the window's file;
    // an empty path fails.
    virtual bool open_file(const QString& path);
    virtual bool save_file(const QString& path);
    // The shell's save-as: saves under the path, or the current file when it is empty.
    virtual bool save_as(const FIO_PATH& path);
    // Before the window closes: true when nothing is modified, else the result of saving
    // to the current file (false without one).
    virtual bool save_modified(bool prompt);

    // The file the window shows; empty for an untitled document.
    QString get_qstring_filepath() const { return m_file_path; }
    void set_qstring_filepath(const QString& path) { m_file_path = path; }
    unsigned get_doc_flags() const { return m_doc_flags; }
    void set_doc_flags(unsigned flags) { m_doc_flags = flags; }

private:
    RILT_FRAME_INFO* m_frame_info;
    unsigned m_state;
    QMenu* m_view_menu;
    int m_modified_count = 0;
    QString m_file_path;
    unsigned m_doc_flags = 0;
};
