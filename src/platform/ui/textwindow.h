// TextWindow: a written text report shown in a plain window of the program's own, for when the desktop has
// no program that opens it: read-only, in a Chinese monospaced face (so the fixed-width columns line up),
// with copy and save-as.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace platform
{

class TextWindow : public QDialog
{
    Q_OBJECT
  public:
    // The text of the file at path; title names the file.
    TextWindow(const QString &text, const QString &title, QWidget *parent = nullptr);

    QString text() const;
    // Copies the selection, or the whole text when nothing is selected, to the clipboard.
    void copy();
    // Writes the text to path (UTF-8, lines ended by CR LF, as the report was written). False with the
    // reason in error.
    bool saveTo(const QString &path, QString *error = nullptr) const;
    // Asks where to save (the desktop's save dialog) and saves there, saying so when it cannot.
    void saveAs();

    QPlainTextEdit *view = nullptr;
    QPushButton *copyButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;
};

} // namespace platform
