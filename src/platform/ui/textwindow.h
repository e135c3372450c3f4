// TextWindow: a written text report shown in a window of the program's own (it stands for the desktop's text
// editor): read-only, in a Chinese monospaced face (so the fixed-width columns line up), with copy and
// save-as. The help file is shown in it too, as a page. It is a window of its own, not a part of the window
// that opened it: it stays when that one closes, and is freed when it is closed.
//
// A report is shown in a plain text view, which lays out only the lines it draws: a report of a whole term
// (tens of thousands of lines) opens as fast as a short one. Only the page needs the rich text view, for its
// markup and links.
#pragma once

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QTextBrowser;
class QPushButton;

namespace platform
{

class Settings;

class TextWindow : public QDialog
{
    Q_OBJECT
  public:
    enum Format { Plain, Html };
    // Shows text (the content of a file: plain text, or a page in HTML) under title, the report's name.
    TextWindow(const QString &text, const QString &title, QWidget *parent = nullptr, Format format = Plain);

    // Puts a report in the view in place of what it shows (a report window's only), a part at a time with
    // step (textviewer.h) between the parts; false when step answered false (the clerk stopped the work), the
    // view then holding part of it.
    bool setReport(const QString &text, const std::function<bool(qint64 done, qint64 total)> &step);

    // The text shown (a page's text without its markup).
    QString text() const;
    // Copies the selection, or the whole text when nothing is selected, to the clipboard.
    void copy();
    // Writes the text to path as it was given (a report: UTF-8, lines ended by CR LF; a page: its HTML), off
    // the window's thread, in the program's window of long work (saveAside). False with what the user is
    // told in error ("无法写入文件 <path>：<reason>"), or with nothing there when the clerk stopped it.
    bool saveTo(const QString &path, QString *error = nullptr) const;
    // Asks where to save (the desktop's save dialog, offering the title as the file name in the folder the
    // user saved or exported to last) and saves there, remembering the folder; says so when it cannot.
    void saveAs();

    // The settings store that keeps the folder used last (none: the Documents folder).
    Settings *settings = nullptr;
    // The save dialog: the path to save to, offered suggested; empty when the user cancelled. Default: the
    // desktop's.
    std::function<QString(const QString &suggested, const QString &filter)> askPath;

    QPlainTextEdit *view = nullptr; // a report's view (none for a page)
    QTextBrowser *page = nullptr;   // a page's view (none for a report)
    QPushButton *copyButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;

  private:
    QString m_source;
    Format m_format;
};

} // namespace platform
