// What a record says about a child, or a whole class: queries over the
// turns, never a second copy of them.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Record;

struct LetterShare
{
    QString letter;
    int tries = 0;
    int right = 0;
}; // over the last ten tries

struct Confusion
{
    QString target;
    QString clicked;
    int count = 0;
};

struct DayCount
{
    QDate day;
    int tries = 0;
};

struct Report
{
    QList<LetterShare> letters; // 28, alphabet order
    QList<LetterShare> forms;   // 28 x 4 marks
    QList<Confusion> confusions; // most frequent first
    QList<DayCount> days;
    int medianMs = -1;
    QStringList practiseNext;
};

Report buildReport(const Record &record, std::optional<qint64> child /* nullopt: all children */,
                   QDate today, int weeks = 4);
