#include "reports/zbexport.h"

#include "platform/workbook.h"
#include "shell/appstate.h"

namespace reports
{

void fillWorkbook(const platform::GridModel &fgrid, platform::Workbook &wb)
{
    for (int i = 0; i < fgrid.rows(); ++i)
        for (int j = 0; j < fgrid.cols(); ++j)
            wb.setCell(i, j, fgrid.text(i, j));
}

QString zbWorkbookName()
{
    return QStringLiteral("课程总表.xlsx");
}

platform::ExportOutcome outExcel(const platform::GridModel &fgrid, const shell::AppState &st,
                                 const platform::ExportDesk &desk)
{
    if (fgrid.rows() < 3) {
        st.warn(QStringLiteral("没有需要输出的总表数据！"));
        return platform::ExportOutcome::Cancelled;
    }
    platform::Workbook wb;
    fillWorkbook(fgrid, wb);
    return platform::exportFile(
        desk, st.prompter, st.settings, zbWorkbookName(), QStringLiteral("Excel 工作簿 (*.xlsx)"),
        [&wb](const QString &path, platform::SaveError *error) { return wb.save(path, error); },
        QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"));
}

} // namespace reports
