#include "core/karv_whole_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <algorithm>

KARV_WHOLE_TEXT::KARV_WHOLE_TEXT(QLineEdit* edit, int most, PROMPT prompt)
    : QValidator(edit), m_edit(edit), m_inner(const_cast<QValidator*>(edit->validator())),
      m_most(std::min(most, MOST)),
      m_prompt(std::move(prompt)), m_kept(edit->text())
{
}

KARV_WHOLE_TEXT* KARV_WHOLE_TEXT::hold(QLineEdit* edit, int most, PROMPT prompt)
{
    auto* guard = new KARV_WHOLE_TEXT(edit, most, std::move(prompt));
    // Qt's own limit, above the guard's: Qt never cuts before the guard has refused.
    edit->setMaxLength(MOST + 1);
    edit->setValidator(guard);
    connect(edit, &QLineEdit::textChanged, guard, [guard, edit](const QString& text) {
        // Only a program's setText gets past the guard: it is held to the field's length, as
        // Qt's own limit held it, so that no longer text reaches what reads the field.
        if (text.size() > guard->m_most) {
            edit->setText(text.left(guard->m_most));
            return;
        }
        guard->m_kept = text;
    });
    connect(edit, &QLineEdit::inputRejected, guard, &KARV_WHOLE_TEXT::on_rejected);
    edit->installEventFilter(guard);
    return guard;
}

int KARV_WHOLE_TEXT::most_of(const QLineEdit* edit)
{
    const auto* guard = qobject_cast<const KARV_WHOLE_TEXT*>(edit->validator());
    return guard ? guard->m_most : edit->maxLength();
}

const QValidator* KARV_WHOLE_TEXT::validator_of(const QLineEdit* edit)
{
    const auto* guard = qobject_cast<const KARV_WHOLE_TEXT*>(edit->validator());
    return guard ? guard->m_inner.data() : edit->validator();
}

void KARV_WHOLE_TEXT::set_validator(QLineEdit* edit, QValidator* validator)
{
    auto* guard = qobject_cast<KARV_WHOLE_TEXT*>(const_cast<QValidator*>(edit->validator()));
    QValidator* old = guard ? guard->m_inner.data() : const_cast<QValidator*>(edit->validator());
    if (guard) {
        guard->m_inner = validator;
    } else {
        edit->setValidator(validator);
    }
    delete old;
}

QValidator::State KARV_WHOLE_TEXT::validate(QString& text, int& position) const
{
    m_too_long = text.size() > m_most;
    m_not_taken = false;
    const State state = m_too_long ? Invalid : m_inner ? m_inner->validate(text, position) : Acceptable;
    // Any edit but a key's own is a paste or a drop, one character long or more.
    m_not_taken = !m_too_long && state == Invalid && !m_key_pressed;
    return state;
}

bool KARV_WHOLE_TEXT::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The paste key brings the clipboard, not the key's text.
        m_key_pressed = !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);
        break;
    case QEvent::KeyRelease:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m_key_pressed = false;
        break;
    default:
        break;
    }
    return QValidator::eventFilter(watched, event);
}

void KARV_WHOLE_TEXT::fixup(QString& text) const
{
    if (m_inner) {
        m_inner->fixup(text);
    }
}

void KARV_WHOLE_TEXT::on_rejected()
{
    // Qt reverts the field after this signal; the prompt waits until it has.
    const bool too_long = m_too_long;
    const bool not_taken = m_not_taken;
    m_too_long = m_not_taken = false;
    if (!too_long && !not_taken) {
        return;
    }
    const REFUSAL refusal = too_long ? TOO_LONG : NOT_TAKEN;
    QMetaObject::invokeMethod(
        this,
        [this, refusal, before = m_kept] {
            // Qt put the field back for a user's text; a text a program set stays, unvalidated,
            // and is no user's refusal.
            if (m_edit->text() == before) {
                m_prompt(refusal);
            }
        },
        Qt::QueuedConnection);
}

#include "moc_karv_whole_text.cpp"
