#include "platform/ui/textwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/exportfile.h"
#include "platform/filewrite.h"
#include "platform/saveaside.h"
#include "platform/ui/filechooser.h"

namespace platform
{

TextWindow::TextWindow(const QString &text, const QString &title, QWidget *parent, Format format)
    : QDialog(parent), m_source(text), m_format(format)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    // A report left open does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(false);
    askPath = [this](const QString &suggested, const QString &filter) {
        return chooseFileToSave(this, QStringLiteral("另存为"), suggested, filter);
    };
    QWidget *shown = nullptr;
    if (format == Html) {
        // The help: a page that wraps to the window, whose links within it are followed.
        page = new QTextBrowser(this);
        page->setOpenLinks(true);
        page->setOpenExternalLinks(false);
        page->setHtml(text);
        shown = page;
    } else {
        view = new QPlainTextEdit(this);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A Chinese character takes two columns of the report: a monospaced face whose Chinese characters
        // are twice as wide as the Latin ones keeps the columns in line.
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("宋体"), font.family()});
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(10);
        view->setFont(font);
        view->document()->setUndoRedoEnabled(false);
        setReport(text, {});
        shown = view;
    }

    copyButton = new QPushButton(QStringLiteral("复制"), this);
    saveButton = new QPushButton(QStringLiteral("另存为..."), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    connect(copyButton, &QPushButton::clicked, this, &TextWindow::copy);
    connect(saveButton, &QPushButton::clicked, this, &TextWindow::saveAs);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copyButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shown, 1);
    layout->addLayout(buttons);
    resize(900, 600);
}

bool TextWindow::setReport(const QString &text, const std::function<bool(qint64 done, qint64 total)> &step)
{
    m_source = text;
    // The document takes CR LF as one line break: the report needs no copy with its line ends changed.
    if (!step) {
        view->setPlainText(text);
        return true;
    }
    // A whole term's report is tens of thousands of lines: it goes in a part at a time, each ending with a
    // line (so that no CR LF is parted), the work's turns between the parts.
    constexpr qsizetype Part = 1 << 16;
    view->clear();
    QTextCursor end(view->document());
    QTextBlock made = view->document()->firstBlock();
    for (qsizetype at = 0; at < text.size();) {
        qsizetype to = text.size();
        if (at + Part < text.size()) {
            const qsizetype line = text.indexOf(QLatin1Char('\n'), at + Part);
            if (line >= 0) to = line + 1;
        }
        end.insertText(text.sliced(at, to - at));
        // Each line's layout is made as the line goes in: the view makes the layout of every line that has
        // none when it first takes its width, as it shows, all in one step.
        for (QTextBlock b = made; b.isValid(); b = b.next()) {
            b.layout();
            made = b;
        }
        at = to;
        if (!step(at, text.size())) return false;
    }
    return true;
}

QString TextWindow::text() const
{
    return view ? view->toPlainText() : page->toPlainText();
}

void TextWindow::copy()
{
    QString selected = view ? view->textCursor().selectedText() : page->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    QApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
}

bool TextWindow::saveTo(const QString &path, QString *error) const
{
    SaveError failed;
    if (writeWholeFileAside(path, m_source.toUtf8(), &failed, QStringLiteral("正在保存文件，请稍候...")))
        return true;
    if (error) *error = saveFailure(path, failed);
    return false;
}

void TextWindow::saveAs()
{
    const bool html = m_format == Html;
    const QString name =
        fileNameOf(windowTitle()) + (html ? QStringLiteral(".html") : QStringLiteral(".txt"));
    const QString path = askPath ? askPath(exportSuggestion(settings, name),
                                           html ? QStringLiteral("网页 (*.html);;所有文件 (*)")
                                                : QStringLiteral("文本文件 (*.txt);;所有文件 (*)"))
                                 : QString();
    if (path.isEmpty()) return;
    QString error;
    if (saveTo(path, &error))
        rememberExportFolder(settings, path);
    else if (!error.isEmpty()) // nothing to tell of a save the clerk stopped
        QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), error);
}

} // namespace platform
