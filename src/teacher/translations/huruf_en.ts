<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ar">
<context>
    <name>ChildDialog</name>
    <message>
        <source>طفل جديد</source>
        <translation>New child</translation>
    </message>
    <message>
        <source>%1: الاسم والصورة</source>
        <translation>%1: name and picture</translation>
    </message>
    <message>
        <source>اسم الطفل</source>
        <translation>Child&apos;s name</translation>
    </message>
    <message>
        <source>الاسم:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>الصورة:</source>
        <translation>Picture:</translation>
    </message>
    <message>
        <source>ملاحظة</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>اكتب اسم الطفل.</source>
        <translation>Type the child&apos;s name.</translation>
    </message>
    <message>
        <source>يوجد طفل بهذا الاسم؛ أضف حرفًا يميزه.</source>
        <translation>A child already has this name; add a letter to tell them apart.</translation>
    </message>
</context>
<context>
    <name>ChildrenPage</name>
    <message>
        <source>لكل طفل اسم وصورة يعرف بها نفسه عند بدء اللعب. يُحفظ ما يجيب عنه كل طفل على هذا الجهاز فقط.</source>
        <translation>Each child has a name and a picture to find themselves by when the game starts. Each child&apos;s answers are kept on this computer only.</translation>
    </message>
    <message>
        <source>الأطفال</source>
        <translation>Children</translation>
    </message>
    <message>
        <source>إضافة طفل…</source>
        <translation>Add a child…</translation>
    </message>
    <message>
        <source>تغيير الاسم أو الصورة…</source>
        <translation>Change name or picture…</translation>
    </message>
    <message>
        <source>حذف الطفل…</source>
        <translation>Remove child…</translation>
    </message>
    <message>
        <source>إضافة طفل</source>
        <translation>Add a child</translation>
    </message>
    <message>
        <source>تغيير الاسم أو الصورة</source>
        <translation>Change name or picture</translation>
    </message>
    <message>
        <source>حذف الطفل</source>
        <translation>Remove child</translation>
    </message>
    <message>
        <source>سيُحذف %1 وكل ما سُجِّل من إجاباته على هذا الجهاز. لا يمكن استرجاع ذلك.</source>
        <translation>%1 and every answer recorded for them on this computer will be removed. This cannot be undone.</translation>
    </message>
    <message>
        <source>حذف %1 وسجله</source>
        <translation>Remove %1 and their record</translation>
    </message>
    <message>
        <source>حذف الطفل وسجله</source>
        <translation>Remove the child and their record</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>تقرير من</source>
        <translation>Whose report</translation>
    </message>
    <message>
        <source>تقرير:</source>
        <translation>Report:</translation>
    </message>
    <message>
        <source>تدرّب على هذه الحروف</source>
        <translation>Practise these letters</translation>
    </message>
    <message>
        <source>تجعل الأنشطة تسأل عن الحروف التي تحتاج إلى تدريب</source>
        <translation>Makes the activities ask for the letters that need practice</translation>
    </message>
    <message>
        <source>حفظ جدول CSV…</source>
        <translation>Save CSV table…</translation>
    </message>
    <message>
        <source>حفظ جدول CSV</source>
        <translation>Save CSV table</translation>
    </message>
    <message>
        <source>حفظ PDF لولي الأمر…</source>
        <translation>Save PDF for a parent…</translation>
    </message>
    <message>
        <source>حفظ PDF لولي الأمر</source>
        <translation>Save PDF for a parent</translation>
    </message>
    <message>
        <source>تصدير سجل هذا الجهاز…</source>
        <translation>Export this computer&apos;s record…</translation>
    </message>
    <message>
        <source>تصدير سجل هذا الجهاز</source>
        <translation>Export this computer&apos;s record</translation>
    </message>
    <message>
        <source>ملف واحد بكل الأطفال وإجاباتهم، لجمع سجلات الصف على جهاز واحد</source>
        <translation>One file with every child and their answers, to bring a class&apos;s records together on one computer</translation>
    </message>
    <message>
        <source>استيراد سجل جهاز آخر…</source>
        <translation>Import another computer&apos;s record…</translation>
    </message>
    <message>
        <source>استيراد سجل جهاز آخر</source>
        <translation>Import another computer&apos;s record</translation>
    </message>
    <message>
        <source>استيراد الملف نفسه مرتين لا يضيف شيئًا</source>
        <translation>Importing the same file twice adds nothing</translation>
    </message>
    <message>
        <source>النتيجة</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>كل الأطفال</source>
        <translation>All children</translation>
    </message>
    <message>
        <source>تعذّر إعداد الجدول.</source>
        <translation>The table could not be made.</translation>
    </message>
    <message>
        <source>تعذّر إعداد ملف PDF.</source>
        <translation>The PDF could not be made.</translation>
    </message>
    <message>
        <source>تعذّر تصدير السجل.</source>
        <translation>The record could not be exported.</translation>
    </message>
    <message>
        <source>سجلات حروف (*.sqlite);;كل الملفات (*)</source>
        <translation>Huruf records (*.sqlite);;All files (*)</translation>
    </message>
    <message>
        <source>تعذّر قراءة الملف.</source>
        <translation>The file could not be read.</translation>
    </message>
    <message>
        <source>هذا الملف ليس سجلًّا من حروف، أو تعذّرت قراءته.</source>
        <translation>This file is not a Huruf record, or it could not be read.</translation>
    </message>
    <message>
        <source>لا جديد في هذا الملف: كل إجاباته موجودة هنا.</source>
        <translation>Nothing new in this file: all its answers are here already.</translation>
    </message>
    <message>
        <source>أُضيفت %1 إجابة.</source>
        <translation>%1 answers added.</translation>
    </message>
</context>
<context>
    <name>ReportWidget</name>
    <message>
        <source>لم يخلط بين حرفين بعد.</source>
        <translation>No letters mixed up yet.</translation>
    </message>
    <message>
        <source>أكثر يوم: %1 محاولة</source>
        <translation>Busiest day: %1 tries</translation>
    </message>
    <message>
        <source>التقرير</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>الحروف (آخر عشر محاولات لكل حرف)</source>
        <translation>Letters (the last ten tries of each)</translation>
    </message>
    <message>
        <source>الحركات: الفتحة والكسرة والضمة والسكون</source>
        <translation>Vowel marks: fatha, kasra, damma and sukun</translation>
    </message>
    <message>
        <source>ما يخلط بينه</source>
        <translation>Mixed up</translation>
    </message>
    <message>
        <source>المحاولات في كل يوم</source>
        <translation>Tries per day</translation>
    </message>
    <message>
        <source>للتدرّب بعد ذلك: %1</source>
        <translation>To practise next: %1</translation>
    </message>
</context>
<context>
    <name>TeacherPage</name>
    <message>
        <source>حروف: صفحة المعلم</source>
        <translation>Huruf: Teacher&apos;s page</translation>
    </message>
    <message>
        <source>صفحة المعلم</source>
        <translation>Teacher&apos;s page</translation>
    </message>
    <message>
        <source>تنبيه</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>صفحات</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>الأطفال</source>
        <translation>Children</translation>
    </message>
    <message>
        <source>التقارير</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>الأنشطة</source>
        <translation>Activities</translation>
    </message>
    <message>
        <source>إغلاق</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>لا يُحفظ شيء الآن: %1</source>
        <translation>Nothing is being recorded now: %1</translation>
    </message>
</context>
<context>
    <name>childpictures</name>
    <message>
        <source>قطة</source>
        <translation>Cat</translation>
    </message>
    <message>
        <source>سمكة</source>
        <translation>Fish</translation>
    </message>
    <message>
        <source>عصفور</source>
        <translation>Bird</translation>
    </message>
    <message>
        <source>أرنب</source>
        <translation>Rabbit</translation>
    </message>
    <message>
        <source>سلحفاة</source>
        <translation>Turtle</translation>
    </message>
    <message>
        <source>نحلة</source>
        <translation>Bee</translation>
    </message>
    <message>
        <source>تفاحة</source>
        <translation>Apple</translation>
    </message>
    <message>
        <source>موزة</source>
        <translation>Banana</translation>
    </message>
    <message>
        <source>كمثرى</source>
        <translation>Pear</translation>
    </message>
    <message>
        <source>كرز</source>
        <translation>Cherries</translation>
    </message>
    <message>
        <source>عنب</source>
        <translation>Grapes</translation>
    </message>
    <message>
        <source>بطيخ</source>
        <translation>Watermelon</translation>
    </message>
</context>
<context>
    <name>reportfiles</name>
    <message>
        <source>كل الأطفال</source>
        <translation>All children</translation>
    </message>
    <message>
        <source>آخر %1 أسابيع، حتى %2</source>
        <translation>The last %1 weeks, up to %2</translation>
    </message>
</context>
<context>
    <name>reportwords</name>
    <message>
        <source>لم يُجرَّب بعد</source>
        <translation>Not tried yet</translation>
    </message>
    <message>
        <source>في بداية الطريق</source>
        <translation>Just starting</translation>
    </message>
    <message>
        <source>يتقدّم</source>
        <translation>Getting there</translation>
    </message>
    <message>
        <source>يعرفه جيدًا</source>
        <translation>Knows it well</translation>
    </message>
    <message>
        <source>مرة واحدة</source>
        <translation>once</translation>
    </message>
    <message>
        <source>مرتين</source>
        <translation>twice</translation>
    </message>
    <message>
        <source>%1 مرات</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>%1 مرة</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>%1 بدل %2: %3</source>
        <translation>%1 for %2: %3</translation>
    </message>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>لا إجابات بعد: سيظهر هنا ما يتعلمه الطفل بعد أول لعبة.</source>
        <translation>No answers yet: what the child learns shows here after the first game.</translation>
    </message>
    <message>
        <source>يعرف جيدًا %1 من %2 حرفًا، وقد جرّب %3.</source>
        <translation>Knows %1 of the %2 letters well, and has tried %3.</translation>
    </message>
    <message>
        <source>الخطوة التالية: %1.</source>
        <translation>Next step: %1.</translation>
    </message>
    <message>
        <source>يجيب عادةً في %1 ثانية.</source>
        <translation>Usually answers in %1 seconds.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
