#include "tempprogram.h"

#include <QFile>
#include <QTest>

#include "createdata.h"
#include "edition.h"
#include "startup.h"

namespace testing
{

QString TempProgram::templatePath()
{
    return QStringLiteral(ZORVIK_TEMPLATE);
}

TempProgram::TempProgram(bool withDataFile, const shell::Edition *edition)
{
    settings = std::make_unique<platform::Settings>(QStringLiteral("test"),
                                                    m_dir.filePath(QStringLiteral("settings.ini")));
    st.edition = edition ? edition : &shell::ulvixEdition();
    st.conn = &db;
    st.settings = settings.get();
    st.prompter = &prompter;
    QFile::copy(templatePath(), folder() + st.edition->templateFile);
    st.apppath = folder();
    st.datafile = folder() + st.edition->dataFile;
    st.createfile = folder() + st.edition->templateFile;
    if (withDataFile) {
        if (!shell::opendb(st, folder())) qFatal("cannot create the test data file");
        st.schoolname = QStringLiteral("测试学校");
    }
}

TempProgram::~TempProgram()
{
    db.close();
}

QString TempProgram::folder() const
{
    return shell::programFolder(m_dir.path());
}

int TempProgram::addTimetable(const QString &title, int js1, int js2, int js3, int weeks, int curzt)
{
    QString days[8];
    for (int d = 1; d <= 7; ++d)
        days[d] = d <= 5 ? QString::fromLatin1("%1%2%3").arg(js1 ? 1 : 0).arg(js2 ? 1 : 0).arg(js3 ? 1 : 0)
                         : QStringLiteral("000");
    bool hasWeeks = false;
    if (const shell::TableDef *info = st.edition->dataTable(QStringLiteral("info")))
        for (const shell::ColumnDef &c : info->columns)
            if (c.name == QLatin1String("weeks")) hasWeeks = true;
    if (hasWeeks)
        exec(QStringLiteral(
                 "insert into info (title,near,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,weeks,"
                 "curzt) values (?,0,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {title, js1, js2, js3, days[1], days[2], days[3], days[4], days[5], days[6], days[7], weeks,
              curzt});
    else
        exec(QStringLiteral("insert into info (title,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,curzt)"
                            " values (?,?,?,?,?,?,?,?,?,?,?,?)"),
             {title, js1, js2, js3, days[1], days[2], days[3], days[4], days[5], days[6], days[7], curzt});
    const int kbid = static_cast<int>(db.lastInsertId());
    st.kbid = kbid;
    shell::createkcb(st, kbid);
    st.kbtitle = title;
    st.js1 = js1;
    st.js2 = js2;
    st.js3 = js3;
    for (int d = 1; d <= 7; ++d)
        st.days[d] = days[d];
    st.weeks = weeks;
    st.curzt = curzt;
    st.ndays = shell::computeNdays(st);
    return kbid;
}

void TempProgram::exec(const QString &sql, const QVariantList &binds)
{
    if (!db.exec(sql, binds))
        qFatal("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(db.lastError()));
}

} // namespace testing
