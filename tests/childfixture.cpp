// Children made in a record file, for the tests that start the game with a
// child of the record's without going through the teacher's page:
//   huruf-child-fixture FILE NAME...
#include "record.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: huruf-child-fixture FILE NAME...\n", stderr);
        return 2;
    }
    Record record(args[1]);
    for (const QString &name : args.mid(2)) {
        if (!record.addChild(name, QStringLiteral("cat"))) {
            std::fprintf(stderr, "huruf-child-fixture: %s\n", qPrintable(record.problem()));
            return 1;
        }
    }
    return 0;
}
