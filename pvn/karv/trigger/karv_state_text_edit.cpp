/*
 * Edits state-flow text with completion pop-ups, clickable words and a read-only mode. Free
 * functions decide what a key, an accepted entry or a clicked word means, and the widget's
 * handlers carry the decision out. Typing and cursor moves end in refresh(), which fills the
 * keyword completer and shows it at once or through the timer. Accepted entries arrive in
 * on_replace_text(), which inserts or replaces according to m_completer_type, so that field has to
 * match the list on show before the user can accept from it.
 */
#include "trigger/karv_state_text_edit.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QCompleter>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "trigger/karv_completer_item_delegate.h"
#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_number.h"
#include "trigger/karv_state_flow_completion.h"
#include "trigger/karv_state_flow_highlight.h"
#include "trigger/karv_state_flow_names.h"
#include "trigger/karv_syntax_highlighter.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "core/karv_tx_manager.h"
#include "malq_resources.h"

namespace {
bool is_navigation_key(int key)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool is_name_char(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool is_operator_char(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!') ||
           c == QLatin1Char('&') || c == QLatin1Char('|');
}

// The run of characters of the same kind as line[pos] around pos.
bool run_at(const QString& line, int pos, int* start, int* end)
{
    // On false neither output is written, which lets a caller try another position. The end is
    // exclusive: in "cnt>=5" position 4 is '=', so the run is [3, 5), the ">=" alone.
    if (pos < 0 || pos >= line.size()) {
        return false;
    }
    bool (*kind)(QChar) = nullptr;
    if (is_name_char(line.at(pos))) {
        kind = is_name_char;
    } else if (is_operator_char(line.at(pos))) {
        kind = is_operator_char;
    } else {
        return false;
    }
    int s = pos;
    while (s > 0 && kind(line.at(s - 1))) {
        --s;
    }
    int e = pos + 1;
    while (e < line.size() && kind(line.at(e))) {
        ++e;
    }
    *start = s;
    *end = e;
    return true;
}
}  // namespace

KARV_KEY_DECISION karv_state_edit_key(int key, bool popup_visible, bool read_only, bool has_current_entry)
{
    KARV_KEY_DECISION decision;
    const bool navigation = is_navigation_key(key);
    // Without a pop-up the key goes straight to the editor unless read-only. The refresh mode is
    // filled in even then, since refresh() returns early by itself while read-only.
    if (!popup_visible) {
        decision.to_text_edit = !read_only;
        decision.after = navigation ? KARV_REFRESH_MOVED : key == Qt::Key_Shift ? KARV_REFRESH_SHIFT : KARV_REFRESH_TYPED;
        return decision;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // These keys are left to the completer. Enter belongs to it only when an entry is current;
    // otherwise it falls through and is typed as a line break.
    if (key == Qt::Key_Escape || key == Qt::Key_Shift || (enter && has_current_entry)) {
        decision.ignore = true;
        return decision;
    }
    if (read_only) {
        return decision;  // dropped
    }
    decision.to_text_edit = true;
    decision.after = KARV_REFRESH_TYPED;
    // A navigation key first refreshes as moved, which hides the pop-up, then moves the cursor,
    // and then refreshes as typed. So the pop-up reopens at once if there are expanded entries at
    // the new place, and otherwise waits for the timer.
    if (navigation) {
        decision.before = KARV_REFRESH_MOVED;
    }
    return decision;
}

KARV_ACCEPT_DECISION karv_state_edit_accept(const QString& entry, int completer_type, bool legal_next)
{
    KARV_ACCEPT_DECISION decision;
    // Tested before the completer type, so a category name never gets into the text; insert and
    // text keep their defaults.
    if (karv_is_completer_category(entry)) {
        decision.category = true;
        return decision;
    }
    switch (completer_type) {
    case KARV_COMPLETER_TYPE_REPLACE:
        decision.insert = false;
        break;
    case KARV_COMPLETER_TYPE_NAMES:
        decision.insert = true;
        break;
    default:
        KARV_ASSERT_TEXT(completer_type == KARV_COMPLETER_TYPE_CHECK, "this->m_completer_type == KARV_COMPLETER_TYPE_CHECK");
        decision.insert = legal_next;
        break;
    }
    // The "^" binds to the two words only: "begin" and "end" must be the whole entry, while ";"
    // need only come last. "append" therefore gets no line feed.
    static const QRegularExpression line_end(QStringLiteral("(^begin|^end|;)$"));
    decision.text = entry;
    if (line_end.match(entry).hasMatch()) {
        decision.text += QLatin1Char('\n');
    }
    return decision;
}

QStringList karv_state_edit_alternatives(const QString& word, KARV_TX_MANAGER* manager, int instance)
{
    // The first kind that knows the word wins, so a name used for both a state and a flag offers
    // the states.
    if (manager->is_state_name(word, instance)) {
        return manager->get_state_names(instance);
    }
    if (manager->is_condition_name(word, instance)) {
        return karv_state_flow_condition_names(manager, instance);
    }
    if (manager->is_flag_name(word, instance)) {
        return manager->get_flag_names(instance);
    }
    if (manager->is_counter_name(word, instance)) {
        return manager->get_counter_names(instance);
    }
    static const QRegularExpression logical(QStringLiteral("(&&|\\|\\|)"));
    static const QRegularExpression comparison(QStringLiteral("(<|<=|==|!=|>=|>)"));
    // The patterns only look for an operator inside the word, so "<=" already matches through its
    // "<". A lone "=", "&" or "!" matches neither pattern and ends in the empty list.
    if (logical.match(word).hasMatch()) {
        return {QStringLiteral("&&"), QStringLiteral("||")};
    }
    if (comparison.match(word).hasMatch()) {
        return {QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("=="),
                QStringLiteral("!="), QStringLiteral(">="), QStringLiteral(">")};
    }
    return {};
}

bool karv_state_edit_number(const QString& word, unsigned* value)
{
    // The pattern keeps out signs and blanks, and toUInt() then checks the range: 4294967295
    // passes, 4294967296 does not and leaves *value untouched.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(word).hasMatch()) {
        return false;
    }
    bool ok = false;
    const unsigned number = word.toUInt(&ok, 10);
    if (ok) {
        *value = number;
    }
    return ok;
}

void karv_state_edit_word_at(const QString& line, int pos, int* start, int* end)
{
    // The second try catches a cursor just behind a word: in "goto s1" position 4 is the blank,
    // and position 3 gives [0, 4). If both fail, the range is empty and a replacement there
    // becomes a plain insertion.
    if (run_at(line, pos, start, end) || run_at(line, pos - 1, start, end)) {
        return;
    }
    *start = *end = qBound(0, pos, line.size());
}

bool karv_ask_state_flow_value(QWidget* parent, unsigned value, unsigned* out)
{
    // The dialog takes the number as binary digits without leading zeros, so 6 goes in as "110".
    // *out is written only once the dialog is accepted.
    KARV_TRIGGER_VALUE_DLG dialog(QString::number(value, 2), 32, parent, 4);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    QString bits = dialog.get_value_text();
    *out = KARV_NUMBER(&bits).to_unsigned();
    return true;
}

KARV_STATE_TEXT_EDIT::KARV_STATE_TEXT_EDIT(KARV_TX_MANAGER* manager, int instance, int state_index)
    : m_tx_manager(manager), m_instance(instance), m_state_index(state_index)
{
    // The hand cursor of mouseMoveEvent() needs moves reported while no button is down.
    setMouseTracking(true);
    // The typewriter hint finds a monospaced font where the named one is missing.
    QFont font(QStringLiteral("Courier New"), 12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);

    m_highlighter = new KARV_SYNTAX_HIGHLIGHTER(document(), manager, instance);

    m_keyword_completer = new QCompleter(QStringList(), this);
    // QTextEdit has no completer support of its own, so the completer is attached by hand and the
    // handlers below open, fill and hide its pop-up.
    m_keyword_completer->setWidget(this);
    QAbstractItemView* popup = m_keyword_completer->popup();
    // A category entry keeps the keyword pop-up open while its names show beside it.
    QObject::disconnect(m_keyword_completer, SIGNAL(activated(QModelIndex)), popup, SLOT(hide()));
    // Of several event filters the one installed last runs first, so eventFilter() sees a key
    // before the completer's own filter on this pop-up.
    popup->installEventFilter(this);
    popup->setItemDelegate(new KARV_COMPLETER_ITEM_DELEGATE(popup));
    connect(m_keyword_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &KARV_STATE_TEXT_EDIT::on_replace_text);

    // The hide connection is left in place here, unlike above. Entries of both pop-ups end in the
    // same slot, where m_completer_type tells them apart.
    m_names_completer = new QCompleter(QStringList(), this);
    m_names_completer->setWidget(this);
    m_names_completer->popup()->installEventFilter(this);
    m_names_completer->popup()->setItemDelegate(new KARV_COMPLETER_ITEM_DELEGATE(m_names_completer->popup()));
    connect(m_names_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &KARV_STATE_TEXT_EDIT::on_replace_text);

    m_popup_timer.setSingleShot(true);
    connect(&m_popup_timer, &QTimer::timeout, this, &KARV_STATE_TEXT_EDIT::on_timer);
    connect(this, &QTextEdit::textChanged, this, &KARV_STATE_TEXT_EDIT::on_text_changed);
}

void KARV_STATE_TEXT_EDIT::set_instance(int instance)
{
    m_instance = instance;
    // The highlighter got its own instance index at construction, so both have to change together.
    m_highlighter->set_instance(instance);
}

KARV_STATE_TEXT_EDIT::~KARV_STATE_TEXT_EDIT()
{
    // Disconnected first, so that a textChanged raised while the highlighter goes is not passed on
    // as an edit.
    disconnect(this, &QTextEdit::textChanged, this, &KARV_STATE_TEXT_EDIT::on_text_changed);
    delete m_highlighter;
}

bool KARV_STATE_TEXT_EDIT::is_locked() const
{
    return karv_state_flow_is_locked(m_tx_manager);
}

bool KARV_STATE_TEXT_EDIT::is_power_up_view() const
{
    return karv_state_flow_is_power_up_view(m_tx_manager);
}

bool KARV_STATE_TEXT_EDIT::is_read_only() const
{
    // Worked out on each call and not handed to QTextEdit's own read-only flag. Each way into the
    // text (keys, input methods, mime data, context menu) therefore has to ask for itself, and so
    // does a new one.
    return is_locked() || is_power_up_view();
}

void KARV_STATE_TEXT_EDIT::on_text_changed()
{
    if (m_state_index == -1) {
        emit text_changed(toPlainText());
    } else {
        emit text_changed(m_state_index, toPlainText());
    }
}

void KARV_STATE_TEXT_EDIT::set_model(QCompleter* completer, const QStringList& list)
{
    // A QCompleter built from a string list holds a QStringListModel. The cast relies on both
    // completers being built that way and keeping that model.
    static_cast<QStringListModel*>(completer->model())->setStringList(list);
}

void KARV_STATE_TEXT_EDIT::open_popup(QCompleter* completer, int shift_right)
{
    // The list has to be set before this call, because the width is measured from its column. With
    // 1920 pixels of available screen width the pop-up gets at most 960.
    QAbstractItemView* popup = completer->popup();
    QRect rect = cursorRect();
    rect.translate(shift_right, 0);
    // A long name the user chose is cut with "..." rather than widening the pop-up off the screen.
    const int room = screen()->availableGeometry().width() / 2;
    rect.setWidth(std::min(room, popup->verticalScrollBar()->sizeHint().width() + popup->sizeHintForColumn(0)));
    completer->complete(rect);
}

void KARV_STATE_TEXT_EDIT::refresh(KARV_REFRESH_MODE mode)
{
    if (mode == KARV_REFRESH_NONE || mode == KARV_REFRESH_SHIFT || is_read_only()) {
        return;
    }
    // A pop-up still waiting belongs to the cursor position before this key or click.
    m_popup_timer.stop();
    const QString full_text = toPlainText();
    // toPlainText() has one line feed for each block break, so the cursor's document position
    // serves as an index into it.
    const QString prefix = full_text.left(textCursor().position());
    const int display_type =
        m_state_index == -1 ? KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW : KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE;
    const QStringList typed = karv_get_completion_list(prefix, full_text, m_tx_manager, m_instance, display_type,
                                                       KARV_RESOURCE_TYPE_EXPANDED);
    // Only typing opens the pop-up at once, and only for expanded entries. A moved cursor, or
    // typing with no such entry, takes the longer list with the collapsed entries and waits half a
    // second.
    if (mode == KARV_REFRESH_TYPED && !typed.isEmpty()) {
        set_model(m_keyword_completer, typed);
        open_popup(m_keyword_completer, 0);
        m_completer_type = KARV_COMPLETER_TYPE_CHECK;
        return;
    }
    set_model(m_keyword_completer,
              karv_get_completion_list(prefix, full_text, m_tx_manager, m_instance, display_type,
                                       KARV_RESOURCE_TYPE_EXPANDED | KARV_RESOURCE_TYPE_COLLAPSED));
    // The pop-up on show would otherwise switch to the new list at its old place. Each further
    // refresh restarts the wait, so it reopens only after a pause.
    m_keyword_completer->popup()->hide();
    m_popup_timer.start(500);
}

void KARV_STATE_TEXT_EDIT::on_timer()
{
    // Set here because the last accepted entry or click may have left the type at names or
    // replace, while the list that refresh() prepared holds next tokens.
    m_completer_type = KARV_COMPLETER_TYPE_CHECK;
    // The focus may have moved elsewhere during the wait; a pop-up would then open over something
    // else.
    if (hasFocus()) {
        open_popup(m_keyword_completer, 0);
    } else {
        m_keyword_completer->popup()->hide();
        m_names_completer->popup()->hide();
    }
}

void KARV_STATE_TEXT_EDIT::on_replace_text(const QString& text)
{
    const int display_type =
        m_state_index == -1 ? KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW : KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE;
    bool legal_next = false;
    if (m_completer_type == KARV_COMPLETER_TYPE_CHECK) {
        const QString full_text = toPlainText();
        // Asked afresh for the present cursor. If the cursor stands right behind "go" and "goto"
        // is not in this list, the entry replaces "go" and does not turn it into "gogoto".
        legal_next = karv_get_completion_list(full_text.left(textCursor().position()), full_text, m_tx_manager,
                                              m_instance, display_type, KARV_RESOURCE_TYPE_COLLAPSED)
                         .contains(text);
    }
    const KARV_ACCEPT_DECISION decision = karv_state_edit_accept(text, m_completer_type, legal_next);
    // Choosing a category changes no text. Its names open at the right edge of the keyword pop-up,
    // and the type becomes names, so that the next entry accepted is inserted.
    if (decision.category) {
        QStringList names;
        if (text == QLatin1String("state")) {
            names = m_tx_manager->get_state_names(m_instance);
        } else if (text == QLatin1String("condition")) {
            names = karv_state_flow_condition_names(m_tx_manager, m_instance);
        } else if (text == QLatin1String("counter")) {
            names = m_tx_manager->get_counter_names(m_instance);
        } else {
            // Any category not named above gets the flag names, so a new category needs a branch
            // of its own.
            names = m_tx_manager->get_flag_names(m_instance);
        }
        set_model(m_names_completer, names);
        open_popup(m_names_completer, m_keyword_completer->popup()->width());
        m_completer_type = KARV_COMPLETER_TYPE_NAMES;
        return;
    }
    QTextCursor cursor = textCursor();
    if (!decision.insert) {
        const QTextBlock block = cursor.block();
        int start = 0;
        int end = 0;
        // The word search counts from the start of the line and the cursor from the start of the
        // document. With a block at 20 and the cursor at 23 it is asked for position 3, and a
        // result of [0, 4) selects 20 to 24.
        karv_state_edit_word_at(block.text(), cursor.position() - block.position(), &start, &end);
        cursor.setPosition(block.position() + start);
        cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    }
    // Inserting over a selection replaces it; without one the text goes in at the cursor.
    cursor.insertText(decision.text);
    setTextCursor(cursor);
    // An inserted or completed token leads on to the next one, so the wait for a new pop-up
    // starts. Swapping a clicked word is finished at this point.
    if (m_completer_type != KARV_COMPLETER_TYPE_REPLACE) {
        refresh(KARV_REFRESH_MOVED);
    }
    // Needed for the keyword pop-up above all, as its own hiding on activation was cut in the
    // constructor.
    m_keyword_completer->popup()->hide();
    m_names_completer->popup()->hide();
}

bool KARV_STATE_TEXT_EDIT::is_clickable(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !block.layout()) {
        return false;
    }
    const int offset = position - block.position();
    // Reads the formats laid over the block's layout, where a syntax highlighter puts them, and
    // not those stored in the document. Ranges count from the block's start, and the first one
    // covering the offset decides.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length) {
            return range.format.fontUnderline();
        }
    }
    return false;
}

void KARV_STATE_TEXT_EDIT::click_word(int position)
{
    // A click elsewhere has only moved the cursor, so it is followed up like a navigation key.
    if (!is_clickable(position)) {
        refresh(KARV_REFRESH_MOVED);
        return;
    }
    const QTextBlock block = document()->findBlock(position);
    int start = 0;
    int end = 0;
    karv_state_edit_word_at(block.text(), position - block.position(), &start, &end);
    const QString word = block.text().mid(start, end - start);
    // Replacing works on the word at the text cursor.
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position() + start);
    setTextCursor(cursor);
    unsigned value = 0;
    if (karv_state_edit_number(word, &value)) {
        unsigned entered = 0;
        if (karv_ask_state_flow_value(this, value, &entered)) {
            // The slot is called directly, without a pop-up, so the type has to be set first for
            // the old number to be replaced. Cancelling leaves the text as it was.
            m_completer_type = KARV_COMPLETER_TYPE_REPLACE;
            on_replace_text(QString::number(entered));
        }
        return;
    }
    set_model(m_keyword_completer, karv_state_edit_alternatives(word, m_tx_manager, m_instance));
    m_completer_type = KARV_COMPLETER_TYPE_REPLACE;
    open_popup(m_keyword_completer, 0);
    QAbstractItemView* popup = m_keyword_completer->popup();
    // This is the completer's model of the entries on show, not the string list behind it, so its
    // rows fit the pop-up's current index.
    const QAbstractItemModel* shown = popup->model();
    // Cleared first, so that a word missing from the list leaves no entry current. Otherwise the
    // clicked word is marked: a click on "<=" opens the six comparisons with "<=" current.
    popup->setCurrentIndex(QModelIndex());
    popup->clearSelection();
    for (int row = 0; shown && row < shown->rowCount(); ++row) {
        const QModelIndex index = shown->index(row, 0);
        if (index.data().toString() == word) {
            popup->setCurrentIndex(index);
            break;
        }
    }
}

bool KARV_STATE_TEXT_EDIT::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area filters its viewport's events before the completers exist.
    QAbstractItemView* popup = m_keyword_completer ? m_keyword_completer->popup() : nullptr;
    if (popup && watched == popup && event->type() == QEvent::KeyPress && popup->isVisible() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && !popup->currentIndex().isValid()) {
        // Left alone, the completer would answer Up by jumping to its last entry. Handled as an
        // editor key, it hides the pop-up and moves the text cursor up a line.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QTextEdit::eventFilter(watched, event);
}

void KARV_STATE_TEXT_EDIT::keyPressEvent(QKeyEvent* event)
{
    QAbstractItemView* popup = m_keyword_completer->popup();
    const KARV_KEY_DECISION decision =
        karv_state_edit_key(event->key(), popup->isVisible(), is_read_only(), popup->currentIndex().isValid());
    // The completer passes its pop-up's keys to this editor and acts on those that come back
    // ignored, which is how Escape closes the pop-up and Enter accepts an entry.
    if (decision.ignore) {
        event->ignore();
        return;
    }
    // Also covers a key dropped while read-only, which therefore does not travel on to the parent
    // widget.
    event->accept();
    refresh(decision.before);
    if (decision.to_text_edit) {
        QTextEdit::keyPressEvent(event);
    }
    // Has to follow the editor's own handling, as it reads the new text and cursor position.
    refresh(decision.after);
}

namespace {
// The position of the character under a point (the cursor position lies between two).
int character_at(const QTextEdit* edit, const QPoint& point)
{
    const QTextCursor cursor = edit->cursorForPosition(point);
    // A point on the right half of character 7 gives cursor position 8, whose x lies right of the
    // point, so the answer is 7. At the start of a block the step back would land on the line
    // before.
    if (point.x() < edit->cursorRect(cursor).x() && !cursor.atBlockStart()) {
        return cursor.position() - 1;
    }
    return cursor.position();
}
}  // namespace

void KARV_STATE_TEXT_EDIT::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so the cursor and selection are final. A selection means the user
    // dragged or marked text, which is no click on a word.
    QTextEdit::mouseReleaseEvent(event);
    if (textCursor().hasSelection()) {
        return;
    }
    click_word(character_at(this, event->pos()));
}

void KARV_STATE_TEXT_EDIT::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(is_clickable(character_at(this, event->pos())) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void KARV_STATE_TEXT_EDIT::resizeEvent(QResizeEvent* event)
{
    // A width change lays the whole text out again: a pane coming together passes through
    // several widths, so the text is laid out once, for the width it is drawn at.
    m_width_changed = m_width_changed || event->oldSize().width() != event->size().width();
    // With the old width given as the new one, the base class sees a change of height only:
    // 300x200 to 400x250 is passed on as 400x200 to 400x250. The flag keeps the width change for
    // paintEvent().
    QResizeEvent height_only(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QTextEdit::resizeEvent(&height_only);
}

void KARV_STATE_TEXT_EDIT::paintEvent(QPaintEvent* event)
{
    if (m_width_changed) {
        // Cleared before the layout, so that a resize the layout brings about, such as by a scroll
        // bar appearing, can set it again.
        m_width_changed = false;
        // Not for the width the text was laid out for last (a held editor shown again).
        if (lineWrapMode() == WidgetWidth && document()->pageSize().width() != viewport()->width()) {
            // An old width of -1 differs from any real one, which makes the base class lay the
            // text out.
            QResizeEvent width_changed(size(), QSize(-1, height()));
            QTextEdit::resizeEvent(&width_changed);
        }
    }
    // Filled before the base class paints, so the tint lies beneath the text. The temporary
    // painter ends with its statement, before the base class opens its own on the viewport. The
    // lock's tint wins when both apply.
    if (is_locked()) {
        QPainter(viewport()).fillRect(viewport()->rect(), MALQ_BRUSH(22));
    } else if (is_power_up_view()) {
        QPainter(viewport()).fillRect(viewport()->rect(), KARV_TINT_BRUSH);
    }
    QTextEdit::paintEvent(event);
}

void KARV_STATE_TEXT_EDIT::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu holds editing commands that do not pass through keyPressEvent().
    if (is_read_only()) {
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

void KARV_STATE_TEXT_EDIT::inputMethodEvent(QInputMethodEvent* event)
{
    if (is_read_only()) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

bool KARV_STATE_TEXT_EDIT::canInsertFromMimeData(const QMimeData* source) const
{
    return !is_read_only() && QTextEdit::canInsertFromMimeData(source);
}

void KARV_STATE_TEXT_EDIT::insertFromMimeData(const QMimeData* source)
{
    // Tested again, since an insertion can reach this method without canInsertFromMimeData() being
    // asked first.
    if (is_read_only()) {
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void KARV_STATE_TEXT_EDIT::showEvent(QShowEvent* event)
{
    // Names, modes and options may have changed while hidden. Re-highlighting is no text change
    // for the manager.
    disconnect(this, &QTextEdit::textChanged, this, &KARV_STATE_TEXT_EDIT::on_text_changed);
    m_highlighter->refresh();
    // Has to pair with the disconnect above: a second connection would report each change twice,
    // and a missing one would lose the user's edits.
    connect(this, &QTextEdit::textChanged, this, &KARV_STATE_TEXT_EDIT::on_text_changed);
    QTextEdit::showEvent(event);
}

