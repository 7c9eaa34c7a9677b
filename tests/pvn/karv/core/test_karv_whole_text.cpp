// A guarded field takes a text whole or refuses it, however it arrives, and keeps what it had;
// the refusal is reported once the edit is over, never for a text a program sets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <memory>
#include <string>
#include <vector>

#include "core/karv_whole_text.h"

namespace {

enum class ENTRY { TYPED, PASTED, PASTE_KEY, DROPPED, SET };

struct FIELD {
    QLineEdit edit;
    std::vector<KARV_WHOLE_TEXT::REFUSAL> refusals;

    explicit FIELD(int most)
    {
        edit.setValidator(new QDoubleValidator(0, 1e9, 10, &edit));
        KARV_WHOLE_TEXT::hold(&edit, most, [this](KARV_WHOLE_TEXT::REFUSAL refusal) { refusals.push_back(refusal); });
    }
    void enter(ENTRY entry, const QString& text)
    {
        switch (entry) {
        case ENTRY::TYPED:
            for (const QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
                QApplication::sendEvent(&edit, &press);
            }
            break;
        case ENTRY::PASTED:
            QApplication::clipboard()->setText(text);
            edit.paste();
            break;
        case ENTRY::PASTE_KEY: {
            QApplication::clipboard()->setText(text);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(&edit, &press);
            break;
        }
        case ENTRY::DROPPED: {
            QMimeData data;
            data.setText(text);
            QDropEvent drop(QPointF(edit.rect().topRight()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Without a drag under way the application passes no drop on: the field takes it itself.
            static_cast<QObject*>(&edit)->event(&drop);
            break;
        }
        case ENTRY::SET:
            edit.setText(text);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
};

TEST(KarvWholeText, ATextTheFieldCannotHoldIsRefusedWholeAndReportedOnce)
{
    using R = KARV_WHOLE_TEXT::REFUSAL;
    const struct {
        const char* had;
        ENTRY entry;
        const char* text;
        const char* holds;
        std::vector<R> refusals;
    } rows[] = {
        // Qt would keep "0.00000000" and "2.10000000" of these.
        {"", ENTRY::PASTED, "0.000000000125000000000000000000000000000", "", {R::TOO_LONG}},
        {"", ENTRY::PASTED, "2.100000001", "", {R::TOO_LONG}},
        {"", ENTRY::DROPPED, "2.100000001", "", {R::TOO_LONG}},
        {"12345", ENTRY::PASTED, "678901", "12345", {R::TOO_LONG}},
        {"", ENTRY::PASTED, "2.1", "2.1", {}},
        {"12345", ENTRY::PASTED, "67890", "1234567890", {}},
        // A key that does not fit is refused on its own.
        {"", ENTRY::TYPED, "2.100000001", "2.10000000", {R::TOO_LONG}},
        // A paste the field's validator refuses is refused whole; a refused key stays silent.
        {"1", ENTRY::PASTED, "abc", "1", {R::NOT_TAKEN}},
        {"1", ENTRY::TYPED, "x", "1", {}},
        // One character is a paste or a drop as any text is, however short.
        {"1", ENTRY::PASTED, "\xE2\x88\x9E", "1", {R::NOT_TAKEN}},
        {"1", ENTRY::PASTE_KEY, "\xE2\x88\x9E", "1", {R::NOT_TAKEN}},
        {"1", ENTRY::DROPPED, "\xE2\x88\x9E", "1", {R::NOT_TAKEN}},
        {"1", ENTRY::TYPED, "\xE2\x88\x9E", "1", {}},
        {"1", ENTRY::PASTED, "2", "12", {}},
        // A program's text is the program's to check: held to the field's length, unprompted.
        {"", ENTRY::SET, "2.100000001", "2.10000000", {}},
        {"", ENTRY::SET, "abc", "abc", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.had) + " + \"" + row.text + "\" by " + std::to_string(static_cast<int>(row.entry)));
        FIELD field(10);
        field.edit.setText(QString::fromLatin1(row.had));
        field.edit.end(false);
        field.enter(row.entry, QString::fromUtf8(row.text));
        EXPECT_EQ(field.edit.text().toStdString(), row.holds);
        EXPECT_EQ(field.refusals, row.refusals);
    }
}

TEST(KarvWholeText, TheGuardStaysWhenTheFieldsValidatorIsReplaced)
{
    FIELD field(10);
    EXPECT_EQ(KARV_WHOLE_TEXT::most_of(&field.edit), 10);
    auto* integers = new QIntValidator(0, 100, &field.edit);
    KARV_WHOLE_TEXT::set_validator(&field.edit, integers);
    EXPECT_EQ(KARV_WHOLE_TEXT::validator_of(&field.edit), integers);
    field.enter(ENTRY::PASTED, QStringLiteral("1.5"));
    field.enter(ENTRY::PASTED, QStringLiteral("12345678901"));
    EXPECT_EQ(field.edit.text(), QString());
    EXPECT_EQ(field.refusals, (std::vector<KARV_WHOLE_TEXT::REFUSAL>{KARV_WHOLE_TEXT::NOT_TAKEN,
                                                                     KARV_WHOLE_TEXT::TOO_LONG}));
    // An unguarded field's limit is Qt's.
    QLineEdit plain;
    plain.setMaxLength(7);
    EXPECT_EQ(KARV_WHOLE_TEXT::most_of(&plain), 7);
}

}  // namespace
