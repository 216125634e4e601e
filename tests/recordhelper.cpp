// A second copy of the game, as far as the record sees one: the record tests
// run it to kill it right after an answer, or to hold the file's write lock
// for a while.
//   recordhelper answer FILE CHILD TURNID   writes one answer, says "written", waits to be killed
//   recordhelper hold FILE MS TURNID        holds the write lock MS ms with one answer in it, then commits
//   recordhelper fill FILE                  makes a child and answers until the record takes no more,
//                                           then says how many it took
//   recordhelper count FILE                 says how many answers the record holds
#include "record.h"
#include "recordstore.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>

#include <cstdio>

namespace {

Turn answer(qint64 child, const QString &id)
{
    Turn t;
    t.id = id;
    t.child = child;
    t.session = QStringLiteral("helper");
    t.target = t.clicked = QStringLiteral("ب");
    t.right = true;
    t.ms = 1;
    t.at = QDateTime::currentDateTime();
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("fill")) {
        Record record(args[2]);
        const auto child = record.addChild(QStringLiteral("A"), QStringLiteral("cat"));
        if (!child)
            return 1;
        int taken = 0;
        while (taken < 1000000 && record.addTurn(answer(*child, QUuid::createUuid().toString())))
            ++taken;
        // Playing on: a few more answers, each refused without a word more.
        for (int i = 0; i < 10; ++i)
            record.addTurn(answer(*child, QUuid::createUuid().toString()));
        std::printf("%d\n", taken);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("count")) {
        Record record(args[2]);
        std::printf("%d\n", int(record.turns(std::nullopt).size()));
        return record.problem().isEmpty() ? 0 : 1;
    }
    if (args.size() != 5)
        return 2;
    if (args[1] == QLatin1String("answer")) {
        Record record(args[2]);
        if (!record.addTurn(answer(args[3].toLongLong(), args[4])))
            return 1;
        std::puts("written");
        std::fflush(stdout);
        QThread::sleep(600);
        return 0;
    }
    if (args[1] == QLatin1String("hold")) {
        RecordStore store(args[2]);
        if (!store.open(false))
            return 1;
        const qint64 child = store.children().value(0).id;
        if (!store.exec(QStringLiteral("BEGIN IMMEDIATE")) || !store.insertTurn(answer(child, args[4])))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        QThread::msleep(args[3].toInt());
        return store.exec(QStringLiteral("COMMIT")) ? 0 : 1;
    }
    return 2;
}
