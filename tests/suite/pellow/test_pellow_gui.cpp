// Prompts in a widget application are modal boxes; these tests answer them
// by clicking the box's buttons.
#include "pellow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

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

}  // namespace
