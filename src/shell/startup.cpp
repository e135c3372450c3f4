#include "startup.h"

#include <QDir>
#include <QFileInfo>

#include "createdata.h"
#include "edition.h"
#include "kcbcomm.h"

namespace shell
{

namespace
{
const QString kSettings = QStringLiteral("Settings");
const QString kSchoolKey = QStringLiteral("set1001");
const QString kUserKey = QStringLiteral("set1002");
const QString kSchoolDefault = QStringLiteral("学校名称");
const QString kUserDefault = QStringLiteral("用户名");

void say(AppState &st, const QString &text, platform::Prompter::Icon icon)
{
    if (st.prompter) st.prompter->say(text, icon);
}

// The start cannot go on: the usual message, with the real reason on the line below it; the file is let go.
bool refuse(AppState &st, platform::Prompter::Icon icon, const QString &reason)
{
    st.conn->close();
    st.conn->unlock();
    say(st, QString::fromUtf8(kDriverBroken) + QLatin1Char('\n') + QStringLiteral("原因：") + reason, icon);
    return false;
}

QString inUse(const AppState &st, const platform::LockHolder &h)
{
    QString who;
    if (h.pid > 0)
        who = QStringLiteral("（计算机 %1，进程号 %2）")
                  .arg(h.hostname.isEmpty() ? QStringLiteral("?") : h.hostname)
                  .arg(h.pid);
    return QStringLiteral("本系统已经在运行：数据文件 %1 正由另一个程序使用%2。\n"
                          "同一个数据文件只能由一个程序使用，请先关闭那个程序，再启动本系统。")
        .arg(QDir::toNativeSeparators(st.datafile), who);
}
} // namespace

void getschool(AppState &st)
{
    if (st.settings) {
        st.schoolname = Trim(st.settings->get(kSettings, kSchoolKey, kSchoolDefault));
        st.username = Trim(st.settings->get(kSettings, kUserKey, kUserDefault));
    }
    if (st.statusPanel) st.statusPanel(2, st.schoolname);
}

bool namesMissing(const AppState &st)
{
    return st.settings && !st.settings->contains(kSettings, kSchoolKey);
}

void storeNames(AppState &st, const QString &school, const QString &user)
{
    if (!st.settings) return;
    const QString s = Trim(school), u = Trim(user);
    st.settings->set(kSettings, kSchoolKey, s.isEmpty() ? kSchoolDefault : s);
    st.settings->set(kSettings, kUserKey, u.isEmpty() ? kUserDefault : u);
    // Names that could not be stored are asked again at the next start: say why now.
    if (!st.settings->sync())
        say(st, QStringLiteral("保存学校名称和用户名失败：") + st.settings->errorText(),
            platform::Prompter::Exclamation);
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

    // One program per data file: the lock comes before anything looks at the file, so a second program
    // ends without touching it.
    platform::LockHolder holder;
    switch (st.conn->lock(st.datafile, &holder)) {
    case platform::Db::LockResult::Locked:
        break;
    case platform::Db::LockResult::HeldByOther:
        say(st, inUse(st, holder), platform::Prompter::Exclamation);
        return false;
    case platform::Db::LockResult::NotWritable:
        return refuse(st, platform::Prompter::Critical,
                      QStringLiteral("程序文件夹 %1 是只读的，本系统不能在其中写入。")
                          .arg(QDir::toNativeSeparators(st.apppath)));
    case platform::Db::LockResult::Failed:
        return refuse(st, platform::Prompter::Critical,
                      QStringLiteral("不能建立锁文件 %1。")
                          .arg(QDir::toNativeSeparators(platform::Db::lockPath(st.datafile))));
    }

    QString why;
    switch (createdb(st, &why)) {
    case CreateResult::TemplateMissing:
        st.conn->unlock();
        say(st, QString::fromUtf8(kTemplateMissing), platform::Prompter::Exclamation);
        return false;
    case CreateResult::Failed:
        return refuse(st, platform::Prompter::Exclamation, why);
    case CreateResult::Ready:
        break;
    }

    const QString name = QFileInfo(st.datafile).fileName();
    if (!QFileInfo(st.datafile).isWritable())
        return refuse(st, platform::Prompter::Critical,
                      QStringLiteral("数据文件 %1 是只读文件，本系统不能写入。").arg(name));
    why = whyNotADatabase(st.datafile, *st.conn);
    if (!why.isEmpty()) return refuse(st, platform::Prompter::Critical, why);
    // A file that is not one of ours is refused and left exactly as it is; the edition's own file that lacks
    // some of its base tables gets them.
    const DataFileCheck check = checkDataFile(*st.conn, *st.edition, name, false);
    switch (check.kind) {
    case DataFileCheck::Ours:
        break;
    case DataFileCheck::Incomplete:
        if (!completeDataFile(*st.conn, check.missing))
            return refuse(st, platform::Prompter::Critical,
                          QStringLiteral("不能补建 %1 缺少的数据表（%2）。").arg(name, st.conn->lastError()));
        break;
    case DataFileCheck::Damaged:
    case DataFileCheck::OtherEdition:
    case DataFileCheck::Foreign:
        return refuse(st, platform::Prompter::Critical, check.reason);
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
