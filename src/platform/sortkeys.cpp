/*
 * Builds sort keys from SQLite result columns and orders row numbers by them. append packs each
 * column of a row into a Key: integers, and texts or blobs of up to seven bytes, go into a 64-bit
 * code whose unsigned order is their order, while reals and longer bytes are copied into m_spilled
 * and found through spill. order sorts row numbers through compare, key by key, or, when every key
 * fits its code, through flat rows of words. Bit k of m_descending makes key k order downwards,
 * and a given turn is called between the steps of a large sort.
 */
#include "platform/sortkeys.h"

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

#include "platform/statement.h"

namespace platform
{

// Adds m_n keys, from columns first onwards, so m_keys holds them row after row and row r's key k
// sits at r * m_n + k.
void SortKeys::append(const Statement &q, int first)
{
    sqlite3_stmt *stmt = q.m_stmt;
    for (int c = first; c < first + m_n; ++c) {
        Key k;
        Spilled v;
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            k.cls = Number;
            v.i = sqlite3_column_int64(stmt, c);
            break;
        case SQLITE_FLOAT:
            k.cls = Number;
            v.isInt = false;
            v.d = sqlite3_column_double(stmt, c);
            break;
        default: {
            const bool text = sqlite3_column_type(stmt, c) == SQLITE_TEXT;
            k.cls = text ? Text : Blob;
            const auto *bytes = static_cast<const uchar *>(text ? sqlite3_column_text(stmt, c)
                                                                : sqlite3_column_blob(stmt, c));
            const int size = sqlite3_column_bytes(stmt, c);
            // The bytes go high first, zero-padded, with the length in the low byte, so "ab" sorts
            // before "ab" plus a zero byte: their codes first differ in that low byte, 2 against
            // 3.
            if (size <= 7) {
                for (int b = 0; b < 7; ++b)
                    k.code = (k.code << 8) | (b < size ? bytes[b] : 0);
                k.code = (k.code << 8) | quint64(size);
            } else {
                v.bytes = QByteArray(reinterpret_cast<const char *>(bytes), size);
            }
        }
        }
        if (k.cls == Number && v.isInt) {
            // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7fff…ff
            // and 0 becomes 0x8000…00.
            k.code = quint64(v.i) ^ (quint64(1) << 63);
        } else if ((k.cls == Text || k.cls == Blob) && v.bytes.isEmpty()) {
            // held in the code
        } else if (k.cls != Null) {
            // Reals and texts or blobs longer than seven bytes get their value copied into
            // m_spilled, and spill indexes it there.
            k.inCode = false;
            k.spill = int(m_spilled.size());
            m_spilled.push_back(v);
        }
        m_keys.push_back(k);
    }
}

// Rebuilds a key's value from its code when it was not spilled, so compare can treat both kinds
// alike.
SortKeys::Spilled SortKeys::full(const Key &k) const
{
    if (!k.inCode) return m_spilled[size_t(k.spill)];
    Spilled v;
    if (k.cls == Number) {
        v.i = qint64(k.code ^ (quint64(1) << 63));
    } else {
        const int size = int(k.code & 0xff);
        for (int b = 0; b < size; ++b)
            v.bytes.append(char(k.code >> (56 - 8 * b)));
    }
    return v;
}

int SortKeys::compare(const Key &a, const Key &b) const
{
    // Classes order first, by their enum order, before any value is looked at.
    if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
    // Two codes compare as unsigned words, which gives their value order, as packed in append.
    if (a.inCode && b.inCode) return a.code < b.code ? -1 : a.code > b.code ? 1 : 0;
    const Spilled x = full(a), y = full(b);
    if (a.cls == Number) {
        // A long double holds every 64-bit integer exactly, as SQLite compares an integer with a real.
        const long double p = x.isInt ? (long double)x.i : x.d, q = y.isInt ? (long double)y.i : y.d;
        return p < q ? -1 : p > q ? 1 : 0;
    }
    // Bytes compare as memcmp over the shorter length; on a tie the shorter sorts first.
    const int c =
        memcmp(x.bytes.constData(), y.bytes.constData(), size_t(qMin(x.bytes.size(), y.bytes.size())));
    return c != 0 ? c : x.bytes.size() < y.bytes.size() ? -1 : x.bytes.size() > y.bytes.size() ? 1 : 0;
}

namespace
{

// Sorts rows by less: runs of a few thousand rows each, then merged two by two, with turn between the steps.
template <class Less> void sortInSteps(std::vector<int> &rows, Less less, const std::function<void()> &turn)
{
    constexpr size_t run = 4096;
    const size_t n = rows.size();
    // Small inputs, or a sort with no turn, are sorted in one step.
    if (!turn || n <= run) {
        std::sort(rows.begin(), rows.end(), less);
        return;
    }
    for (size_t lo = 0; lo < n; lo += run) {
        std::sort(rows.begin() + lo, rows.begin() + std::min(lo + run, n), less);
        turn();
    }
    // Bottom-up merge: each pass merges neighbouring sorted spans of width into merged, and the
    // swap makes that the input for the next, doubled, width.
    std::vector<int> merged(n);
    for (size_t width = run; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::merge(rows.begin() + lo, rows.begin() + mid, rows.begin() + mid, rows.begin() + hi,
                       merged.begin() + lo, less);
            turn();
        }
        rows.swap(merged);
    }
}

} // namespace

std::vector<int> SortKeys::order(const std::function<void()> &turn) const
{
    const size_t n = size_t(m_n);
    std::vector<int> rows(static_cast<size_t>(this->rows()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    bool allInCode = true;
    for (const Key &k : m_keys)
        allInCode = allInCode && k.inCode;
    // With any spilled key, rows compare key by key through compare, and the first key that
    // differs decides.
    if (!allInCode) {
        sortInSteps(
            rows,
            [&](int a, int b) {
                const Key *x = &m_keys[size_t(a) * n], *y = &m_keys[size_t(b) * n];
                for (int k = 0; k < m_n; ++k) {
                    const int c = compare(x[k], y[k]);
                    // For a downward key, row a comes first when compare finds it greater.
                    if (c != 0) return (m_descending >> k) & 1 ? c > 0 : c < 0;
                }
                return false;
            },
            turn);
        return rows;
    }
    // Every key in its code: each row becomes the class (where the key's rows differ in it) and code of
    // every key, turned over for the keys that order downwards, and rows compare as these words do.
    std::vector<bool> mixed(n, false);
    // A key is mixed when any row's class differs from row 0's; only mixed keys get an extra class
    // word ahead of their code. With n = 2 and key 1 mixed, width is 3 and each row is code0,
    // class1, code1.
    for (size_t i = n; i < m_keys.size(); ++i)
        if (m_keys[i].cls != m_keys[i % n].cls) mixed[i % n] = true;
    size_t width = n;
    for (size_t k = 0; k < n; ++k)
        width += mixed[k] ? 1 : 0;
    std::vector<quint64> words;
    words.reserve(size_t(this->rows()) * width);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // XOR with all ones reverses unsigned order, so downward keys compare correctly as plain
        // words.
        const quint64 flip = (m_descending >> (i % n)) & 1 ? ~quint64(0) : 0;
        if (mixed[i % n]) words.push_back(quint64(m_keys[i].cls) ^ flip);
        words.push_back(m_keys[i].code ^ flip);
    }
    sortInSteps(
        rows,
        [&](int a, int b) {
            const quint64 *x = &words[size_t(a) * width], *y = &words[size_t(b) * width];
            for (size_t w = 0; w < width; ++w)
                if (x[w] != y[w]) return x[w] < y[w];
            return false;
        },
        turn);
    return rows;
}

} // namespace platform
