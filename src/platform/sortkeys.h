// SortKeys: the sort keys of a query's rows, ordered as "order by" orders them, in steps.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace platform
{

class Statement;

// The sort keys of many rows of a query, compared as "order by" compares them: null first, then numbers
// by value, then texts, then blobs, texts and blobs byte by byte (the BINARY collation over the file's
// UTF-8). The keys a query sorts by are mostly a character or a small number: those compare as two
// integers, the rest (real numbers, longer texts) by their full value.
class SortKeys
{
  public:
    // keys per row; key k orders downwards when bit k of descending is set.
    SortKeys(int keys, quint32 descending) : m_n(keys), m_descending(descending) {}
    void reserve(int rows) { m_keys.reserve(size_t(rows) * size_t(m_n)); }
    // The keys of q's current row: its columns from first on.
    void append(const Statement &q, int first);
    int rows() const { return m_n == 0 ? 0 : int(m_keys.size() / size_t(m_n)); }
    // The rows in key order (rows with equal keys keep no particular order). turn, when given, is called
    // between steps of a few thousand rows each, for the caller to give the event loop a turn.
    std::vector<int> order(const std::function<void()> &turn = {}) const;

  private:
    enum Class : quint8 { Null, Number, Text, Blob };
    struct Key {
        quint64 code = 0;   // a number: the integer with its sign bit flipped; a text or blob of up to 7
                            // bytes: those big-endian, zero-padded, then the size
        quint8 cls = Null;  // Class
        bool inCode = true; // code says it all; otherwise m_spilled[spill] holds the value
        int spill = -1;
    };
    struct Spilled {
        bool isInt = true;
        qint64 i = 0;
        double d = 0;
        QByteArray bytes;
    };
    int compare(const Key &a, const Key &b) const;
    Spilled full(const Key &k) const;
    int m_n;
    quint32 m_descending;
    std::vector<Key> m_keys;
    std::vector<Spilled> m_spilled;
};

} // namespace platform
