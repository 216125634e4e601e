<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>ActivitySettingsPage</name>
    <message>
        <source>Hear and find the letter</source>
        <translation>اسمع واختر الحرف</translation>
    </message>
    <message>
        <source>Hear and find the mark</source>
        <translation>اسمع واختر الحركة</translation>
    </message>
    <message>
        <source>Letter forms</source>
        <translation>أشكال الحروف</translation>
    </message>
    <message>
        <source>On the menu:</source>
        <translation>في القائمة:</translation>
    </message>
    <message>
        <source>Show the right answer after a mistake</source>
        <translation>أظهر الإجابة الصحيحة بعد الخطأ</translation>
    </message>
    <message>
        <source>Help:</source>
        <translation>المساعدة:</translation>
    </message>
    <message>
        <source>A wrong answer leaves the turn open</source>
        <translation>بعد الإجابة الخاطئة يبقى السؤال حتى يجيب الطفل</translation>
    </message>
    <message>
        <source>Try again:</source>
        <translation>حاول مرة أخرى:</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>أبدًا</translation>
    </message>
    <message>
        <source>At the slowest speed</source>
        <translation>في أبطأ سرعة</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>دائمًا</translation>
    </message>
    <message>
        <source>Wait for the child</source>
        <translation>انتظار الطفل</translation>
    </message>
    <message>
        <source>Wait for the child:</source>
        <translation>انتظار الطفل:</translation>
    </message>
    <message>
        <source>Shuffle the choices; missed letters come more often</source>
        <translation>بدّل أماكن الاختيارات، ويأتي الحرف الذي أخطأ فيه أكثر</translation>
    </message>
    <message>
        <source>Shuffled:</source>
        <translation>الترتيب:</translation>
    </message>
    <message>
        <source>All 28 letters</source>
        <translation>كل الحروف الثمانية والعشرين</translation>
    </message>
    <message>
        <source>Group %1: %2</source>
        <translation>المجموعة %1: %2</translation>
    </message>
    <message>
        <source>Letters of my own</source>
        <translation>حروف أختارها</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>الحروف</translation>
    </message>
    <message>
        <source>Letters:</source>
        <translation>الحروف:</translation>
    </message>
    <message>
        <source>The letters, e.g. بتث</source>
        <translation>الحروف، مثل بتث</translation>
    </message>
    <message>
        <source>My letters:</source>
        <translation>حروفي:</translation>
    </message>
</context>
</TS>
