// A single-line text field whose Change handler runs inside every assignment
// that changes its text.
#include "textfield.h"

TextField::TextField(QWidget *parent)
    : QLineEdit(parent), TwipsControl(this, Text::Shown)
{
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setFrame(true);
    // QLineEdit raises textChanged inside setText, and only when the text
    // differs; a direct connection keeps the handler inside the assignment.
    connect(this, &QLineEdit::textChanged, this, &TextField::changed, Qt::DirectConnection);
}

void TextField::setBackColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}
