// Prompts in a widget application are modal boxes; these tests answer them
// by clicking the box's buttons.
#include "pellow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "malq_message_box.h"
#include "suite_refusal_quote.h"

namespace {

// Clicks `button` of the first modal box that shows; records its text.
void answer_next_box(QMessageBox::StandardButton button, QString* text, QString* buttons)
{
    QTimer::singleShot(0, [=]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answer_next_box(button, text, buttons);
            return;
        }
        *text = box->text();
        QStringList names;
        for (QAbstractButton* b : box->buttons())
            names << box->button(box->standardButton(b))->text().remove('&');
        names.sort();
        *buttons = names.join(',');
        if (button == QMessageBox::NoButton)
            box->reject();  // as the Escape key or the close button
        else
            box->button(button)->click();
    });
}

TEST(MsgPromptGui, ButtonsOfEachKindGiveTheirAnswerCodes)
{
    struct Case {
        MSG_PROMPT* msg;
        QMessageBox::StandardButton click;
        int expected;
        const char* buttons;
    };
    MSG_O o;
    MSG_OC oc;
    MSG_YN yn;
    MSG_YNC ync;
    const Case cases[] = {
        {&o, QMessageBox::Ok, 1, "OK"},
        {&oc, QMessageBox::Ok, 1, "Cancel,OK"},
        {&oc, QMessageBox::Cancel, 2, "Cancel,OK"},
        {&yn, QMessageBox::Yes, 6, "No,Yes"},
        {&yn, QMessageBox::No, 7, "No,Yes"},
        {&ync, QMessageBox::Cancel, 2, "Cancel,No,Yes"},
        {&ync, QMessageBox::NoButton, 2, "Cancel,No,Yes"},
        {&yn, QMessageBox::NoButton, 7, "No,Yes"},
    };
    for (const Case& c : cases) {
        c.msg->fill_args("Do you want to update \"%1!s!\"?/YNKARV_UPDATE", std::string("a.lmq"));
        QString text, buttons;
        answer_next_box(c.click, &text, &buttons);
        EXPECT_EQ(c.msg->prompt(), c.expected) << c.buttons;
        EXPECT_EQ(text, "Do you want to update \"a.lmq\"?");
        EXPECT_EQ(buttons, c.buttons);
    }
}

// What a user can read of a file's name in the first modal box that shows: "" when the box
// lies within a 1024x576 screen with its details shown, and its message holds the name whole
// on lines the box holds, or shortened there and whole in the details. Closes the box.
void read_next_box(const std::string& name, std::string* failure, bool* seen)
{
    QTimer::singleShot(0, [=]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            read_next_box(name, failure, seen);
            return;
        }
        *seen = true;
        const QString whole = QString::fromStdString(name);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QFontMetrics metrics(label->font());
        for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")))) {
            if (metrics.horizontalAdvance(word) > label->width()) {
                *failure = "a word of " + std::to_string(metrics.horizontalAdvance(word)) + " px in a label of " +
                           std::to_string(label->width());
            }
        }
        if (!label->text().contains(whole) && !box->detailedText().contains(whole)) {
            *failure = "the name is not whole in the box";
        }
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole) {
                button->click();  // "Show Details..."
            }
        }
        QApplication::processEvents();
        if (box->frameGeometry().width() > 1024 || box->frameGeometry().height() > 576) {
            *failure = "a box of " + std::to_string(box->frameGeometry().width()) + "x" +
                       std::to_string(box->frameGeometry().height());
        }
        if (auto* details = box->findChild<QTextEdit*>(); details && details->isVisible() &&
                                                            details->lineWrapMode() == QTextEdit::NoWrap) {
            *failure = "the details do not wrap";
        }
        box->reject();
    });
}

// Every box that names a file, against every kind of name; the names need not be there.
TEST(MsgBoxGui, AFileNameIsReadWholeWithinTheScreen)
{
    const std::string folder = "/home/user/designs";
    std::string deep = folder;
    while (deep.size() + 101 < 1100 - 60) {
        deep += "/" + std::string(100, 'd');
    }
    std::string deepest = folder;
    while (deepest.size() + 201 < 4095 - 60) {
        deepest += "/" + std::string(200, 'd');
    }
    const struct {
        const char* what;
        std::string file;
    } names[] = {
        {"own name of 150 bytes", folder + "/" + std::string(146, 'n') + ".lmq"},
        {"1,100 bytes", deep + "/" + std::string(1100 - deep.size() - 5, 'n') + ".lmq"},
        {"4,095 bytes", deepest + "/" + std::string(4095 - deepest.size() - 5, 'n') + ".lmq"},
        {"a link then ..", folder + "/linkdir/../" + std::string(146, 'n') + ".lmq"},
        {"bytes not UTF-8", folder + "/caf\xe9\xff" + std::string(140, 'n') + ".lmq"},
        {"a line feed", folder + "/two\nlines" + std::string(140, 'n') + ".lmq"},
    };
    const struct {
        const char* what;
        std::function<void(const std::string& text)> show;
    } boxes[] = {
        {"a prompt",
         [](const std::string& text) {
             MSG_O prompt;
             prompt.fill_args("%1!s!/OKARV_FILE", text);
             prompt.prompt();
         }},
        {"a plain box", [](const std::string& text) { malq_message_box(QString::fromStdString(text), 0, nullptr); }},
    };
    for (const auto& box : boxes) {
        for (const auto& name : names) {
            ASSERT_EQ(name.file.size() > 4000, std::string(name.what) == "4,095 bytes");
            // The name as every message names it, taken apart from the product.
            const std::string quoted = suite_file_quote(name.file);
            std::string failure;
            bool seen = false;
            read_next_box(quoted, &failure, &seen);
            box.show("Cannot find the session file " + quoted);
            EXPECT_TRUE(seen) << box.what << ", " << name.what << ": no box showed";
            EXPECT_EQ(failure, "") << box.what << ", " << name.what;
        }
    }
}

}  // namespace
