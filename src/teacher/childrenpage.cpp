// The children in the record, each with their picture.
#include "childrenpage.h"

#include "childdialog.h"
#include "childpictures.h"
#include "record.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the record's children as a list with icons and turns the buttons into changes to the
// record. Each row carries its child's id, and the commands work by that id, with 0 standing for
// no selection. A button opens a dialog, its acceptance calls the matching public command, and
// that writes to the record, rebuilds the list from it and emits childrenChanged. The page keeps
// no copy of the children, so what it shows is what the record returned last.
constexpr int IdRole = Qt::UserRole, IconPixels = 48;

} // namespace

ChildrenPage::ChildrenPage(Record &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("لكل طفل اسم وصورة يعرف بها نفسه عند بدء اللعب. "
                                "يُحفظ ما يجيب عنه كل طفل على هذا الجهاز فقط."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("الأطفال"));
    m_list->setIconSize(QSize(IconPixels, IconPixels));
    column->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(tr("إضافة طفل…"), this);
    m_change = new QPushButton(tr("تغيير الاسم أو الصورة…"), this);
    m_remove = new QPushButton(tr("حذف الطفل…"), this);
    add->setAccessibleName(tr("إضافة طفل"));
    m_change->setAccessibleName(tr("تغيير الاسم أو الصورة"));
    m_remove->setAccessibleName(tr("حذف الطفل"));
    row->addWidget(add);
    row->addWidget(m_change);
    row->addWidget(m_remove);
    row->addStretch();
    column->addLayout(row);

    connect(add, &QPushButton::clicked, this, &ChildrenPage::askToAdd);
    connect(m_change, &QPushButton::clicked, this, &ChildrenPage::askToChange);
    connect(m_remove, &QPushButton::clicked, this, &ChildrenPage::askToRemove);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ChildrenPage::selectionChanged);
    connect(m_list, &QListWidget::itemActivated, this, &ChildrenPage::askToChange);
    // Comes last because it uses the list and both buttons kept as members.
    refresh();
}

void ChildrenPage::refresh()
{
    // Read before the list is cleared, since clearing drops the current item and its id with it.
    const qint64 kept = selectedId();
    m_list->clear();
    for (const Child &child : m_record.children()) {
        auto *item = new QListWidgetItem(QIcon(childpictures::pixmap(child.picture)), child.name, m_list);
        item->setData(IdRole, child.id);
        if (child.id == kept)
            m_list->setCurrentItem(item);
    }
    // Called directly as well as by the signal: a list that was empty and stays empty changes no
    // selection, and the buttons would keep their first, enabled state.
    selectionChanged();
}

void ChildrenPage::addChild(const QString &name, const QString &picture)
{
    if (const std::optional<qint64> id = m_record.addChild(name, picture)) {
        refresh();
        // The rows have just been rebuilt in the record's order, so the new child is looked for by
        // id, not assumed to be last. Selecting it replaces the selection refresh kept.
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->data(IdRole).toLongLong() == *id)
                m_list->setCurrentRow(i);
        }
        emit childrenChanged();
    }
}

void ChildrenPage::changeChild(qint64 id, const QString &name, const QString &picture)
{
    m_record.renameChild(id, name);
    m_record.setChildPicture(id, picture);
    refresh();
    emit childrenChanged();
}

void ChildrenPage::removeChild(qint64 id)
{
    m_record.removeChild(id);
    refresh();
    emit childrenChanged();
}

// The dialogs are opened, never run in a loop of their own: a browser has
// none to give them.
void ChildrenPage::askToAdd()
{
    QStringList names, pictures;
    for (const Child &child : m_record.children()) {
        names << child.name;
        pictures << child.picture;
    }
    // One picture is passed for each child, repeats included, because firstFree goes by the length
    // of the list once all are taken.
    auto *dialog = new ChildDialog(QString(), childpictures::firstFree(pictures), names, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on closing, but only later from the event loop, so its fields can
    // still be read here.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { addChild(dialog->name(), dialog->picture()); });
    dialog->open();
}

void ChildrenPage::askToChange()
{
    const qint64 id = selectedId();
    QStringList others;
    Child chosen;
    // The chosen child's own name stays out of others; otherwise keeping the name and changing
    // only the picture would count as taking a used name.
    for (const Child &child : m_record.children()) {
        if (child.id == id)
            chosen = child;
        else
            others << child.name;
    }
    // No child matched, so nothing is selected. The test relies on a new Child starting with id 0.
    if (chosen.id == 0)
        return;
    auto *dialog = new ChildDialog(chosen.name, chosen.picture, others, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { changeChild(id, dialog->name(), dialog->picture()); });
    dialog->open();
}

void ChildrenPage::askToRemove()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    const QString name = m_list->currentItem()->text();
    auto *ask = new QMessageBox(QMessageBox::Warning, tr("حذف الطفل"),
                                tr("سيُحذف %1 وكل ما سُجِّل من إجاباته على هذا الجهاز. لا يمكن استرجاع ذلك.").arg(name),
                                QMessageBox::NoButton, this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setLayoutDirection(layoutDirection());
    QPushButton *yes = ask->addButton(tr("حذف %1 وسجله").arg(name), QMessageBox::DestructiveRole);
    yes->setAccessibleName(tr("حذف الطفل وسجله"));
    QPushButton *no = ask->addButton(tr("إلغاء"), QMessageBox::RejectRole);
    no->setAccessibleName(tr("إلغاء"));
    // Enter pressed at once therefore cancels; deleting takes a deliberate choice.
    ask->setDefaultButton(no);
    // The id is captured now, so the child named in the question is the one removed, even if the
    // selection changes before the answer.
    connect(yes, &QPushButton::clicked, this, [this, id] { removeChild(id); });
    ask->open();
}

qint64 ChildrenPage::selectedId() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A list can have a current item that is not selected, so both are asked; a row that merely
    // has the focus gives 0.
    return item && item->isSelected() ? item->data(IdRole).toLongLong() : 0;
}

void ChildrenPage::selectionChanged()
{
    const bool one = selectedId() != 0;
    m_change->setEnabled(one);
    m_remove->setEnabled(one);
}
