// A single-line text field whose Change handler runs inside every assignment
// that changes its text.
#pragma once

#include <QLineEdit>

class TextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextField(QWidget *parent);

    QString text() const { return QLineEdit::text(); }
    // Writing the text the field already holds is no change and raises none.
    void setText(const QString &text);
    void setBackColor(const QColor &color);

signals:
    // Change: emitted before setText returns; connect directly.
    void changed();
};
