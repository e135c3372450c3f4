// ZdKindEntry (dictionary kind entry): what the dictionary window's entry frame holds and does, apart from
// its widgets: the mode, the fields' texts and tags, the checks, the recall of the last saved texts, the
// class totals and the save with its messages.
#pragma once

#include <QString>
#include <array>

#include "dictionary/zdkind.h"
#include "dictionary/zdkindstore.h"

namespace shell
{
struct AppState;
}

namespace dictionary
{

class ZdKindEntry
{
  public:
    static constexpr int kFields = 7;
    enum Mode { Browsing, Adding, Changing };

    const ZdKind *kind() const { return m_kind; }
    Mode mode() const { return m_mode; }
    int rowId() const { return m_rowId; } // the row being changed
    int visible() const { return m_kind ? m_kind->columnCount() : 0; }

    // Choosing a kind returns to browsing.
    void setKind(const ZdKind *kind);
    // Opens the frame afresh for an add (every field empty) or a change of row (its shown values).
    void start(Mode mode, const ZdRow &row = ZdRow());
    // Closes the frame without writing.
    void cancel() { m_mode = Browsing; }

    QString text(int i) const { return m_text.at(i); }
    int tag(int i) const { return m_tag.at(i); }
    QString lastText(int i) const { return m_lastText.at(i); }
    int lastId(int i) const { return m_lastId.at(i); }

    // The field's text was edited. ".." or "。。" brings back the text and tag of the last save; true when it
    // did, so the window shows the recalled text.
    bool setText(int i, const QString &text);
    // The field lost the focus: in a class, the counts are tidied and the total kept equal to boys + girls.
    // True when a text changed.
    bool leave(int i);

    // Index of the first field that fails the checks (-1 when all pass), with its message.
    int check(QString *message) const;
    // The checks on the text of one field: nothing but white space (the message names the field), or wider
    // than 50 bytes without its blanks.
    static QString checkText(const ZdField &field, const QString &text);
    // The check on a count (class counts, seats): its number must lie between 0 and 99999.
    static QString checkNumber(const ZdField &field, const QString &text);

    enum Result { Refused, Failed, Saved };
    struct Outcome {
        Result result = Refused;
        int field = -1; // the field that failed the checks
        ZdRow row;      // the saved row as the list shows it until the kind is listed again
    };
    // Checks, writes through the store and prepares the frame for what comes next: after a change the frame
    // closes, after an add it stays open with the lookup fields kept. A refused or failed save leaves the
    // fields, the recall memory and the mode as they were; every message is told to the user through st (a
    // failed write through shell::warnFailure).
    Outcome save(ZdKindStore &store, const shell::AppState &st);

  private:
    const ZdKind *m_kind = nullptr;
    Mode m_mode = Browsing;
    int m_rowId = 0;
    std::array<QString, kFields> m_text;
    std::array<int, kFields> m_tag{};
    std::array<QString, kFields> m_lastText;
    std::array<int, kFields> m_lastId{};
};

} // namespace dictionary
