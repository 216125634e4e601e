// A child's name and one of the pictures, chosen by a tap.
#include "childdialog.h"

#include "childpictures.h"
#include "language.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int PictureColumns = 6, PicturePixels = 64;

} // namespace

// The name and picture given are the starting choice. The others must leave out the name of the
// child being edited, or its unchanged name would be refused as a duplicate.
ChildDialog::ChildDialog(const QString &name, const QString &picture, const QStringList &others,
                         QWidget *parent)
    : QDialog(parent)
    , m_others(others)
{
    setLayoutDirection(language::direction());
    setWindowTitle(name.isEmpty() ? tr("طفل جديد") : tr("%1: الاسم والصورة").arg(name));
    auto *form = new QFormLayout(this);

    m_name = new QLineEdit(name, this);
    m_name->setAccessibleName(tr("اسم الطفل"));
    // This also cuts a longer name passed in, since the text is already set.
    m_name->setMaxLength(40);
    form->addRow(tr("الاسم:"), m_name);

    auto *grid = new QGridLayout;
    m_pictures = new QButtonGroup(this);
    const QStringList keys = childpictures::keys();
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setCheckable(true);
        b->setIcon(QIcon(childpictures::pixmap(keys[i])));
        b->setIconSize(QSize(PicturePixels, PicturePixels));
        b->setAccessibleName(childpictures::name(keys[i]));
        b->setToolTip(childpictures::name(keys[i]));
        // An empty or unknown picture selects the first one, so a new child starts with a choice
        // made.
        b->setChecked(keys[i] == picture || (i == 0 && !keys.contains(picture)));
        // The id is the index into the keys, which picture() uses to turn the checked button back
        // into a key.
        m_pictures->addButton(b, i);
        // Rows fill six at a time: index 8 goes to row 1, column 2.
        grid->addWidget(b, i / PictureColumns, i % PictureColumns);
    }
    form->addRow(tr("الصورة:"), grid);

    m_problem = new QLabel(this);
    m_problem->setAccessibleName(tr("ملاحظة"));
    form->addRow(m_problem);

    m_buttons = new QDialogButtonBox(this);
    QPushButton *keep = m_buttons->addButton(tr("حفظ"), QDialogButtonBox::AcceptRole);
    keep->setAccessibleName(tr("حفظ"));
    keep->setDefault(true);
    m_buttons->addButton(tr("إلغاء"), QDialogButtonBox::RejectRole)->setAccessibleName(tr("إلغاء"));
    form->addRow(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &ChildDialog::check);
    // The name was set before the signal was connected, so the first state needs its own call.
    check();
}

QString ChildDialog::name() const
{
    return m_name->text().simplified();
}

QString ChildDialog::picture() const
{
    // With nothing checked the id is -1, outside the list, and the first key is returned.
    return childpictures::keys().value(m_pictures->checkedId(), childpictures::keys().first());
}

QString ChildDialog::problemWith(const QString &name, const QStringList &others)
{
    // Simplified as in name(), so the name tested is the name returned; "Sara  A " clashes with
    // "sara a".
    const QString kept = name.simplified();
    if (kept.isEmpty())
        return tr("اكتب اسم الطفل.");
    for (const QString &other : others) {
        if (other.simplified().compare(kept, Qt::CaseInsensitive) == 0)
            return tr("يوجد طفل بهذا الاسم؛ أضف حرفًا يميزه.");
    }
    return {};
}

void ChildDialog::check()
{
    const QString problem = problemWith(m_name->text(), m_others);
    m_problem->setText(problem);
    // The accept button comes first in the box. Disabling it also stops Enter, as it is the
    // default button.
    m_buttons->buttons().first()->setEnabled(problem.isEmpty());
}
