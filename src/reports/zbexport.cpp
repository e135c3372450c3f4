#include "zbexport.h"

#include <QDir>
#include <QFileInfo>

#include "appstate.h"
#include "textreport.h"
#include "workbook.h"

namespace reports
{

void fillWorkbook(const platform::GridModel &fgrid, platform::Workbook &wb)
{
    for (int i = 0; i < fgrid.rows(); ++i)
        for (int j = 0; j < fgrid.cols(); ++j)
            wb.setCell(i, j, fgrid.text(i, j));
}

QString zbWorkbookPath()
{
    return shell::userDataFile(QStringLiteral("课程总表.xlsx"));
}

bool outExcel(const platform::GridModel &fgrid, const shell::AppState &st, const QString &path,
              const std::function<bool(const QString &)> &open)
{
    if (fgrid.rows() < 3) {
        st.warn(QStringLiteral("没有需要输出的总表数据！"));
        return false;
    }
    platform::Workbook wb;
    fillWorkbook(fgrid, wb);
    if (!wb.save(path) || !open || !open(path)) {
        if (st.prompter)
            st.prompter->say(QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"),
                             platform::Prompter::Critical);
        return false;
    }
    return true;
}

} // namespace reports
