// The first window of the game.
#include "gamestart.h"

#include "commandline.h"
#include "formruntime.h"
#include "host.h"
#include "record.h"
#include "screen.h"
#include "teacherpage.h"
#include "whoisplaying.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace gamestart {

std::optional<int> choosePlayer(Record &record, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<Child> child = record.childNamed(name);
    if (!child) {
        std::fputs(QStringLiteral("huruf: no child is named '%1' on this computer; the teacher's page "
                                  "(huruf --teacher) adds one.\n")
                       .arg(name)
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return commandline::StatusUsage;
    }
    record.setPlayer(child->id);
    return std::nullopt;
}

namespace {

void show(WhoIsPlaying *who, bool fullScreen)
{
    if (fullScreen) {
        // The screen's size as well, where no window manager makes it so.
        who->setGeometry(who->screen()->geometry());
        who->showFullScreen();
        return;
    }
    // In the middle of its screen, as the game's own windows first are
    // (a window manager may still place it itself).
    QRect place(QPoint(), who->sizeHint().expandedTo(QSize(900, 640)));
    place.moveCenter(who->screen()->availableGeometry().center());
    if (who->isFullScreen())
        who->showNormal();
    who->setGeometry(place);
    who->show();
}

} // namespace

QObject *open(FormRuntime &runtime, Record &record, bool teacher)
{
    QObject::connect(&record, &Record::written, &record, &host::keepStorage);
    if (teacher) {
        auto *page = new TeacherPage(record);
        page->setAttribute(Qt::WA_DeleteOnClose);
        // Opened instead of the menu, it is the whole program.
        QObject::connect(page, &QDialog::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        page->show();
        return page;
    }
    if (record.player() || record.children().isEmpty())
        return runtime.ShowScreen(runtime.startScreen());

    auto *who = new WhoIsPlaying(record.children());
    who->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(who, &WhoIsPlaying::chosen, who, [&runtime, &record, who](std::optional<qint64> child) {
        record.setPlayer(child);
        runtime.ShowScreen(runtime.startScreen());
        who->close();
    });
    // F11 here sets the mode the game's windows then open in.
    QObject::connect(who, &WhoIsPlaying::fullScreenAsked, who, [&runtime, who] {
        runtime.setFullScreen(!runtime.isFullScreen());
        show(who, runtime.isFullScreen());
    });
    show(who, runtime.isFullScreen());
    return who;
}

} // namespace gamestart
