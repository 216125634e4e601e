// A single-line text field whose Change handler runs inside every assignment
// that changes its text.
#pragma once

#include "twipscontrol.h"

#include <QLineEdit>

class TextField : public QLineEdit, public TwipsControl
{
    Q_OBJECT
public:
    explicit TextField(QWidget *parent);

    void setBackColor(const QColor &color);

signals:
    // Change: emitted inside every setText that changes the text, before it
    // returns; writing the text the field already holds raises none.
    void changed();
};
