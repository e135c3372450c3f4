#include "startup.h"

#include "createdata.h"
#include "edition.h"
#include "kcbcomm.h"

namespace shell
{

void getschool(AppState &st)
{
    if (st.settings) {
        st.schoolname = Trim(st.settings->get(QStringLiteral("Settings"), QStringLiteral("set1001"),
                                              QStringLiteral("学校名称")));
        st.username = Trim(st.settings->get(QStringLiteral("Settings"), QStringLiteral("set1002"),
                                            QStringLiteral("用户名")));
    }
    if (st.statusPanel) st.statusPanel(2, st.schoolname);
}

QString programFolder(const QString &folder)
{
    QString p = folder;
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

bool opendb(AppState &st, const QString &folder)
{
    st.kbid = 0;
    st.ndays = 6;
    st.pkrunning = false;
    st.apppath = programFolder(folder);
    st.datafile = st.apppath + st.edition->dataFile;
    st.createfile = st.apppath + st.edition->templateFile;

    switch (createdb(st)) {
    case CreateResult::TemplateMissing:
        if (st.prompter)
            st.prompter->say(QString::fromUtf8(kTemplateMissing), platform::Prompter::Exclamation);
        return false;
    case CreateResult::Failed:
        if (st.prompter) st.prompter->say(QString::fromUtf8(kDriverBroken), platform::Prompter::Exclamation);
        return false;
    case CreateResult::Ready:
        break;
    }
    // A file that is not one of our databases is refused and left exactly as it is.
    if (!st.conn->open(st.datafile) || !tableexists(*st.conn, QStringLiteral("info"))) {
        st.conn->close();
        if (st.prompter) st.prompter->say(QString::fromUtf8(kDriverBroken), platform::Prompter::Critical);
        return false;
    }
    st.js1 = 4;
    st.js2 = 3;
    st.js3 = 0;
    for (int d = 1; d <= 6; ++d)
        st.days[d] = QStringLiteral("110");
    st.days[7] = QStringLiteral("000");
    return true;
}

} // namespace shell
