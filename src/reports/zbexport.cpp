#include "reports/zbexport.h"

#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/freeelsewhere.h"
#include "platform/unfinished.h"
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
// The spreadsheet writer's draft of the workbook, made on a thread of the pool in a folder of ours. Shared
// by the thread and the work: a stopped work goes at once, and the thread, left alone with the draft,
// removes its folder and frees the workbook when it ends.
struct Draft {
    explicit Draft(std::shared_ptr<const platform::Workbook> book) : wb(std::move(book)) {}
    std::shared_ptr<const platform::Workbook> wb;
    platform::DraftFolder folder;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool ok = false;
    platform::SaveError error;
    QString path() const { return folder.filePath(QStringLiteral("workbook.xlsx")); }
    bool waitFor(int ms)
    {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; });
    }
};

// The workbook written to path. The spreadsheet writer packs the whole workbook in one call: it runs on a
// thread of its own into a folder of ours while the work turns the event loop, and only a workbook made
// whole and not stopped is copied to path, so a stop leaves there what was there. A stop while the writer
// packs comes back at once, without waiting for the writer.
bool saveTurning(std::shared_ptr<const platform::Workbook> wb, const QString &path,
                 platform::SaveError *error, shell::TermWork *work)
{
    if (!work) return wb->save(path, error);
    auto draft = std::make_shared<Draft>(std::move(wb));
    if (!draft->folder.isValid()) {
        if (error) *error = platform::SaveError{false, QStringLiteral("无法建立临时文件夹")};
        return false;
    }
    const auto stopped = [error] {
        if (error) error->stopped = true;
        return false;
    };
    // The folder is ours: the workbook is written straight into it, not forced onto the disk, which only the
    // copy into place is.
    QThreadPool::globalInstance()->start([draft] {
        platform::SaveError madeError;
        const bool ok = draft->wb->writeDraft(draft->path(), &madeError);
        const std::lock_guard lock(draft->mutex);
        draft->ok = ok;
        draft->error = madeError;
        draft->done = true;
        draft->ended.notify_all();
    });
    while (!draft->waitFor(2))
        if (!work->step()) return stopped();
    if (!work->step()) return stopped();
    if (!draft->ok) {
        // Our own folder could not take the workbook: that is no fault of the clerk's file.
        draft->error.file = false;
        if (error) *error = draft->error;
        return false;
    }
    // The copy into place keeps the turns, also while the disk takes it; a stop until the copy is renamed
    // over path leaves path as it was, and from the rename on the export goes to its end.
    return platform::copyWholeFile(
        draft->path(), path, error, [work] { return work->step(); }, [work] { return work->commit(); });
}
} // namespace

platform::ExportOutcome outExcel(const platform::GridModel &fgrid, const shell::AppState &st,
                                 const platform::ExportDesk &desk, const shell::TermWork::MakeWindow &window,
                                 const shell::PaceClock &clock)
{
    if (fgrid.rows() < 3) {
        st.warn(QStringLiteral("没有需要输出的总表数据！"));
        return platform::ExportOutcome::Cancelled;
    }
    return platform::exportFile(
        desk, st.prompter, st.settings, zbWorkbookName(), QStringLiteral("Excel 工作簿 (*.xlsx)"),
        [&](const QString &path, platform::SaveError *error) {
            // The work starts once the file is chosen: the save dialog's time is no part of it.
            std::optional<shell::TermWork> work;
            if (window) work.emplace(window, QStringLiteral("正在输出课程总表，请稍候..."), clock);
            shell::TermWork *const turns = work ? &*work : nullptr;
            auto wb = std::make_shared<platform::Workbook>();
            bool written = false;
            if (!fillWorkbook(fgrid, *wb, turns)) {
                if (error) error->stopped = true;
            } else {
                written = saveTurning(wb, path, error, turns);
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
