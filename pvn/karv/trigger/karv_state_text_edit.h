// The text editor of a state-based trigger flow: the whole flow (state index -1) or one
// state's body, with highlighting, completion pop-ups and clickable words.
#pragma once

#include <QStringList>
#include <QTextEdit>
#include <QTimer>

class QCompleter;
class KARV_SYNTAX_HIGHLIGHTER;
class KARV_TX_MANAGER;

enum KARV_COMPLETER_TYPE {
    KARV_COMPLETER_TYPE_REPLACE = 1,  // alternatives of a clicked word: replace the word
    KARV_COMPLETER_TYPE_NAMES = 16,   // names of one category: insert
    KARV_COMPLETER_TYPE_CHECK = 17,   // next tokens: insert when legal there, else replace
};

// Completion refresh after a key, a click or an accepted entry.
enum KARV_REFRESH_MODE {
    KARV_REFRESH_NONE = 0,
    KARV_REFRESH_SHIFT = 1,  // nothing happens
    KARV_REFRESH_TYPED = 16,
    KARV_REFRESH_MOVED = 17,
};

// What a key press does.
struct KARV_KEY_DECISION {
    bool to_text_edit = false;  // QTextEdit's own handling runs
    bool ignore = false;        // marked ignored and goes no further: the completer acts on it
    KARV_REFRESH_MODE before = KARV_REFRESH_NONE;
    KARV_REFRESH_MODE after = KARV_REFRESH_NONE;
};
KARV_KEY_DECISION karv_state_edit_key(int key, bool popup_visible, bool read_only, bool has_current_entry);

// What accepting an entry does.
struct KARV_ACCEPT_DECISION {
    bool category = false;  // open the category's names beside the keyword pop-up
    bool insert = false;    // insert at the cursor, else replace the word at the cursor
    QString text;           // with a line feed after "begin", "end" and a ";"
};
// legal_next: the entry is one of the next tokens at the cursor (only asked for type 17).
KARV_ACCEPT_DECISION karv_state_edit_accept(const QString& entry, int completer_type, bool legal_next);

// The alternatives offered for a clicked word that is no number.
QStringList karv_state_edit_alternatives(const QString& word, KARV_TX_MANAGER* manager, int instance);
// A clicked word that is a decimal number fitting 32 bits.
bool karv_state_edit_number(const QString& word, unsigned* value);
// The word at a position of a line: a run of name characters or of operator characters;
// an empty range between words.
void karv_state_edit_word_at(const QString& line, int pos, int* start, int* end);
// The state-flow value dialog: the number shown as unsigned decimal of 32 bits; false when
// the user cancels.
bool karv_ask_state_flow_value(QWidget* parent, unsigned value, unsigned* out);

class KARV_STATE_TEXT_EDIT : public QTextEdit {
    Q_OBJECT
public:
    KARV_STATE_TEXT_EDIT(KARV_TX_MANAGER* manager, int instance, int state_index);
    ~KARV_STATE_TEXT_EDIT() override;

    int get_state_index() const { return m_state_index; }
    // Locked (a window whose lock mode is not 0) or the power-up view.
    bool is_read_only() const;
    bool is_locked() const;
    bool is_power_up_view() const;
    // Whether a click at the document position may change the word there.
    bool is_clickable(int position) const;
    // Acts on the word at a document position as a click does.
    void click_word(int position);
    void refresh(KARV_REFRESH_MODE mode);

    QCompleter* get_keyword_completer() const { return m_keyword_completer; }
    QCompleter* get_names_completer() const { return m_names_completer; }
    KARV_COMPLETER_TYPE get_completer_type() const { return m_completer_type; }
    QTimer* get_popup_timer() { return &m_popup_timer; }
    KARV_SYNTAX_HIGHLIGHTER* get_highlighter() const { return m_highlighter; }
    // The instance's index after instances before it came or went.
    void set_instance(int instance);

signals:
    void text_changed(int index, const QString& text);
    void text_changed(const QString& text);

public slots:
    // Edit > Find and Find Next while the editor has the focus, as a text editor's: Find asks
    // for the text, both select its next occurrence after the cursor and offer to go on
    // from the start at the end (karv_state_text_edit_find.cpp).
    void on_edit_find();
    void on_edit_find_next();
    void on_text_changed();
    void on_timer();
    void on_replace_text(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Text that comes without a key press (input methods, pastes and drops with the mouse)
    // is refused like a key while read-only.
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void open_popup(QCompleter* completer, int shift_right);
    void set_model(QCompleter* completer, const QStringList& list);

    KARV_TX_MANAGER* m_tx_manager;
    int m_instance;
    int m_state_index;
    KARV_SYNTAX_HIGHLIGHTER* m_highlighter = nullptr;
    QTimer m_popup_timer;
    QCompleter* m_keyword_completer = nullptr;
    QCompleter* m_names_completer = nullptr;
    KARV_COMPLETER_TYPE m_completer_type = KARV_COMPLETER_TYPE_REPLACE;
    // The width changed since the text was last laid out for it.
    bool m_width_changed = false;
};
