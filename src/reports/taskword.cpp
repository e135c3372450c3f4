/*
 * Writes the task book of one class into a word-processor document and offers it for saving.
 * buildTaskDocument reads the book through readTaskBooks with a list of one class. It then adds,
 * in order, the heading paragraphs, the course table, a calendar left blank and the weekly
 * timetable, addressing table cells from row 1, column 1. Lessons reach timetable columns through
 * wordPeriodColumn, and mergeRuns then joins equal neighbouring lessons. wordrws runs the build
 * under a progress window, names the file with taskDocumentName and hands the writing to
 * exportFile.
 */
#include "reports/taskword.h"

#include "shell/dbread.h"

#include "platform/worddocument.h"
#include "reports/taskbook.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace reports
{

int wordPeriodColumn(int jieno)
{
    // Periods 1-4 skip the heading column, and 5-7 also skip the noon column, so 5 gives 7. Any
    // period above 7 goes to the evening column 11, while a period of 0 or below lands on column 1
    // or lower, which the timetable loop skips.
    return jieno <= 4 ? jieno + 1 : jieno <= 7 ? jieno + 2 : 11;
}

namespace
{

// Joins the runs of equal lesson texts among the given columns of one weekday (rows row and row + 1).
void mergeRuns(platform::WordDocument &doc, int row, const QList<int> &cols)
{
    QStringList texts;
    for (int c : cols)
        texts << doc.cellText(WordTimetableTable, row, c);
    int start = 0;
    // i runs one past the last column so that the final run is closed too. For example, texts A,
    // A, B, B over columns 2-5 give one merge of columns 2-3 and one of 4-5, with columns 3 and 5
    // emptied first. Neighbouring empty cells count as equal texts and are joined as well.
    for (int i = 1; i <= cols.size(); ++i) {
        if (i < cols.size() && texts.at(i) == texts.at(start)) continue;
        const int n = i - start;
        if (n > 1) {
            // Only the lesson row's texts decide a run; the room row below is cleared and merged
            // along with it, whatever rooms it held.
            for (int k = start + 1; k < i; ++k) {
                doc.setCellText(WordTimetableTable, row, cols.at(k), QString());
                doc.setCellText(WordTimetableTable, row + 1, cols.at(k), QString());
            }
            doc.mergeCells(WordTimetableTable, row, cols.at(start), 1, n);
            doc.mergeCells(WordTimetableTable, row + 1, cols.at(start), 1, n);
        }
        start = i;
    }
}

} // namespace

platform::DbResult buildTaskDocument(const shell::AppState &st, int banid, platform::WordDocument &doc,
                                     QString *className, shell::TermWork *work)
{
    // A list of one class with trimmedMatch false. The read fails or stops as a whole, so at(0) is
    // only reached with that one book present.
    const shell::Read<QList<TaskBook>> books = readTaskBooks(st, {banid}, false, work);
    if (!books.ok()) return books.result();
    const TaskBook &book = books.value().at(0);
    const QString kai = QStringLiteral("楷体_GB2312"), song = QStringLiteral("宋体");
    const TaskClass &cls = book.cls;
    if (className) *className = cls.name;
    doc.addParagraph(st.schoolname, kai, 12, false, Qt::AlignHCenter);
    doc.addParagraph(QStringLiteral("教 学 任 务 书"), QStringLiteral("黑体"), 18, true, Qt::AlignHCenter);
    doc.addParagraph(st.kbtitle, kai, 12, false, Qt::AlignHCenter);
    doc.addParagraph(cls.line1() + QStringLiteral("\r\n") + cls.line2(), song, 12);

    // Course table: three heading rows, then one row per course.
    doc.addParagraph(QStringLiteral("二、课程安排情况："), song, 12);
    const QList<CourseRow> &rows = book.rows;
    // There is at least one body row even with no courses, so the table keeps a blank row under
    // its three heading rows.
    const int t1 =
        doc.addTable(3 + std::max<int>(1, int(rows.size())), 9, {20, 10, 10, 10, 10, 10, 10, 10, 10});
    doc.setCellText(t1, 1, 1, QStringLiteral("本学期执行教学计划情况"));
    doc.setCellText(t1, 2, 1, QStringLiteral("课 程 名 称"));
    doc.setCellText(t1, 2, 2, QStringLiteral("讲  授"));
    doc.setCellText(t1, 2, 6, QStringLiteral("实  操"));
    static const char *const heads[4] = {"教师姓名", "节/周", "起止周", "总学时"};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 4; ++i)
            doc.setCellText(t1, 3, 2 + 4 * g + i, QString::fromUtf8(heads[i]));
    for (int k = 0; k < rows.size(); ++k) {
        // Rows are written up to the first one with an empty course name; the rows after it stay
        // blank.
        if (rows.at(k)[0].isEmpty()) break;
        for (int j = 0; j < 9; ++j)
            doc.setCellText(t1, 4 + k, j + 1, rows.at(k)[j]);
    }
    doc.mergeCells(t1, 1, 1, 1, 9);
    // The course-name heading spans rows 2 and 3 of column 1, and the lecture and practical
    // headings each span four columns.
    doc.mergeCells(t1, 2, 1, 2, 1);
    doc.mergeCells(t1, 2, 2, 1, 4);
    doc.mergeCells(t1, 2, 6, 1, 4);

    // Teaching calendar, left to be filled in by hand.
    doc.addParagraph(QStringLiteral("三、日历表："), song, 12);
    const int weeks = std::max(0, st.weeks);
    const int t2 = doc.addTable(2, weeks + 1);
    doc.setCellText(t2, 1, 1, QStringLiteral("周次"));
    doc.setCellText(t2, 2, 1, QStringLiteral("安排"));
    for (int i = 1; i <= weeks; ++i)
        doc.setCellText(t2, 1, i + 1, QString::number(i));
    doc.addParagraph(
        QStringLiteral("教学←→  课程设计О  实习◎  考试□  社会调查△  入学（毕业）教育√  劳动+  机动×"), song,
        9);

    // Weekly timetable: periods 1-4, noon, 5-7, a break, the evening.
    doc.addParagraph(QStringLiteral("四、课程表："), song, 12);
    // The timetable always has six or seven weekdays: ndays 5 gives 6, and 8 gives 7.
    const int days = std::max(6, std::min(7, st.ndays));
    const int t3 = doc.addTable(1 + 2 * days, 11, {12, 9, 9, 9, 9, 6, 9, 9, 9, 6, 13});
    static const char *const header[11] = {"星期/节次", "1", "2", "3",        "4",   "午休",
                                           "5",         "6", "7", "课外活动", "晚上"};
    for (int c = 0; c < 11; ++c)
        doc.setCellText(t3, 1, c + 1, QString::fromUtf8(header[c]));
    static const QString dayNames = QStringLiteral("一二三四五六日");
    for (int d = 1; d <= days; ++d) {
        doc.setCellText(t3, 2 * d, 1, dayNames.mid(d - 1, 1));
        doc.setCellText(t3, 2 * d + 1, 1, QStringLiteral("课室"));
    }
    for (const TaskLesson &l : book.lessons) {
        if (l.xq < 1 || l.xq > days) continue;
        const int c0 = wordPeriodColumn(l.jieno);
        int written = 0;
        for (int i = 0; i < l.js; ++i) {
            // The evening has one column for all its periods: a lesson writes its text there once.
            const int c = std::min(11, c0 + i);
            // written holds the column last written. A two-period lesson at period 8 maps both
            // periods to column 11, and only the first one writes.
            if (c < 2 || c == written) continue;
            written = c;
            const QString old = doc.cellText(t3, 2 * l.xq, c);
            // A second lesson in the same cell is added on a new line, while the room row keeps
            // only the last lesson's room.
            doc.setCellText(t3, 2 * l.xq, c, old.isEmpty() ? l.text : old + QStringLiteral("\r\n") + l.text);
            doc.setCellText(t3, 2 * l.xq + 1, c, l.room);
        }
    }
    // The morning and afternoon columns are joined separately, so a run never crosses the noon
    // column.
    for (int d = 1; d <= 6; ++d) {
        mergeRuns(doc, 2 * d, {7, 8, 9});
        mergeRuns(doc, 2 * d, {2, 3, 4, 5});
    }
    return {};
}

QString taskDocumentName(const QString &className)
{
    // A class name may hold characters a file name cannot.
    QString name = shell::Trim(className);
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = u'_';
    return name.isEmpty() ? QStringLiteral("教学任务书.odt") : QStringLiteral("教学任务书_%1.odt").arg(name);
}

platform::ExportOutcome wordrws(const shell::AppState &st, int banid, const platform::ExportDesk &desk,
                                const shell::TermWork::MakeWindow &progress)
{
    if (banid == 0) return platform::ExportOutcome::Cancelled;
    platform::WordDocument doc;
    QString className;
    {
        shell::TermWork work(progress, QStringLiteral("正在生成教学任务书，请稍候..."));
        const platform::DbResult built = buildTaskDocument(st, banid, doc, &className, &work);
        // finish is called, and the work leaves scope, before exportFile asks where to save.
        work.finish();
        if (!built) {
            shell::warnFailure(st, taskBookReadFailed(), built); // nothing for a stop
            // A stopped build ends as Cancelled, like class 0; any other failure ends as Failed.
            return built.stopped() ? platform::ExportOutcome::Cancelled : platform::ExportOutcome::Failed;
        }
    }
    return platform::exportFile(
        desk, st.prompter, st.settings, taskDocumentName(className),
        QStringLiteral("OpenDocument 文本 (*.odt)"),
        [&doc](const QString &path, platform::SaveError *error) {
            return doc.save(path, QDateTime::currentDateTime(), error);
        },
        QStringLiteral("没有在您的系统中检测到安装Ms Office软件或者Word应用程序出错！"));
}

} // namespace reports
