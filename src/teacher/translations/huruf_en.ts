<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ar">
<context>
    <name>ChildDialog</name>
    <message>
        <location filename="../childdialog.cpp" line="28"/>
        <source>طفل جديد</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="28"/>
        <source>%1: الاسم والصورة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="32"/>
        <source>اسم الطفل</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="34"/>
        <source>الاسم:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="50"/>
        <source>الصورة:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="53"/>
        <source>ملاحظة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="57"/>
        <location filename="../childdialog.cpp" line="58"/>
        <source>حفظ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="60"/>
        <source>إلغاء</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="82"/>
        <source>اكتب اسم الطفل.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childdialog.cpp" line="85"/>
        <source>يوجد طفل بهذا الاسم؛ أضف حرفًا يميزه.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChildrenPage</name>
    <message>
        <location filename="../childrenpage.cpp" line="26"/>
        <source>لكل طفل اسم وصورة يعرف بها نفسه عند بدء اللعب. يُحفظ ما يجيب عنه كل طفل على هذا الجهاز فقط.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="32"/>
        <source>الأطفال</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="36"/>
        <source>إضافة طفل…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="37"/>
        <source>تغيير الاسم أو الصورة…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="38"/>
        <source>حذف الطفل…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="39"/>
        <source>إضافة طفل</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="40"/>
        <source>تغيير الاسم أو الصورة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="41"/>
        <location filename="../childrenpage.cpp" line="132"/>
        <source>حذف الطفل</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="133"/>
        <source>سيُحذف %1 وكل ما سُجِّل من إجاباته على هذا الجهاز. لا يمكن استرجاع ذلك.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="136"/>
        <source>حذف %1 وسجله</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="137"/>
        <source>حذف الطفل وسجله</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childrenpage.cpp" line="138"/>
        <location filename="../childrenpage.cpp" line="139"/>
        <source>إلغاء</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <location filename="../reportpage.cpp" line="48"/>
        <source>تقرير من</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="49"/>
        <source>تقرير:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="59"/>
        <location filename="../reportpage.cpp" line="60"/>
        <source>تدرّب على هذه الحروف</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="61"/>
        <source>تجعل الأنشطة تسأل عن الحروف التي تحتاج إلى تدريب</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="62"/>
        <source>حفظ جدول CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="63"/>
        <source>حفظ جدول CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="64"/>
        <source>حفظ PDF لولي الأمر…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="65"/>
        <source>حفظ PDF لولي الأمر</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="73"/>
        <source>تصدير سجل هذا الجهاز…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="74"/>
        <source>تصدير سجل هذا الجهاز</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="75"/>
        <source>ملف واحد بكل الأطفال وإجاباتهم، لجمع سجلات الصف على جهاز واحد</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="76"/>
        <source>استيراد سجل جهاز آخر…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="77"/>
        <source>استيراد سجل جهاز آخر</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="78"/>
        <source>استيراد الملف نفسه مرتين لا يضيف شيئًا</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="84"/>
        <source>النتيجة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="102"/>
        <source>كل الأطفال</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="133"/>
        <source>تعذّر إعداد الجدول.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="142"/>
        <source>تعذّر إعداد ملف PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="150"/>
        <source>تعذّر تصدير السجل.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="157"/>
        <source>سجلات حروف (*.sqlite);;كل الملفات (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="165"/>
        <source>تعذّر قراءة الملف.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="177"/>
        <source>هذا الملف ليس سجلًّا من حروف، أو تعذّرت قراءته.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="179"/>
        <source>لا جديد في هذا الملف: كل إجاباته موجودة هنا.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportpage.cpp" line="181"/>
        <source>أُضيفت %1 إجابة.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReportWidget</name>
    <message>
        <location filename="../reportwidget.cpp" line="128"/>
        <source>لم يخلط بين حرفين بعد.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="153"/>
        <source>أكثر يوم: %1 محاولة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="166"/>
        <source>التقرير</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="201"/>
        <source>الحروف (آخر عشر محاولات لكل حرف)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="205"/>
        <source>الحركات: الفتحة والكسرة والضمة والسكون</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="210"/>
        <source>ما يخلط بينه</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="213"/>
        <source>المحاولات في كل يوم</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwidget.cpp" line="220"/>
        <source>للتدرّب بعد ذلك: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TeacherPage</name>
    <message>
        <location filename="../teacherpage.cpp" line="31"/>
        <source>حروف: صفحة المعلم</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="32"/>
        <source>صفحة المعلم</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="38"/>
        <source>تنبيه</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="46"/>
        <source>صفحات</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="62"/>
        <source>الأطفال</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="63"/>
        <source>التقارير</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="64"/>
        <source>الأنشطة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="74"/>
        <location filename="../teacherpage.cpp" line="75"/>
        <source>إغلاق</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../teacherpage.cpp" line="106"/>
        <source>لا يُحفظ شيء الآن: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WhoIsPlaying</name>
    <message>
        <location filename="../whoisplaying.cpp" line="23"/>
        <source>حروف</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../whoisplaying.cpp" line="24"/>
        <location filename="../whoisplaying.cpp" line="32"/>
        <source>من يلعب؟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../whoisplaying.cpp" line="59"/>
        <source>ضيف</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../whoisplaying.cpp" line="60"/>
        <source>يلعب دون أن يُحفظ شيء</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>childpictures</name>
    <message>
        <location filename="../childpictures.cpp" line="15"/>
        <source>قطة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="16"/>
        <source>سمكة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="17"/>
        <source>عصفور</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="18"/>
        <source>أرنب</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="19"/>
        <source>سلحفاة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="20"/>
        <source>نحلة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="21"/>
        <source>تفاحة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="22"/>
        <source>موزة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="23"/>
        <source>كمثرى</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="24"/>
        <source>كرز</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="25"/>
        <source>عنب</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../childpictures.cpp" line="26"/>
        <source>بطيخ</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>reportfiles</name>
    <message>
        <location filename="../reportfiles.cpp" line="39"/>
        <source>كل الأطفال</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportfiles.cpp" line="45"/>
        <source>آخر %1 أسابيع، حتى %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>reportwords</name>
    <message>
        <location filename="../reportwords.cpp" line="41"/>
        <source>لم يُجرَّب بعد</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="43"/>
        <source>في بداية الطريق</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="45"/>
        <source>يتقدّم</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="47"/>
        <source>يعرفه جيدًا</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="75"/>
        <source>مرة واحدة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="77"/>
        <source>مرتين</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="80"/>
        <source>%1 مرات</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="80"/>
        <source>%1 مرة</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="85"/>
        <source>%1 بدل %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="90"/>
        <source>%1 من %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="103"/>
        <source>لا إجابات بعد: سيظهر هنا ما يتعلمه الطفل بعد أول لعبة.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="104"/>
        <source>يعرف جيدًا %1 من %2 حرفًا، وقد جرّب %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="107"/>
        <source>الخطوة التالية: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="115"/>
        <source>يجيب عادةً في %1 ثانية.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../reportwords.cpp" line="128"/>
        <location filename="../reportwords.cpp" line="132"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
