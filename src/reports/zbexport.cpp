#include "reports/zbexport.h"

#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <memory>

#include "platform/freeelsewhere.h"
#include "platform/workbook.h"
#include "shell/appstate.h"
#include "shell/termwork.h"

namespace reports
{

bool fillWorkbook(const platform::GridModel &fgrid, platform::Workbook &wb, shell::TermWork *work)
{
    for (int i = 0; i < fgrid.rows(); ++i) {
        if (!shell::termStep(work, i, fgrid.rows())) return false;
        for (int j = 0; j < fgrid.cols(); ++j)
            wb.setCell(i, j, fgrid.text(i, j));
    }
    return true;
}

QString zbWorkbookName()
{
    return QStringLiteral("课程总表.xlsx");
}

namespace
{
// The workbook written to path. The spreadsheet writer packs the whole workbook in one call: it runs on a
// thread of its own into a folder of ours while the work turns the event loop, and only a workbook made
// whole and not stopped is copied to path, so a stop leaves there what was there.
bool saveTurning(const platform::Workbook &wb, const QString &path, platform::SaveError *error,
                 shell::TermWork *work)
{
    if (!work) return wb.save(path, error);
    QTemporaryDir aside;
    if (!aside.isValid()) {
        if (error) *error = platform::SaveError{false, QStringLiteral("无法建立临时文件夹")};
        return false;
    }
    const QString made = aside.filePath(QStringLiteral("workbook.xlsx"));
    platform::SaveError madeError;
    // The folder is ours: the workbook is written straight into it, not forced onto the disk, which only the
    // copy into place is.
    std::future<bool> saved = std::async(std::launch::async, [&] { return wb.writeDraft(made, &madeError); });
    bool stopped = false;
    while (saved.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        if (!stopped && !work->step()) stopped = true;
    const bool ok = saved.get();
    if (stopped || !work->step()) {
        if (error) error->stopped = true;
        return false;
    }
    if (!ok) {
        // Our own folder could not take the workbook: that is no fault of the clerk's file.
        madeError.file = false;
        if (error) *error = madeError;
        return false;
    }
    // The copy into place keeps the turns, also while the disk takes it; a stop meanwhile leaves path as it
    // was.
    if (platform::copyWholeFile(made, path, error, [work] { return work->step(); })) return true;
    if (error && work->stopped()) error->stopped = true;
    return false;
}
} // namespace

platform::ExportOutcome outExcel(const platform::GridModel &fgrid, const shell::AppState &st,
                                 const platform::ExportDesk &desk, shell::TermWork *work)
{
    if (fgrid.rows() < 3) {
        st.warn(QStringLiteral("没有需要输出的总表数据！"));
        return platform::ExportOutcome::Cancelled;
    }
    return platform::exportFile(
        desk, st.prompter, st.settings, zbWorkbookName(), QStringLiteral("Excel 工作簿 (*.xlsx)"),
        [&](const QString &path, platform::SaveError *error) {
            auto wb = std::make_unique<platform::Workbook>();
            bool written = false;
            if (!fillWorkbook(fgrid, *wb, work)) {
                if (error) error->stopped = true;
            } else {
                written = saveTurning(*wb, path, error, work);
            }
            // The notice or the failure that follows is not to be under the progress window.
            if (work) work->finish();
            // A large school's teachers fill a hundred thousand cells.
            platform::freeElsewhere(std::move(wb));
            return written;
        },
        QStringLiteral("不能正确输出数据到EXCEL中，可能是您的EXCEL系统没有安装完整！"));
}

} // namespace reports
