// A field that takes a text whole or not at all. Qt cuts a pasted or dropped text to the
// field's maximum length and keeps the head, which OK would then take; this field refuses
// such a text instead, keeps what it had and lets its dialog prompt. The field's own
// validator rules everything else and stays replaceable.
#pragma once

#include <QPointer>
#include <QValidator>
#include <functional>

class QLineEdit;

class KARV_WHOLE_TEXT : public QValidator {
    Q_OBJECT
public:
    enum REFUSAL {
        TOO_LONG,  // longer than the field holds, typed or not
        NOT_TAKEN  // a paste or drop (of any length) that the field's validator refuses
    };
    using PROMPT = std::function<void(REFUSAL)>;
    // The most a guard holds: one less than Qt's own limit, so that a text Qt would cut is
    // always one the guard refuses.
    static constexpr int MOST = 32766;

    // Guards the field: at most `most` characters (MOST at the most), whatever its validator
    // is. prompt runs after the event that brought the refused text, with the field already
    // back as it was. A program's setText is never prompted for; a longer one is held to
    // `most`, as Qt's own limit held it.
    static KARV_WHOLE_TEXT* hold(QLineEdit* edit, int most, PROMPT prompt);
    // The most characters the field holds whole: its guard's, else Qt's maximum length.
    static int most_of(const QLineEdit* edit);
    // The field's own validator, under its guard when it has one.
    static const QValidator* validator_of(const QLineEdit* edit);
    // Replaces the field's own validator (deleting the old one), keeping the guard.
    static void set_validator(QLineEdit* edit, QValidator* validator);

    // The text the field now holds, set while its signals were blocked (a spin box sets its
    // own field so): the text a refused one is put back to.
    void keep(const QString& text) { m_kept = text; }

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
    // Tells a key's edit from a paste or drop, which may be one character as well.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KARV_WHOLE_TEXT(QLineEdit* edit, int most, PROMPT prompt);
    void on_rejected();

    QLineEdit* m_edit;
    QPointer<QValidator> m_inner;
    int m_most;
    PROMPT m_prompt;
    // The text the field holds, and why validate last refused one.
    QString m_kept;
    mutable bool m_too_long = false;
    mutable bool m_not_taken = false;
    // Between a key's press in the field and its release: the key's edit, not a paste.
    bool m_key_pressed = false;
};
