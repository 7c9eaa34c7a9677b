/*
 * Holds a state flow both as separate state names and bodies and as one unified text, and converts
 * between the two. Setting the text splits it at its "state" headers; changing a body or the state
 * count empties the text, and the next get_unified_text builds it again from the parts. Saving and
 * loading go through the unified text as a single attribute. The object is a leaf of the tree, so
 * the child operations assert.
 */
#include "trigger/karv_state_machine_object.h"

#include <cstring>

#include "core/karv_internal_error.h"
#include "core/karv_session_object.h"
#include "core/karv_tree_object_errors.h"

namespace {
const bool g_registered = KARV_SESSION_OBJECT::register_state_machine_kind([]() -> WEND_TX_TREE_OBJECT* {
    return new KARV_STATE_MACHINE_OBJECT;
});
}  // namespace

KARV_STATE_MACHINE_OBJECT::KARV_STATE_MACHINE_OBJECT() = default;

KARV_STATE_MACHINE_OBJECT::~KARV_STATE_MACHINE_OBJECT() = default;

WEND_TX_TREE_OBJECT* KARV_STATE_MACHINE_OBJECT::get_child_object(int)
{
    KARV_ASSERT_TEXT(false, "get_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return nullptr;
}

int KARV_STATE_MACHINE_OBJECT::get_child_count()
{
    KARV_ASSERT_TEXT(false, "get_child_count() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return 0;
}

WEND_TX_TREE_OBJECT* KARV_STATE_MACHINE_OBJECT::create_child_object(int)
{
    KARV_ASSERT_TEXT(false, "create_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return nullptr;
}

bool KARV_STATE_MACHINE_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT*)
{
    KARV_ASSERT_TEXT(false, "delete_child_object() should not be called on a KARV_STATE_MACHINE_OBJECT");
    return false;
}

bool KARV_STATE_MACHINE_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    return karv_get_equation_misplaced();
}

bool KARV_STATE_MACHINE_OBJECT::duplicate_trigger(int)
{
    return karv_duplicate_trigger_misplaced();
}

void KARV_STATE_MACHINE_OBJECT::add_attributes()
{
    // Read back as UTF-8, so written as UTF-8 whatever the locale.
    add_attribute(FLOW_ATTRIBUTE, get_stored_text().toUtf8().constData());
}

QString KARV_STATE_MACHINE_OBJECT::get_stored_text()
{
    // Works on a copy: the stored form has bare line feeds, while the text held in memory keeps
    // its carriage returns.
    QString text = get_unified_text();
    text.remove(QLatin1Char('\r'));
    return text;
}

void KARV_STATE_MACHINE_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
    KARV_ASSERT_TEXT(false, "generate_tree() should not be called on a KARV_STATE_MACHINE_OBJECT");
}

void KARV_STATE_MACHINE_OBJECT::set_attribute(const char* name, const char* value)
{
    // Other attribute names are ignored; the null tests must precede strcmp.
    if (name && value && std::strcmp(name, FLOW_ATTRIBUTE) == 0) {
        set_unified_text(QString::fromUtf8(value));
    }
}

namespace {
// Grows the list with empty entries until it holds index.
void grow_to(QStringList* list, int index)
{
    while (list->size() <= index) {
        list->append(QString());
    }
}

bool is_word_char(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The next "state" at or after from that stands as a whole word; -1 when there is none.
// A name holding the letters of "state" must not cut the flow.
int find_state_keyword(const QString& lower, int from)
{
    static const QString keyword = QStringLiteral("state");
    for (int at = lower.indexOf(keyword, from); at >= 0; at = lower.indexOf(keyword, at + 1)) {
        const int end = at + keyword.size();
        // In "substate state B:" the hit at 3 is refused because a letter precedes it, and the
        // search goes on to the one at 9.
        if ((at == 0 || !is_word_char(lower.at(at - 1))) && (end >= lower.size() || !is_word_char(lower.at(end)))) {
            return at;
        }
    }
    return -1;
}
}  // namespace

bool KARV_STATE_MACHINE_OBJECT::SNAPSHOT::operator==(const SNAPSHOT& other) const
{
    // The unified text counts as well, so snapshots taken before and after it is built differ even
    // with equal names and bodies.
    return state_count == other.state_count && state_names == other.state_names &&
           state_texts == other.state_texts && unified_text == other.unified_text &&
           state_types == other.state_types;
}

void KARV_STATE_MACHINE_OBJECT::set_state_count(int count)
{
    // The lists are not resized: the getters supply defaults for missing entries, and entries
    // beyond a lowered count reappear when it is raised again.
    m_state_count = count;
    m_unified_text.clear();
}

void KARV_STATE_MACHINE_OBJECT::get_state_name(int index, QString* out) const
{
    // An empty or missing name becomes a 1-based default, so index 0 reads "ST1".
    const QString name = index >= 0 && index < m_state_names.size() ? m_state_names.at(index) : QString();
    *out = name.isEmpty() ? QStringLiteral("ST%1").arg(index + 1) : name;
}

void KARV_STATE_MACHINE_OBJECT::set_state_name(int index, const QString& name)
{
    if (index < 0) {
        return;
    }
    grow_to(&m_state_names, index);
    m_state_names[index] = name;
}

void KARV_STATE_MACHINE_OBJECT::get_state_text(int index, QString* out) const
{
    *out = index >= 0 && index < m_state_texts.size() ? m_state_texts.at(index) : QString();
}

void KARV_STATE_MACHINE_OBJECT::set_state_text(int index, const QString& body)
{
    if (index >= 0) {
        grow_to(&m_state_texts, index);
        m_state_texts[index] = body;
    }
    m_unified_text.clear();
}

KARV_STATE_TYPE KARV_STATE_MACHINE_OBJECT::get_state_type(int index) const
{
    return index >= 0 && index < m_state_types.size() ? m_state_types.at(index) : 0;
}

void KARV_STATE_MACHINE_OBJECT::set_state_type(int index, KARV_STATE_TYPE type)
{
    if (index >= 0 && index < m_state_types.size()) {
        m_state_types[index] = type;
    }
}

QString KARV_STATE_MACHINE_OBJECT::get_unified_text()
{
    // Empty means "not built"; this is why the getter cannot be const.
    if (m_unified_text.isEmpty()) {
        m_unified_text = get_canonical_text();
    }
    return m_unified_text;
}

QString KARV_STATE_MACHINE_OBJECT::get_canonical_text() const
{
    static const QString line_end = QStringLiteral("\r\n");
    QString text;
    for (int i = 0; i < m_state_count; ++i) {
        if (i > 0) {
            text += line_end + line_end;
        }
        QString name;
        QString body;
        get_state_name(i, &name);
        get_state_text(i, &body);
        body = body.trimmed();
        text += QStringLiteral("state ") + name + QLatin1Char(':') + line_end +
                (body.isEmpty() ? QStringLiteral("trigger;") : body);
    }
    return text;
}

void KARV_STATE_MACHINE_OBJECT::set_unified_text(const QString& text)
{
    // Old bodies go first, or a flow with fewer states would keep the surplus ones.
    m_state_texts.clear();
    const QString lower = text.toLower();
    int search = 0;
    // 0 means no body is open; a real body starts at 6 or later, after "state:".
    int body_start = 0;
    int found = 0;
    for (;;) {
        const int at = find_state_keyword(lower, search);
        if (at < 0) {
            break;
        }
        if (body_start > 0) {
            set_state_text(found - 1, text.mid(body_start, at - body_start).trimmed());
            body_start = 0;
        }
        // Without a colon the split ends here. The previous body is already stored and body_start
        // is 0, so the tail step below adds nothing.
        const int colon = text.indexOf(QLatin1Char(':'), at + 5);
        if (colon < 0) {
            break;
        }
        // For "state A: goto B; state B: trigger;" the first colon is at 7, giving name "A" and
        // body start 8; the next keyword at 17 closes the body as "goto B;". Searching on from
        // behind the colon keeps a "state" inside a name from opening another header.
        set_state_name(found, text.mid(at + 5, colon - at - 5).trimmed());
        body_start = colon + 1;
        search = body_start;
        ++found;
    }
    if (body_start > 0) {
        set_state_text(found - 1, text.mid(body_start).trimmed());
    }
    // A text without any header still counts as one state.
    m_state_count = found > 0 ? found : 1;
    // Must come last, since each set_state_text call above empties the unified text.
    m_unified_text = text;
}

KARV_STATE_MACHINE_OBJECT::SNAPSHOT KARV_STATE_MACHINE_OBJECT::get_snapshot() const
{
    SNAPSHOT snapshot;
    snapshot.state_count = m_state_count;
    snapshot.state_names = m_state_names;
    snapshot.state_texts = m_state_texts;
    snapshot.unified_text = m_unified_text;
    snapshot.state_types = m_state_types;
    return snapshot;
}

void KARV_STATE_MACHINE_OBJECT::set_snapshot(const SNAPSHOT& snapshot)
{
    // Assigns the members directly, because set_state_count and set_state_text would discard the
    // restored text.
    m_state_count = snapshot.state_count;
    m_state_names = snapshot.state_names;
    m_state_texts = snapshot.state_texts;
    m_unified_text = snapshot.unified_text;
    m_state_types = snapshot.state_types;
}
