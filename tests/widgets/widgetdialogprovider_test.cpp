/*
 * Checks that WidgetDialogProvider shows message and caution texts as plain text, so markup in a
 * file name or a reason appears as written. labelsOfTheBox queues a zero-delay timer and then
 * calls the blocking show. The timer fires once the modal box's event loop runs, reads the labels
 * by QMessageBox's child object names, and rejects the box so that show returns.
 */
#include "widgets/widgetdialogprovider.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ShownLabel
{
    QString text;
    Qt::TextFormat format;
};

// Once the box that `show` opens is up, reads its message labels and closes it.
QList<ShownLabel> labelsOfTheBox(const std::function<void()> &show)
{
    QList<ShownLabel> labels;
    // Capturing labels by reference holds because show does not return until the timer has
    // rejected the box.
    QTimer::singleShot(0, [&labels] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const QString &name : {u"qt_msgbox_label"_s, u"qt_msgbox_informativelabel"_s}) {
            if (const auto *label = box->findChild<QLabel *>(name))
                labels.append({label->text(), label->textFormat()});
        }
        box->reject();
    });
    show();
    return labels;
}

TEST(WidgetDialogProvider, MessagesShowTheirTextsAsPlainText)
{
    WidgetDialogProvider dialogs;
    const QString markup = u"<img src=\"x\"> layout.zrt"_s;

    const QList<ShownLabel> message = labelsOfTheBox([&] { dialogs.showMessage(markup); });
    ASSERT_EQ(message.size(), 1);
    EXPECT_EQ(message.at(0).text, markup);
    EXPECT_EQ(message.at(0).format, Qt::PlainText);

    CautionAnswer answer = CautionAnswer::Action;
    const QList<ShownLabel> caution = labelsOfTheBox([&] {
        answer = dialogs.askCaution({markup, u"<b>why</b>"_s, u"Go"_s, QString(), u"Cancel"_s});
    });
    // Rejecting the box counts as the Cancel answer.
    EXPECT_EQ(answer, CautionAnswer::Cancel);
    ASSERT_EQ(caution.size(), 2);
    EXPECT_EQ(caution.at(0).text, markup);
    EXPECT_EQ(caution.at(1).text, u"<b>why</b>"_s);
    for (const ShownLabel &label : caution)
        EXPECT_EQ(label.format, Qt::PlainText) << label.text.toStdString();
}

} // namespace
