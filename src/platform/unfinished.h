// unfinished: what the program writes aside until it is whole, found again after a kill. The checked write
// writes a file beside the clerk's ("<name>.XXXXXX") and the spreadsheet writer a draft in a folder of the
// temporary folder ("zorvik-draft-XXXXXX"); a program killed meanwhile leaves them. While one exists it is
// named in a list of the program's own (beside its data file, one per data file, so only this program
// writes it); the next start removes what the list names, and only a file or folder of those names: a
// damaged list never costs the clerk a file.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace platform
{

// From now on what is written aside is named in the list at listPath (empty: nothing is listed). What the
// list there names already, a killed program's, is removed first; what lies in a folder that is not there
// (a stick not plugged in) stays named, to be removed by a start that finds its folder again. For the
// start, once the program holds its data file.
void keepUnfinishedList(const QString &listPath);

// Names path in the list while this object lives.
class UnfinishedMark
{
  public:
    UnfinishedMark() = default;
    explicit UnfinishedMark(const QString &path) { mark(path); }
    ~UnfinishedMark() { clear(); }
    UnfinishedMark(const UnfinishedMark &) = delete;
    UnfinishedMark &operator=(const UnfinishedMark &) = delete;
    void mark(const QString &path);
    void clear();

  private:
    QString m_path;
};

// A folder of ours in the temporary folder, removed with this object, and named in the list while it is
// there.
class DraftFolder
{
  public:
    DraftFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }
    // The name a draft folder has: "zorvik-draft-" and six letters or digits.
    static bool isDraftFolderName(const QString &name);

  private:
    UnfinishedMark m_mark; // goes after the folder does
    QTemporaryDir m_dir;
};

} // namespace platform
