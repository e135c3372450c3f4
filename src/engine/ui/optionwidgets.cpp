/*
 * Small layout helpers shared by the options forms: horizontal rules, headings that run into a
 * rule, editable combo boxes, and the 确定/取消 row under a tab widget.
 */
#include "engine/ui/optionwidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace engine
{

QFrame *hrule(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QWidget *heading(const QString &text, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(text, w));
    h->addWidget(hrule(w), 1);
    return w;
}

QComboBox *editableCombo(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    // NoInsert keeps typed text out of the list; it stays only as the edit text.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void addKeepingText(QComboBox *c, const QStringList &items)
{
    const QString text = c->currentText();
    // Adding items to an empty editable combo makes the first item current and replaces the edit
    // text, so the text is restored after.
    c->addItems(items);
    c->setEditText(text);
}

void placeUnderTabs(QDialog *dialog, QTabWidget *tabs, QPushButton *cmd[2], QPushButton *aside)
{
    // The buttons are written into the caller's cmd array.
    cmd[0] = new QPushButton(QStringLiteral("确定"), dialog);
    cmd[1] = new QPushButton(QStringLiteral("取消"), dialog);
    cmd[0]->setDefault(true);
    auto *buttons = new QHBoxLayout;
    if (aside) buttons->addWidget(aside);
    buttons->addStretch(1);
    buttons->addWidget(cmd[0]);
    buttons->addWidget(cmd[1]);
    buttons->addStretch(1);
    auto *top = new QVBoxLayout(dialog);
    top->addWidget(tabs);
    top->addLayout(buttons);
}

} // namespace engine
